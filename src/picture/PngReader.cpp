// PNG reading through libpng. The picture's format and colour table, the transformations asked
// of libpng and the colour space follow what Qt's PNG reader does with the same file, so that a
// PNG gives the same sheet whichever reader read it.
#include "picture/PngReader.h"

#include "picture/LibraryMessages.h"
#include "picture/PngCalls.h"

#include <QImageIOHandler>
#include <QPoint>
#include <QPointF>
#include <QSysInfo>
#include <array>
#include <vector>

namespace morvel {

// Decodes a PNG into a QImage through libpng. The header fixes a layout (format and colour table),
// libpng is asked for the transformations that reach that layout, and the rows are then decoded
// straight into the image's scan lines. The structures, the device and the error texts sit in one
// state that the callbacks reach through libpng's user pointers. A libpng error jumps back to
// PngGuarded, which returns false, and the reader turns that into a lasting failure with a reason.
// Format and layout have to be asked before the picture is read, because reading updates the info
// they are taken from.
struct PngReadState {
    QIODevice* device = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    // Receives the chunks that follow the picture data, apart from those in info.
    png_infop endInfo = nullptr;
    // Set only once the whole header has been read; until then size() is empty and format() is
    // invalid.
    bool headerRead = false;
    bool failed = false;     // libpng's structures are spent
    std::string libpngError; // what libpng said when it stopped
    std::string failure;
    QColorSpace colorSpace;

    PngReadState() = default;
    // Also copes with a creation that stopped halfway: the info pointers may still be null, and
    // libpng accepts that.
    ~PngReadState() {
        if (png) {
            png_destroy_read_struct(&png, &info, &endInfo);
        }
    }
    // A copy would destroy the same libpng structures a second time.
    PngReadState(const PngReadState&) = delete;
    PngReadState& operator=(const PngReadState&) = delete;
};

namespace {

constexpr bool kLittleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;

// libpng counts on getting the full length or an error, while a device may give less at a time: of
// 8192 bytes asked, 5000 may come first and the other 3192 in the next round.
void ReadBytes(png_structp png, png_bytep data, size_t length) {
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    while (length > 0) {
        const qint64 got = state->device->read(reinterpret_cast<char*>(data), qint64(length));
        // Zero is the end of the data and a negative count a device error. png_error does not
        // return, so neither reaches the arithmetic below.
        if (got <= 0) {
            png_error(png, "Read Error");
        }
        data += got;
        length -= size_t(got);
    }
}

// libpng requires that its error handler never return, so this ends in the jump to the setjmp of
// PngGuarded. The message is copied into the state first, since the state outlives the jump.
void KeepError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngReadState*>(png_get_error_ptr(png));
    if (state->libpngError.empty()) {
        state->libpngError = message;
    }
    png_longjmp(png, 1);
}

void PassOnWarning(png_structp, png_const_charp message) {
    PassLibraryMessage(std::string("libpng warning: ") + message);
}

// A chromaticity Qt takes for a primary or the white point.
bool IsChromaticity(QPointF point) {
    // y must be above zero because turning a chromaticity into XYZ divides by it. The same test
    // turns down the all-zero values left when the file has no cHRM.
    return point.x() >= 0.0 && point.x() <= 1.0 && point.y() > 0.0 && point.y() <= 1.0;
}

// The colour space of an embedded ICC profile Qt can parse, else of an sRGB chunk, else of a
// gamma (with the primaries of cHRM, or sRGB's); invalid when the file declares none of them.
QColorSpace DeclaredColorSpace(png_structp png, png_infop info) {
    if (png_get_valid(png, info, PNG_INFO_iCCP)) {
        png_charp name = nullptr;
        int compression = 0;
        png_bytep profile = nullptr;
        png_uint_32 length = 0;
        png_get_iCCP(png, info, &name, &compression, &profile, &length);
        QColorSpace space = QColorSpace::fromIccProfile(
            QByteArray(reinterpret_cast<const char*>(profile), qsizetype(length)));
        // A profile Qt cannot parse is no failure: the search goes on with the sRGB and gAMA
        // chunks.
        if (space.isValid()) {
            return space;
        }
    }
    if (png_get_valid(png, info, PNG_INFO_sRGB)) {
        int intent = -1;
        png_get_sRGB(png, info, &intent);
        // PNG defines the rendering intents 0 to 3; the initial -1 stands for none read.
        if (intent >= 0 && intent <= 3) {
            return QColorSpace::SRgb;
        }
    }
    if (png_get_valid(png, info, PNG_INFO_gAMA)) {
        double gamma = 0.0;
        png_get_gAMA(png, info, &gamma);
        const auto fileGamma = float(gamma);
        // Keeps the division below from dividing by zero. A stored gamma of 0.45455 gives a
        // transfer of about 2.2.
        if (fileGamma > 0.0F) {
            std::array<double, 8> c{};
            if (png_get_valid(png, info, PNG_INFO_cHRM)) {
                png_get_cHRM(png, info, &c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]);
            }
            const QPointF white(c[0], c[1]);
            const QPointF red(c[2], c[3]);
            const QPointF green(c[4], c[5]);
            const QPointF blue(c[6], c[7]);
            // gAMA holds the encoding exponent; the colour space's transfer is its inverse.
            const float transfer = 1.0F / fileGamma;
            if (IsChromaticity(white) && IsChromaticity(red) && IsChromaticity(green) &&
                IsChromaticity(blue)) {
                return {white, red, green, blue, QColorSpace::TransferFunction::Gamma, transfer};
            }
            return {QColorSpace::Primaries::SRgb, QColorSpace::TransferFunction::Gamma, transfer};
        }
    }
    return {};
}

