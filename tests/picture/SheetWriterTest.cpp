// Sheets saved a band of rows at a time, in every format.
#include "picture/SheetWriter.h"
#include "files/PictureError.h"
#include "picture/JpegCodec.h"
#include "picture/PictureTestFolder.h"
#include "support/FileSizeLimit.h"
#include "support/PrintResolution.h"
#include "support/TestPhotos.h"

#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace morvel {
namespace {

using namespace morvel::test;

// Writes the picture in bands of the given heights (the last repeated to the bottom).
void WriteInBands(const QImage& picture, const std::string& path, std::vector<int> heights) {
    // Opened with the same 90 that the JPEG test passes to WriteJpeg, so the two files can be
    // compared byte for byte.
    const std::unique_ptr<SheetWriter> writer =
        OpenSheetWriter(path, *SheetFileFormatOf(path), picture.size(), 90);
    size_t next = 0;
    for (int top = 0; top < picture.height();) {
        // With 45 rows and heights {1, 7, 16} the bands are 1, 7, 16, 16 and the 5 rows left. The
        // list must not be empty, since size() - 1 would wrap, and its last height must be above 0
        // or the loop could stop advancing.
        const int height =
            std::min(heights[std::min(next++, heights.size() - 1)], picture.height() - top);
        writer->writeBand(picture.copy(0, top, picture.width(), height));
        top += height;
    }
    // Needed for the file to appear at its path: a writer destroyed without this call leaves
    // whatever was there before.
    writer->finish();
}

// Turns the outcome into text, so that a call that wrongly succeeds shows up as a readable
// mismatch. Exceptions other than PictureError pass through and fail the test.
template <typename Call> std::string ErrorOf(Call&& call) {
    try {
        call();
    } catch (const PictureError& error) {
        return error.what();
    }
    return "no error";
}

// The parameter is an extension with its dot. It ends each path, and SheetFileFormatOf picks the
// format from it, so one test body covers them all.
class SheetWriterTest : public ::testing::TestWithParam<const char*> {
protected:
    std::string path(const std::string& stem) const { return m_folder.path(stem + GetParam()); }

