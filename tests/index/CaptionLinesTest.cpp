// The caption lines a cell writes: which, in what order, and how the new lines fit the cell.
#include "index/CellLayout.h"
#include "index/FontSpec.h"
#include "index/SheetComposition.h"

#include <QFontMetrics>
#include <gtest/gtest.h>

namespace morvel {
namespace {

// One set of ticks and one order, with the lines expected from them. The order in which ticked is
// listed has no effect, since each tick ends up as a separate switch.
struct LinesCase {
    const char* name;
    std::vector<CaptionLine> ticked;
    std::vector<CaptionLine> order; // the parameters' caption order
    std::vector<CaptionLine> written;
};

using L = CaptionLine;

class CaptionLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(CaptionLines, AreWrittenTickedInTheirOrder) {
    SheetParameters p;
    p.addCaptions = true;
    // Every switch in the table is set from the case, to false as well as to true, so the defaults
    // of SheetParameters cannot slip into the result.
    for (const CaptionLineEntry& entry : kCaptionLineTable) {
        p.*entry.shown =
            std::ranges::find(GetParam().ticked, entry.line) != GetParam().ticked.end();
    }
    p.captionOrder = GetParam().order;
    EXPECT_EQ(EnabledCaptionLines(p), GetParam().written);
    // The expected answer is worked out from the written lines: one line that comes from metadata
    // is enough. For Name alone it is false; for Date, Camera and Name it is true if the table
    // marks either of the first two.
    const bool fromMetadata = std::ranges::any_of(
        GetParam().written, [](L line) { return CaptionLineEntryOf(line).fromMetadata; });
    EXPECT_EQ(CaptionsNeedMetadata(p), fromMetadata);
    // The ticks stay as they are and just the master switch goes off, so no line is written and no
    // metadata is asked for.
    p.addCaptions = false;
    EXPECT_TRUE(EnabledCaptionLines(p).empty());
    EXPECT_FALSE(CaptionsNeedMetadata(p));
}

// An empty order falls back to the order of the table, as the reversed ticks of AllInTableOrder
// show. A given order decides the sequence, lines not ticked drop out of it, and a line named
// twice is written at its first place: Rating, Size, Rating gives Rating, Size.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptionLines,
    ::testing::Values(LinesCase{"TodaysDefault", {L::Name}, {}, {L::Name}},
                      LinesCase{"TodaysThree",
                                {L::Size, L::Name, L::Dimensions},
                                {},
                                {L::Name, L::Dimensions, L::Size}},
                      LinesCase{"AllInTableOrder",
                                {L::Rating, L::Title, L::Exposure, L::Lens, L::Camera, L::Date,
                                 L::Size, L::Dimensions, L::Name},
                                {},
                                {L::Name, L::Dimensions, L::Size, L::Date, L::Camera, L::Lens,
                                 L::Exposure, L::Title, L::Rating}},
                      LinesCase{"GivenOrder",
                                {L::Name, L::Date, L::Camera},
                                {L::Date, L::Camera, L::Name},
                                {L::Date, L::Camera, L::Name}},
                      LinesCase{"OrderSkipsUnticked",
                                {L::Exposure},
                                {L::Name, L::Exposure, L::Rating},
                                {L::Exposure}},
                      LinesCase{"RepeatedOnce",
                                {L::Rating, L::Size},
                                {L::Rating, L::Size, L::Rating},
                                {L::Rating, L::Size}}),
    [](const auto& info) { return std::string(info.param.name); });

// The folder has a non-ASCII letter, so captions are made from a UTF-8 path. The metadata is left
// unset, and a test that needs some adds it.
PlacedCell CellNamed(const std::string& name) {
    PlacedCell cell;
    cell.path = "/zdjęcia/" + name;
    cell.width = 4000;
    cell.height = 3000;
    return cell;
}

// The name reaches into the neighbouring cells unless shortening is on; metadata lines are cut
// to the room between the margins.
TEST(FittedCaptionText, ShortensOnlyWhatItShould) {
    SheetParameters p;
    p.cellWidth = 90;
    const QFontMetrics metrics(ToQFont(p.captionFont));
    // The margin counts on both sides: with a margin of 10, a cell of 90 leaves 70 pixels.
    const int room = p.cellWidth - 2 * p.margin;
    PlacedCell cell = CellNamed("PXL_20260516_140312345_MOTION.jpg");
    PhotoMetadata metadata;
    metadata.title = "A title much longer than any cell of ninety pixels can hold";
    metadata.camera = "Pixel";
    cell.metadata = metadata;

    const QString name = FittedCaptionText(L::Name, cell, p, metrics);
    EXPECT_EQ(name, QStringLiteral("PXL_20260516_140312345_MOTION.jpg"));
    // Proves that the sample really is too wide in the caption font; without this the shortening
    // below could pass with nothing to shorten.
    EXPECT_GT(metrics.horizontalAdvance(name), room);

    p.elideNames = true;
    const QString shortName = FittedCaptionText(L::Name, cell, p, metrics);
    // The name is cut in the middle: its start and its extension stay, with an ellipsis (U+2026)
    // between them.
    EXPECT_LE(metrics.horizontalAdvance(shortName), room);
    EXPECT_TRUE(shortName.startsWith(QStringLiteral("PXL")));
    EXPECT_TRUE(shortName.endsWith(QStringLiteral(".jpg")));
    EXPECT_TRUE(shortName.contains(QChar(0x2026)));

    // The title loses its end instead, so the ellipsis is the last character.
    const QString title = FittedCaptionText(L::Title, cell, p, metrics);
    EXPECT_LE(metrics.horizontalAdvance(title), room);
    EXPECT_TRUE(title.startsWith(QStringLiteral("A ")));
    EXPECT_TRUE(title.endsWith(QChar(0x2026)));
    // Text that fits the room comes back unchanged, with no ellipsis.
    EXPECT_EQ(FittedCaptionText(L::Camera, cell, p, metrics), QStringLiteral("Pixel"));

    // A short name is left as it is; a photo without metadata has empty metadata lines.
    const PlacedCell plain = CellNamed("a.jpg");
    // elideNames is still on here, so the name is kept because it fits.
    EXPECT_EQ(FittedCaptionText(L::Name, plain, p, metrics), QStringLiteral("a.jpg"));
    for (const L line : {L::Date, L::Camera, L::Lens, L::Exposure, L::Title, L::Rating}) {
        EXPECT_TRUE(FittedCaptionText(line, plain, p, metrics).isEmpty());
    }
    // The dimensions come from the cell's own width and height, so they are there even without
    // metadata.
    EXPECT_EQ(FittedCaptionText(L::Dimensions, plain, p, metrics), QStringLiteral("[4000]x[3000]"));
}

} // namespace
} // namespace morvel