// How the stored pixels become the picture's: its format and where its colour table comes from.
enum class ColourTable { None, BlackAndWhite, GreyRamp, Palette };

// Worked out once from the untouched header, then shared by RequestLayout and SetColourTable, so
// that pixels and colour table agree.
struct PngLayout {
    QImage::Format format = QImage::Format_Invalid;
    ColourTable table = ColourTable::None;
    int storedDepth = 8; // bits a sample in the file
};

// The format Qt gives a PNG of this header.
PngLayout LayoutOf(png_structp png, png_infop info) {
    // These values describe the file only until png_read_update_info rewrites the info for the
    // transformed rows.
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colourType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colourType, nullptr, nullptr, nullptr);
    const bool hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    const auto layout = [depth](QImage::Format format, ColourTable table = ColourTable::None) {
        return PngLayout{format, table, depth};
    };
    png_colorp palette = nullptr;
    int paletteSize = 0;
    if (colourType == PNG_COLOR_TYPE_GRAY) {
        if (depth == 1 && png_get_channels(png, info) == 1) {
            return layout(QImage::Format_Mono, ColourTable::BlackAndWhite);
        }
        // A single transparent grey cannot be marked in Grayscale16, so 16-bit grey with tRNS
        // takes four samples a pixel to gain an alpha.
        if (depth == 16) {
            if (png_get_channels(png, info) == 1 && !hasTransparency) {
                return layout(QImage::Format_Grayscale16);
            }
            return layout(hasTransparency ? QImage::Format_RGBA64 : QImage::Format_RGBX64);
        }
        // Grey of 2 or 4 bits, and 8-bit grey with tRNS, becomes indexed instead: one table entry
        // can then carry the transparency.
        if (depth == 8 && !hasTransparency) {
            return layout(QImage::Format_Grayscale8);
        }
        return layout(QImage::Format_Indexed8, ColourTable::GreyRamp);
    }
    if (colourType == PNG_COLOR_TYPE_PALETTE && png_get_PLTE(png, info, &palette, &paletteSize) &&
        paletteSize <= 256) {
        return layout(depth == 1 ? QImage::Format_Mono : QImage::Format_Indexed8,
                      ColourTable::Palette);
    }
    // Grey with an alpha channel comes here too, as its colour type is not PNG_COLOR_TYPE_GRAY: it
    // gives ARGB32 at 8 bits and RGBA64 at 16.
    const bool opaque = (colourType & PNG_COLOR_MASK_ALPHA) == 0 && !hasTransparency;
    if (depth == 16 && (colourType & PNG_COLOR_MASK_PALETTE) == 0) {
        return layout(opaque ? QImage::Format_RGBX64 : QImage::Format_RGBA64);
    }
    return layout(opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32);
}