    // GoogleTest builds a new fixture for each test, so a count of the entries covers that test's
    // own files only.
    PictureTestFolder m_folder;
};

TEST_P(SheetWriterTest, BandsOfAnyHeightMakeTheFileTheWholePictureMakes) {
    const QImage picture = MakePattern(61, 45, 3);
    WriteInBands(picture, path("whole"), {45});
    WriteInBands(picture, path("bands"), {1, 7, 16});
    EXPECT_EQ(ReadBytes(path("bands")), ReadBytes(path("whole")));
    // JPEG loses detail, so its pixels cannot be compared with the source; the bytes must equal
    // those of the one-call encoder instead. PNG and BMP must give back the exact pixels.
    if (std::string(GetParam()) == ".jpg") {
        WriteJpeg(picture, path("written"), 90);
        EXPECT_EQ(ReadBytes(path("bands")), ReadBytes(path("written")));
    } else {
        EXPECT_EQ(FirstDifference(picture, QImage(QString::fromStdString(path("bands")))), "");
    }
}

TEST_P(SheetWriterTest, AWriterLetGoWithoutFinishingLeavesThePreviousFile) {
    WriteBytes(path("sheet"), "previous sheet");
    {
        const std::unique_ptr<SheetWriter> writer =
            OpenSheetWriter(path("sheet"), *SheetFileFormatOf(path("sheet")), QSize(20, 20), 90);
        // Only 10 of the 20 rows are written. The inner scope then destroys the writer before the
        // folder is looked at.
        writer->writeBand(MakePattern(20, 10, 1));
    }
    EXPECT_EQ(ReadBytes(path("sheet")), "previous sheet");
    // One entry means that no partial or temporary file is left beside the old sheet.
    EXPECT_EQ(m_folder.entries().size(), 1u);
}

TEST_P(SheetWriterTest, AFullDiskNamesTheFileAndTheReasonAndKeepsThePreviousFile) {
    WriteBytes(path("sheet"), "previous sheet");
    std::string error;
    {
        // The limit lasts for this scope only, so it is lifted before the checks read the files.
        // The message expected below ends in the system's text for EFBIG, the error of a write
        // past a file size limit.
        const FileSizeLimit limit(4096);
        error = ErrorOf([&] { WriteInBands(MakePattern(400, 300, 7), path("sheet"), {50}); });
    }
    EXPECT_EQ(error, "Cannot create file \"" + path("sheet") + "\". File too large");
    EXPECT_EQ(ReadBytes(path("sheet")), "previous sheet");
    EXPECT_EQ(m_folder.entries().size(), 1u);
}

// The name generator skips the dot, since GoogleTest does not accept one in a test name: ".jpg"
// gives "jpg".
INSTANTIATE_TEST_SUITE_P(Formats, SheetWriterTest, ::testing::Values(".jpg", ".png", ".bmp"),
                         [](const auto& info) { return std::string(info.param + 1); });

struct ResolutionCase {
    const char* extension;
    // Empty means that the writer is given no resolution.
    std::optional<int> printDpi;
    // The exact text expected from StatedResolution for the bytes of the finished file.
    const char* stated;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ResolutionCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const ResolutionCase& resolution, std::ostream* out) {
    *out << resolution.extension << " at "
         << (resolution.printDpi ? std::to_string(*resolution.printDpi) : std::string("no"))
         << " dpi";
}

class PrintResolutionTest : public ::testing::TestWithParam<ResolutionCase> {
protected:
    PictureTestFolder m_folder;
};

// Without a print resolution each header is as it always was; with one, the picture prints at
// that many dots per inch, as Qt's readers, like a print shop's, take it.
TEST_P(PrintResolutionTest, TheHeaderStatesTheResolutionGivenAndOnlyThat) {
    const ResolutionCase& resolution = GetParam();
    const std::string path = m_folder.path(std::string("page") + resolution.extension);
    const QImage picture = MakePattern(23, 17, 2);
    // This writer is still alive when the file is read below, so finish() alone must have
    // completed the file.
    const std::unique_ptr<SheetWriter> writer =
        OpenSheetWriter(path, *SheetFileFormatOf(path), picture.size(), 90, resolution.printDpi);
    writer->writeBand(picture);
    writer->finish();

    EXPECT_EQ(StatedResolution(ReadBytes(path)), resolution.stated);
    if (resolution.printDpi) {
        const QImage read(QString::fromStdString(path));
        // An inch is 0.0254 m: 300 dpi is 11811.02 per metre and rounds to 11811, while 72 dpi is
        // 2834.65 and rounds up to 2835.
        const int perMetre = qRound(*resolution.printDpi / 0.0254);
        EXPECT_EQ(read.dotsPerMeterX(), perMetre);
        EXPECT_EQ(read.dotsPerMeterY(), perMetre);
    }
}

// JPEG states dots per inch unchanged, PNG and BMP dots per metre. A bitmap given no resolution
// still states 2835, the figure that 72 dpi gives in the PNG case.
INSTANTIATE_TEST_SUITE_P(
    Formats, PrintResolutionTest,
    ::testing::Values(ResolutionCase{".jpg", std::nullopt, "JFIF unit 0, 1 x 1"},
                      ResolutionCase{".jpg", 300, "JFIF unit 1, 300 x 300"},
                      ResolutionCase{".jpg", 1200, "JFIF unit 1, 1200 x 1200"},
                      ResolutionCase{".png", std::nullopt, "no pHYs"},
                      ResolutionCase{".png", 300, "pHYs unit 1, 11811 x 11811"},
                      ResolutionCase{".png", 72, "pHYs unit 1, 2835 x 2835"},
                      ResolutionCase{".bmp", std::nullopt, "2835 x 2835 per metre"},
                      ResolutionCase{".bmp", 300, "11811 x 11811 per metre"},
                      ResolutionCase{".bmp", 1200, "47244 x 47244 per metre"}));

TEST(SheetWriterLimitTest, SizesAFormatCannotHoldAreRefusedBeforeAnyFileIsMade) {
    PictureTestFolder folder;
    struct Case {
        const char* fileName;
        QSize size;
        const char* refusal; // nullptr: taken
    };
    // 65501 is one pixel past the JPEG limit and 65500 is just on it. The bitmap takes 3 bytes a
    // pixel: 40000 x 40000 x 3 is 4.8 billion bytes, or 4577 whole units of 1024 x 1024, above the
    // 4096 that make 4 GB.
    const Case cases[] = {
        {"wide.jpg", QSize(65501, 10),
         "The sheet is 65501 x 10 pixels; a JPEG file holds at most "
         "65500 x 65500."},
        {"widest.jpg", QSize(65500, 1), nullptr},
        {"huge.bmp", QSize(40000, 40000),
         "The sheet is 40000 x 40000 pixels; as a bitmap it would take 4577 MB, and a bitmap file "
         "holds at most 4 GB."},
        {"large.png", QSize(40000, 40000), nullptr},
    };
    for (const Case& c : cases) {
        const std::string path = folder.path(c.fileName);
        const SheetFileFormat format = *SheetFileFormatOf(path);
        if (c.refusal) {
            EXPECT_EQ(SheetSizeRefusal(format, c.size), c.refusal);
            // The exception wraps the same refusal text in the file's name, so the two wordings
            // must stay in step.
            EXPECT_EQ(ErrorOf([&] { OpenSheetWriter(path, format, c.size, 90); }),
                      "Cannot create file \"" + path + "\". " + c.refusal);
        } else {
            // Sizes that are taken are only asked about and no writer is opened for them, so the
            // folder must still be empty after the loop.
            EXPECT_EQ(SheetSizeRefusal(format, c.size), "") << c.fileName;
        }
    }
    EXPECT_TRUE(folder.entries().empty());
    EXPECT_EQ(SheetFileFormatOf(folder.path("sheet.JPEG")), SheetFileFormat::Jpeg);
    EXPECT_EQ(SheetFileFormatOf(folder.path("sheet.tif")), std::nullopt);
}

// One table gives the formats of --format's names and of files' extensions, PDF among them.
TEST(SheetFileFormatTest, NamesAndExtensionsGiveTheFormatInAnyLetterCase) {
    // "pd" and "pdfx" make sure that a name is matched whole, neither as a prefix nor by its first
    // letters.
    const struct {
        const char* name;
        std::optional<SheetFileFormat> format;
    } cases[] = {
        {"jpg", SheetFileFormat::Jpeg}, {"JPEG", SheetFileFormat::Jpeg},
        {"Png", SheetFileFormat::Png},  {"bmp", SheetFileFormat::Bmp},
        {"PDF", SheetFileFormat::Pdf},  {"pdf", SheetFileFormat::Pdf},
        {"tif", std::nullopt},          {"", std::nullopt},
        {"pd", std::nullopt},           {"pdfx", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SheetFileFormatNamed(c.name), c.format);
        // The dot in the folder's name must not be taken for the extension's. The empty name gives
        // a path that ends in a dot, which has no format either.
        EXPECT_EQ(SheetFileFormatOf(std::string("folder.d/sheet.") + c.name), c.format);
    }
    EXPECT_EQ(SheetFileFormatOf("sheet"), std::nullopt);
    EXPECT_EQ(SheetFileFormatOf("sheet.pdf/sheet"), std::nullopt) << "a folder's extension";
    // A file name that is nothing but an extension still counts, unlike in std::filesystem, where
    // ".pdf" has an empty extension.
    EXPECT_EQ(SheetFileFormatOf("folder/.pdf"), SheetFileFormat::Pdf);
}

// A PDF is painted page by page (WritePdf), never written in bands: asking for a band writer for
// it is a mistake of the caller, and no file is made.
TEST(SheetFileFormatTest, NoBandWriterIsOpenedForAPdf) {
    const PictureTestFolder folder;
    EXPECT_THROW(OpenSheetWriter(folder.path("sheet.pdf"), SheetFileFormat::Pdf, QSize(10, 10), 90),
                 std::logic_error);
    // The size is past both the JPEG and the bitmap limits, yet a PDF is not refused for it.
    EXPECT_EQ(SheetSizeRefusal(SheetFileFormat::Pdf, QSize(100000, 100000)), "");
    EXPECT_TRUE(folder.entries().empty());
}

} // namespace
} // namespace morvel
