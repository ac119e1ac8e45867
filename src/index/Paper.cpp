/*
 * Turns a page setup into paper and cell sizes, in millimetres and in pixels, and reads paper
 * names from text. PaperSize is the base of the rest: PrintDpi, PaperAreaOf and
 * PageSizeMillimetres branch on whether it finds a paper. OnPaper chains the steps for one page,
 * from the printable area through the scaled fonts and the title band to the cell size. Nothing is
 * kept between calls, and std::runtime_error reports margins or a grid that leave no usable space.
 */
#include "index/Paper.h"

#include "index/FontSpec.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace morvel {

namespace {

constexpr double kMillimetresPerInch = 25.4;
// Font sizes are points on the 96 pixels per inch the sheets are laid out on.
constexpr int kScreenDpi = 96;

struct NamedPaper {
    std::string_view name;
    PaperKind kind;
    PaperMillimetres portrait;
};

// Upright sizes, width before height; PaperSize does the turning. A kind without a row here is not
// found by the lookups, which is how Custom and the kinds without paper fall through.
constexpr std::array kPapers{
    NamedPaper{"A4", PaperKind::A4, {210, 297}},
    NamedPaper{"A3", PaperKind::A3, {297, 420}},
    NamedPaper{"A5", PaperKind::A5, {148, 210}},
    NamedPaper{"Letter", PaperKind::Letter, {215.9, 279.4}},
    NamedPaper{"Legal", PaperKind::Legal, {215.9, 355.6}},
};

// Folds the letters A to Z alone, so the result does not depend on the locale. Texts of different
// length are unequal.
bool SameLetters(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return std::ranges::equal(a, b, {}, lower, lower);
}

std::optional<int> WholeNumber(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars skips no leading spaces and stops at the first character it cannot use, so "12a"
    // fails on stop and a number too large for int fails on error. A minus sign is accepted; the
    // range checks of the caller turn negatives away.
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// "WxHmm" within the paper ranges.
bool ReadCustomPaper(std::string_view text, PageSetup& setup) {
    constexpr std::string_view kUnit = "mm";
    // At least one character must stand before the unit. The size test comes first because size()
    // - 2 would wrap around on a shorter text.
    if (text.size() <= kUnit.size() || !SameLetters(text.substr(text.size() - 2), kUnit)) {
        return false;
    }
    text.remove_suffix(kUnit.size());
    // Splits at the first x; in "100x150x2mm" the height part "150x2" is then no whole number and
    // the text is refused.
    const size_t x = text.find_first_of("xX");
    if (x == std::string_view::npos) {
        return false;
    }
    const std::optional<int> width = WholeNumber(text.substr(0, x));
    const std::optional<int> height = WholeNumber(text.substr(x + 1));
    if (!width || !height || !kPaperWidthRange.contains(*width) ||
        !kPaperHeightRange.contains(*height)) {
        return false;
    }
    setup.paper = PaperKind::Custom;
    setup.paperWidthMm = *width;
    setup.paperHeightMm = *height;
    return true;
}

FontSpec ScaledFont(FontSpec font, int dpi) {
    // Rounds to the nearest size, halves up, in integers: 12 at 300 dpi gives (7200 + 96) / 192 =
    // 38, for an exact 37.5. The product is taken in long long so that it cannot overflow int.
    font.size = int((static_cast<long long>(font.size) * dpi * 2 + kScreenDpi) / (kScreenDpi * 2));
    font.size = std::max(font.size, 1);
    return font;
}

} // namespace

std::optional<int> PrintDpi(const PageSetup& setup) {
    if (!setup.paged || !PaperSize(setup)) {
        return std::nullopt;
    }
    return setup.dpi;
}

std::optional<PaperMillimetres> PaperSize(const PageSetup& setup) {
    std::optional<PaperMillimetres> size;
    if (setup.paper == PaperKind::Custom) {
        size = PaperMillimetres{double(setup.paperWidthMm), double(setup.paperHeightMm)};
    }
    const auto named = std::ranges::find(kPapers, setup.paper, &NamedPaper::kind);
    if (named != kPapers.end()) {
        size = named->portrait;
    }
    // Custom papers are turned as well as the named ones.
    if (size && setup.landscape) {
        std::swap(size->width, size->height);
    }
    return size;
}

int MillimetresToPixels(double millimetres, int dpi) {
    // 297 mm at 300 dpi is 3507.87 and gives 3508 pixels.
    return int(std::floor(millimetres * dpi / kMillimetresPerInch + 0.5));
}

std::optional<PaperArea> PaperAreaOf(const PageSetup& setup) {
    const std::optional<PaperMillimetres> size = PaperSize(setup);
    if (!size) {
        return std::nullopt;
    }
    PaperArea area;
    area.paper = QSize(MillimetresToPixels(size->width, setup.dpi),
                       MillimetresToPixels(size->height, setup.dpi));
    // The margin is rounded once and used on all four sides: 10 mm at 300 dpi is 118 pixels, so A4
    // at 2480 x 3508 keeps 2244 x 3272.
    const int margin = MillimetresToPixels(setup.marginMm, setup.dpi);
    area.printable =
        QRect(margin, margin, area.paper.width() - 2 * margin, area.paper.height() - 2 * margin);
    if (area.printable.width() < 1 || area.printable.height() < 1) {
        throw std::runtime_error("Page margins of " + std::to_string(setup.marginMm) +
                                 " mm leave no room on a paper of " +
                                 std::to_string(int(size->width)) + " x " +
                                 std::to_string(int(size->height)) + " mm");
    }
    return area;
}

QSize CellSizeForPaper(QSize printable, int columns, int rows, int titleBand) {
    const int width = printable.width() / std::max(columns, 1);
    const int height = (printable.height() - titleBand) / std::max(rows, 1);
    const QSize cell(width, height);
    // Also catches a title band as high as the printable area or higher, which leaves a height of
    // zero or less.
    if (width < kCellWidthRange.minimum || height < kCellHeightRange.minimum ||
        width > kCellWidthRange.maximum || height > kCellHeightRange.maximum) {
        throw std::runtime_error("A grid of " + std::to_string(columns) + " x " +
                                 std::to_string(rows) + " cells on the paper makes cells of " +
                                 std::to_string(width) + " x " + std::to_string(height) +
                                 " pixels; a cell takes 1 to " +
                                 std::to_string(kCellWidthRange.maximum) +
                                 " pixels a side (change the grid or the DPI)");
    }
    return cell;
}

SheetParameters OnPaper(const SheetParameters& parameters) {
    const std::optional<PaperArea> area =
        parameters.pages.paged ? PaperAreaOf(parameters.pages) : std::nullopt;
    if (!area) {
        return parameters;
    }
    SheetParameters onPaper = parameters;
    onPaper.captionFont = ScaledFont(parameters.captionFont, parameters.pages.dpi);
    onPaper.titleFont = ScaledFont(parameters.titleFont, parameters.pages.dpi);
    // Measured with the title font already scaled, since the band takes its height from the grid
    // at print size.
    const int titleBand =
        onPaper.addTitle ? TextHeight(ToQFont(onPaper.titleFont)) + onPaper.margin : 0;
    const QSize cell =
        CellSizeForPaper(area->printable.size(), onPaper.columns, onPaper.rows, titleBand);
    onPaper.cellWidth = cell.width();
    onPaper.cellHeight = cell.height();
    return onPaper;
}

QSizeF PageSizeMillimetres(const PageSetup& setup, QSize sheetPixels) {
    if (const std::optional<PaperMillimetres> size = PaperSize(setup)) {
        return {size->width, size->height};
    }
    // The inverse of MillimetresToPixels without its rounding: 960 pixels at 96 dpi are 254 mm.
    // The DPI must not be zero.
    return {sheetPixels.width() * kMillimetresPerInch / setup.dpi,
            sheetPixels.height() * kMillimetresPerInch / setup.dpi};
}

bool ReadPaperName(const std::string& text, PageSetup& setup) {
    const auto named = std::ranges::find_if(
        kPapers, [&](const NamedPaper& paper) { return SameLetters(paper.name, text); });
    if (named != kPapers.end()) {
        setup.paper = named->kind;
        return true;
    }
    return ReadCustomPaper(text, setup);
}

} // namespace morvel