// Asks libpng for the pixels in the layout's format. Runs under PngGuarded.
void RequestLayout(png_structp png, png_infop info, const PngLayout& layout) {
    const int depth = layout.storedDepth;
    const int colourType = png_get_color_type(png, info);
    // Has to precede png_read_update_info; with it, png_read_image merges the passes of an
    // interlaced file into whole rows.
    png_set_interlace_handling(png);
    switch (layout.format) {
    case QImage::Format_Mono:
        // In the file a grey bit of 0 is black, while SetColourTable makes index 1 black, so the
        // bits are flipped. Palette bits are indices already and stay as they are.
        if (layout.table == ColourTable::BlackAndWhite) {
            png_set_invert_mono(png);
        }
        break;
    case QImage::Format_Indexed8:
        // Spreads packed samples to one index a byte, as Indexed8 needs, without scaling them: a
        // 2-bit 3 stays 3.
        if (layout.table == ColourTable::Palette || depth < 8) {
            png_set_packing(png);
        }
        break;
    case QImage::Format_Grayscale8:
        png_set_expand(png);
        break;
    case QImage::Format_RGBX64:
        // Widens each pixel from the 6 bytes of 16-bit RGB to the 8 of RGBX64, with the fourth
        // sample at its maximum.
        png_set_filler(png, 0xFFFF, PNG_FILLER_AFTER);
        break;
    case QImage::Format_RGBA64:
        // A transparent colour (tRNS) becomes an alpha sample. Qt's reader expands it for grey
        // only, and leaves a quarter of each row of 16-bit RGB unread.
        if ((colourType & PNG_COLOR_MASK_ALPHA) == 0) {
            png_set_expand(png);
        }
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        if (depth == 16) {
            png_set_strip_16(png);
        }
        // Brings palette and low-depth samples to 8 bits a channel and turns tRNS into alpha.
        png_set_expand(png);
        if (colourType == PNG_COLOR_TYPE_GRAY_ALPHA) {
            png_set_gray_to_rgb(png);
        }
        // A 32-bit pixel is 0xAARRGGBB as a number, so its alpha byte lies last in little-endian
        // memory and first in big-endian memory.
        if (layout.format == QImage::Format_RGB32) {
            png_set_filler(png, 0xFF, kLittleEndian ? PNG_FILLER_AFTER : PNG_FILLER_BEFORE);
        }
        if (!kLittleEndian) {
            png_set_swap_alpha(png);
        }
        // Little-endian memory holds the pixel as blue, green, red, alpha; PNG delivers red first.
        if (kLittleEndian) {
            png_set_bgr(png);
        }
        break;
    default:
        break;
    }
    if ((layout.format == QImage::Format_RGBX64 || layout.format == QImage::Format_RGBA64) &&
        (colourType & PNG_COLOR_MASK_COLOR) == 0) {
        png_set_gray_to_rgb(png);
    }
    // Settles the transformations asked for so far and updates the info, so the bit depth tested
    // next is that of the output rows.
    png_read_update_info(png, info);
    // PNG stores 16-bit samples high byte first, QImage in the machine's order: 0x1234 arrives as
    // 12 34 and must lie as 34 12.
    if (png_get_bit_depth(png, info) == 16 && kLittleEndian) {
        png_set_swap(png);
    }
    if (layout.table == ColourTable::Palette && kLittleEndian) {
        png_set_bgr(png);
    }
}

// The colour table of a picture in the layout, as Qt's reader sets it.
void SetColourTable(png_structp png, png_infop info, const PngLayout& layout, QImage& picture) {
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_color_16p transparent = nullptr;
    // For a palette, tRNS gives a list of alphas; for grey, it gives one transparent colour.
    const bool hasTransparency = png_get_tRNS(png, info, &alphas, &alphaCount, &transparent) != 0;
    switch (layout.table) {
    case ColourTable::BlackAndWhite:
        picture.setColorCount(2);
        picture.setColor(1, qRgb(0, 0, 0));
        picture.setColor(0, qRgb(255, 255, 255));
        if (hasTransparency && transparent) {
            // The transparent grey is given as stored in the file, before the inversion: stored 0
            // is index 1 here, and stored 1 is index 0.
            if (transparent->gray == 0) {
                picture.setColor(1, qRgba(0, 0, 0, 0));
            } else if (transparent->gray == 1) {
                picture.setColor(0, qRgba(255, 255, 255, 0));
            }
        }
        break;
    case ColourTable::GreyRamp: {
        // Spreads the levels evenly over 0 to 255: 2 bits give 4 levels, 0, 85, 170 and 255.
        const int levels = layout.storedDepth < 8 ? 1 << layout.storedDepth : 256;
        picture.setColorCount(levels);
        for (int i = 0; i < levels; ++i) {
            const int level = i * 255 / (levels - 1);
            picture.setColor(i, qRgba(level, level, level, 0xFF));
        }
        // A transparent grey beyond the ramp has no entry to change, so it is passed over.
        if (hasTransparency && transparent && transparent->gray < levels) {
            picture.setColor(transparent->gray, 0);
        }
        break;
    }
    case ColourTable::Palette: {
        png_colorp palette = nullptr;
        int paletteSize = 0;
        png_get_PLTE(png, info, &palette, &paletteSize);
        picture.setColorCount(picture.format() == QImage::Format_Mono ? 2 : paletteSize);
        int i = 0;
        if (hasTransparency && alphas) {
            // tRNS may be shorter than the palette, and i runs on into the next loop: with 16
            // colours and 3 alphas, entries 0 to 2 take theirs and 3 to 15 are opaque.
            for (; i < alphaCount; ++i) {
                picture.setColor(
                    i, qRgba(palette[i].red, palette[i].green, palette[i].blue, alphas[i]));
            }
        }
        for (; i < paletteSize; ++i) {
            picture.setColor(i, qRgba(palette[i].red, palette[i].green, palette[i].blue, 0xFF));
        }
        break;
    }
    case ColourTable::None:
        break;
    }
}

// Indices past the colour table draw its first colour.
void ClampIndices(QImage& picture) {
    const int colours = picture.colorCount();
    // Walks one byte a pixel, so it suits Indexed8 only. With a table of 5 colours, an index of 9
    // becomes 0.
    for (int y = 0; y < picture.height(); ++y) {
        uchar* pixel = picture.scanLine(y);
        for (uchar* end = pixel + picture.width(); pixel < end; ++pixel) {
            if (*pixel >= colours) {
                *pixel = 0;
            }
        }
    }
}

} // namespace

PngReader::PngReader(QIODevice& device) : m_state(std::make_unique<PngReadState>()) {
    m_state->device = &device;
}

// Defined here because unique_ptr needs the complete PngReadState to delete it, and the header
// only declares that type.
PngReader::~PngReader() = default;

// Always returns false, so callers can return its result directly. The first reason stays; a
// libpng message is joined to it, as in "Its header cannot be read: Read Error."
bool PngReader::fail(const std::string& reason) {
    PngReadState& state = *m_state;
    state.failed = true;
    if (state.failure.empty()) {
        state.failure = reason + (state.libpngError.empty() ? "" : ": " + state.libpngError) + ".";
    }
    return false;
}

bool PngReader::readHeader() {
    PngReadState& state = *m_state;
    // The stream can be consumed only once, so later calls repeat the first outcome without
    // touching the device.
    if (state.headerRead || state.failed) {
        return !state.failed;
    }
    state.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, KeepError, PassOnWarning);
    // Each creation depends on the one before, so the single test of endInfo covers all three.
    state.info = state.png ? png_create_info_struct(state.png) : nullptr;
    state.endInfo = state.info ? png_create_info_struct(state.png) : nullptr;
    if (!state.endInfo) {
        return fail("Not enough memory");
    }
    // The lambda holds nothing but a reference, so a jump out of it skips no destructor.
    const bool read = PngGuarded(state.png, [&state] {
        // A little more memory for files whose deflate data reaches further back than they say.
        png_set_option(state.png, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
        png_set_read_fn(state.png, &state, ReadBytes);
        png_read_info(state.png, state.info);
    });
    if (!read) {
        return fail("Its header cannot be read");
    }
    // Taken while the info still describes the file; read() attaches it to the finished picture.
    state.colorSpace = DeclaredColorSpace(state.png, state.info);
    state.headerRead = true;
    return true;
}

QSize PngReader::size() const {
    const PngReadState& state = *m_state;
    if (!state.headerRead) {
        return {};
    }
    return {int(png_get_image_width(state.png, state.info)),
            int(png_get_image_height(state.png, state.info))};
}

QImage::Format PngReader::format() const {
    const PngReadState& state = *m_state;
    return state.headerRead ? LayoutOf(state.png, state.info).format : QImage::Format_Invalid;
}

QColorSpace PngReader::colorSpace() const {
    return m_state->colorSpace;
}

// Leaves the caller's picture untouched unless every step succeeds, since the image is moved out
// only at the end.
bool PngReader::read(QImage* picture) {
    if (!readHeader()) {
        return false;
    }
    PngReadState& state = *m_state;
    // Must come before RequestLayout, which changes the info this is derived from.
    const PngLayout layout = LayoutOf(state.png, state.info);
    const QSize stored = size();
    if (!PngGuarded(state.png,
                    [&state, &layout] { RequestLayout(state.png, state.info, layout); })) {
        return fail("Its picture cannot be read");
    }
    QImage image;
    // Unlike a plain QImage constructor, this also obeys the allocation limit set for
    // QImageReader.
    if (!QImageIOHandler::allocateImage(stored, layout.format, &image)) {
        return fail("There is not enough memory for its picture");
    }
    SetColourTable(state.png, state.info, layout, image);
    // Kept outside the guarded call so that a jump cannot skip its destructor. The pointers lead
    // into image's own buffer, so image must not be reallocated before the rows are read.
    std::vector<png_bytep> rows(size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) {
        rows[size_t(y)] = image.scanLine(y);
    }
    if (!PngGuarded(state.png, [&state, &rows] { png_read_image(state.png, rows.data()); })) {
        return fail("Its picture data is damaged");
    }
    // Grey ramps need no clamping: they have an entry for every value their depth can hold.
    if (png_get_color_type(state.png, state.info) == PNG_COLOR_TYPE_PALETTE &&
        image.format() == QImage::Format_Indexed8) {
        ClampIndices(image);
    }
    image.setDotsPerMeterX(int(png_get_x_pixels_per_meter(state.png, state.info)));
    image.setDotsPerMeterY(int(png_get_y_pixels_per_meter(state.png, state.info)));
    png_int_32 offsetX = 0;
    png_int_32 offsetY = 0;
    int unit = PNG_OFFSET_PIXEL;
    // Without an oFFs chunk the initial values stay, giving an offset of 0, 0. Offsets in
    // micrometres are dropped, as QImage counts in pixels.
    png_get_oFFs(state.png, state.info, &offsetX, &offsetY, &unit);
    if (unit == PNG_OFFSET_PIXEL) {
        image.setOffset(QPoint(offsetX, offsetY));
    }
    // Damage after the last row still refuses the picture, although its pixels are complete.
    if (!PngGuarded(state.png, [&state] { png_read_end(state.png, state.endInfo); })) {
        return fail("What follows its picture data is damaged");
    }
    // Only labels the picture; no pixel value is converted.
    if (state.colorSpace.isValid()) {
        image.setColorSpace(state.colorSpace);
    }
    *picture = std::move(image);
    return true;
}

const std::string& PngReader::failure() const {
    return m_state->failure;
}

} // namespace morvel
