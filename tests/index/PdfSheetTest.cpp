// PDF documents of paged sheets, read back with poppler's pdfinfo, pdftotext and pdfimages.
#include "index/PdfSheet.h"
#include "index/OrderedDecoder.h"
#include "index/PageFlow.h"
#include "support/PhotoRecords.h"
#include "support/TestPhotos.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <stdexcept>

namespace morvel {
namespace {

// The standard output of a poppler tool run on the file.
QString Poppler(const QString& tool, const QStringList& arguments) {
    // The tool runs to its end before anything is read, and its whole output is then taken as
    // UTF-8, which the Polish letters in the tests need.
    QProcess process;
    process.start(tool, arguments);
    // A tool that cannot be started fails here too, since waitForFinished then returns false. The
    // checks are EXPECT and not ASSERT, because ASSERT leaves with a bare return, which a function
    // that gives back a QString cannot have.
    EXPECT_TRUE(process.waitForFinished(60000)) << tool.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// One row of the listing. The page counts from 1, unlike the page index of composePage, and the
// size is that of the stored picture in pixels, not its size on the page.
struct EmbeddedImage {
    int page = 0;
    QSize size;
    QString encoding;
};

// The rows of "pdfimages -list".
std::vector<EmbeddedImage> ImagesOf(const QString& pdf) {
    std::vector<EmbeddedImage> images;
    const QStringList lines = Poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The first two lines are the column titles and a rule of dashes. A document without images
    // lists nothing more, and mid(2) then gives an empty list.
    for (const QString& line : lines.mid(2)) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        // The columns are page, num, type, width, height, color, comp, bpc and enc, so the
        // encoding is field 8 and a row needs at least nine fields. Rows of another type, such as
        // smask, are passed over.
        if (fields.size() > 8 && fields[2] == QStringLiteral("image")) {
            images.push_back(
                {fields[0].toInt(), QSize(fields[3].toInt(), fields[4].toInt()), fields[8]});
        }
    }
    return images;
}

// The field name goes into the pattern as it is, so it must hold no characters special to regular
// expressions. A field that is not there gives an empty text, which fails the comparisons made
// with it.
QString InfoField(const QString& info, const QString& field) {
    // With MultilineOption, ^ and $ match at every line; without it ^ would match only at the
    // start of the whole output, and just the first field could be found.
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

class PdfSheetTest : public ::testing::Test {
protected:
    // Five photos on pages of 2 x 2 cells make two pages, with four photos on the first and one on
    // the second. The page numbers expected by the tests rest on these counts.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const QSize sizes[] = {{300, 200}, {120, 160}, {64, 64}, {400, 100}, {90, 300}};
        for (int i = 0; i < int(std::size(sizes)); ++i) {
            // The letter ę is outside ASCII, so the name checks both the opening of such a file
            // and the reading back of its caption.
            const std::string name = path("zdjęcie-" + std::to_string(i) + ".jpg");
            test::WriteTestJpeg(
                name, test::MakePattern(sizes[i].width(), sizes[i].height(), unsigned(i + 1)));
            m_photos.push_back(test::PhotoRecord(name, sizes[i].width(), sizes[i].height()));
        }
        m_parameters.columns = 2;
        m_parameters.rows = 2;
        m_parameters.addCaptions = true;
        m_parameters.infoName = true;
        m_parameters.infoDimensions = true;
        m_parameters.addTitle = true;
        // The title is filled in for each page: %p becomes the page number from 1 and %n the
        // number of pages, as in "strona 1 z 2".
        m_parameters.titleText = QStringLiteral("Wycieczka, strona %p z %n");
        m_parameters.pages.paged = true;
    }

    std::string path(const std::string& name) const {
        return (m_dir.path() + "/").toStdString() + name;
    }
    // The same path for Qt calls and tool arguments; fromStdString reads it as UTF-8, the reverse
    // of toStdString in path().
    QString q(const std::string& name) const { return QString::fromStdString(path(name)); }

    // The folder is deleted with the fixture, and googletest makes a new fixture for each test, so
    // tests can all write "sheet.pdf" without meeting each other's files.
    QTemporaryDir m_dir;
    std::vector<Photo> m_photos;
    SheetParameters m_parameters;
};

TEST_F(PdfSheetTest, EveryPageOnThePaperWithEachPhotoOnceAsJpegAndTheTextReadable) {
    m_parameters.pages.paper = PaperKind::A4;
    m_parameters.pages.landscape = true;
    m_parameters.pages.dpi = 150;
    m_parameters.enlargeSmall = true; // photos drawn larger than they are, still once each
    const PagedSheet sheet(m_parameters, m_photos);
    WritePdf(path("sheet.pdf"), sheet, ComposeMode::Full);

    const QString info = Poppler(QStringLiteral("pdfinfo"), {q("sheet.pdf")});
    EXPECT_EQ(InfoField(info, QStringLiteral("Pages")), QStringLiteral("2"));
    // A4 on its side is 297 x 210 mm, which is 842 x 595 points when rounded. Only the start is
    // compared, because pdfinfo adds the unit and may add the paper's name.
    EXPECT_TRUE(
        InfoField(info, QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595")))
        << info.toStdString();

    const std::vector<EmbeddedImage> images = ImagesOf(q("sheet.pdf"));
    // This must stop the test: the loop below takes a page and a cell from the index of each
    // image, and an extra image could point at a cell that does not exist.
    ASSERT_EQ(images.size(), m_photos.size());
    for (size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        // Image 3 is the last on page 1. Image 4 is on page 2, which composePage knows as page 1,
        // and 4 % 4 makes it cell 0 there.
        EXPECT_EQ(images[i].page, i < 4 ? 1 : 2);
        EXPECT_EQ(images[i].encoding, QStringLiteral("jpeg"));
        // A sketch is enough to learn where a photo goes, so this also requires that both modes
        // place the photos alike.
        const auto page = sheet.composePage(i < 4 ? 0 : 1, ComposeMode::Sketch);
        const PixelRect drawn = *page->cells()[i % 4].placement.photo;
        EXPECT_EQ(images[i].size, QSize(drawn.width(), drawn.height())); // its drawn size
    }

    // The "-" makes pdftotext write to its standard output, where Poppler() reads it, instead of
    // to a file.
    const QString text =
        Poppler(QStringLiteral("pdftotext"), {q("sheet.pdf"), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Wycieczka, strona 1 z 2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Wycieczka, strona 2 z 2"))) << text.toStdString();
    for (int i = 0; i < int(m_photos.size()); ++i) {
        EXPECT_TRUE(text.contains(QStringLiteral("zdjęcie-%1.jpg").arg(i))) << i;
    }
    // The caption of the fourth photo gives the dimensions from its record, not the size it is
    // drawn at.
    EXPECT_TRUE(text.contains(QStringLiteral("[400]x[100]")));
}

TEST_F(PdfSheetTest, OnePoolOfDecodingThreadsServesEveryPageInOrder) {
    // A page a photo: the photos of the next pages are decoded while a page is painted.
    m_parameters.columns = 1;
    m_parameters.rows = 1;
    m_parameters.addTitle = false;
    std::vector<Photo> photos;
    for (int round = 0; round < 8; ++round) {
        // The five photos are repeated eight times, which gives the 40 pages expected below, with
        // photo i alone on page i.
        photos.insert(photos.end(), m_photos.begin(), m_photos.end());
    }
    const PagedSheet sheet(m_parameters, photos);
    ASSERT_EQ(sheet.pageCount(), 40);
    ComposeOptions options;
    options.jobs = 2;
    // The counter keeps growing through the program, and other tests may have started workers, so
    // only the difference over this one write is compared.
    const std::size_t before = OrderedDecoder::workersStarted();
    WritePdf(path("sheet.pdf"), sheet, ComposeMode::Full, options);
    // Two jobs must mean two threads for the whole document. Two threads started anew for each
    // page would give 80.
    EXPECT_EQ(OrderedDecoder::workersStarted() - before, 2U);

    const std::vector<EmbeddedImage> images = ImagesOf(q("sheet.pdf"));
    ASSERT_EQ(images.size(), photos.size());
    for (size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(images[i].page, int(i) + 1);
        // The five photos have different proportions, so two neighbours written in the wrong order
        // would also show in their sizes.
        const PixelRect drawn =
            *sheet.composePage(int(i), ComposeMode::Sketch)->cells()[0].placement.photo;
        EXPECT_EQ(images[i].size, QSize(drawn.width(), drawn.height()));
    }
}

TEST_F(PdfSheetTest, WithoutPaperEachPageIsTheSheetsPixelSizeAtTheResolution) {
    // Two columns of 150 and two rows of 120 pixels make 300 x 240, and at 72 dots per inch a
    // pixel is one point, so the same numbers are expected from pdfinfo.
    m_parameters.cellWidth = 150;
    m_parameters.cellHeight = 120;
    m_parameters.addTitle = false;
    m_parameters.pages.dpi = 72; // a pixel a point
    const PagedSheet sheet(m_parameters, m_photos);
    WritePdf(path("sheet.pdf"), sheet, ComposeMode::Sketch);
    const QString info = Poppler(QStringLiteral("pdfinfo"), {q("sheet.pdf")});
    EXPECT_EQ(InfoField(info, QStringLiteral("Pages")), QStringLiteral("2"));
    EXPECT_TRUE(
        InfoField(info, QStringLiteral("Page size")).startsWith(QStringLiteral("300 x 240")))
        << info.toStdString();
    EXPECT_TRUE(ImagesOf(q("sheet.pdf")).empty()); // a sketch has placeholders, not photos
}

// The largest difference of a colour channel between two pixels.
int PixelDifference(QRgb a, QRgb b) {
    // qRed and the others return int, so a difference can be negative without wrapping round.
    // Alpha is not compared.
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// The largest difference of the mean of a colour channel over two pictures.
double MeanColourDifference(const QImage& a, const QImage& b) {
    // The differences keep their signs, so errors in opposite directions cancel: +10 in one pixel
    // and -10 in another give 0. This measures a shift of the whole colour and not single pixels.
    // Both pictures must have the same size and at least one pixel.
    double red = 0;
    double green = 0;
    double blue = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            red += qRed(a.pixel(x, y)) - qRed(b.pixel(x, y));
            green += qGreen(a.pixel(x, y)) - qGreen(b.pixel(x, y));
            blue += qBlue(a.pixel(x, y)) - qBlue(b.pixel(x, y));
        }
    }
    const double pixels = double(a.width()) * a.height();
    return std::max({std::abs(red), std::abs(green), std::abs(blue)}) / pixels;
}

// The first pixel that differs by more than one step, as "x, y", or an empty text.
std::string FirstPixelApart(const QImage& a, const QImage& b) {
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            // A difference of one step is let through as rounding. The search goes row by row, so
            // the pixel reported is the leftmost in the topmost row that differs.
            if (PixelDifference(a.pixel(x, y), b.pixel(x, y)) > 1) {
                return std::to_string(x) + ", " + std::to_string(y);
            }
        }
    }
    return {};
}

// Squares of 8 x 8 pixels in strong colours: they come through JPEG nearly unchanged, and moved
// by a pixel they differ a lot.
QImage Squares(int width, int height, int seed) {
    QImage picture(width, height, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(250, 20, 20), qRgb(20, 240, 30), qRgb(30, 40, 250),
                            qRgb(240, 240, 20)};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // One square to the right or down takes the next colour. For seed 1 the pixel 17, 8
            // has 2 + 1 + 1 = 4, which wraps to colour 0. The squares match the 8 x 8 blocks that
            // JPEG codes.
            picture.setPixel(x, y, colours[(x / 8 + y / 8 + seed) % 4]);
        }
    }
    return picture;
}

// A page rendered back from the PDF at its resolution is the page drawn in bands: background and
// placeholders exactly, each photo in its place and of its colours.
TEST_F(PdfSheetTest, APageReadBackAtItsResolutionIsThePageDrawnInBands) {
    const QSize sizes[] = {{96, 64}, {64, 96}, {80, 80}, {100, 50}, {40, 100}};
    m_photos.clear();
    for (int i = 0; i < int(std::size(sizes)); ++i) {
        const std::string name = path("squares-" + std::to_string(i) + ".jpg");
        test::WriteTestJpeg(name, Squares(sizes[i].width(), sizes[i].height(), i));
        m_photos.push_back(test::PhotoRecord(name, sizes[i].width(), sizes[i].height()));
    }
    m_parameters.cellWidth = 160;
    m_parameters.cellHeight = 130;
    m_parameters.margin = 7;
    // Text would be drawn by the reader's own font code, and its edges would not match Qt's within
    // one step, so the page has neither captions nor title.
    m_parameters.addCaptions = false;
    m_parameters.addTitle = false;
    m_parameters.backgroundColour = qRgb(30, 60, 90);
    m_parameters.pages.dpi = 72;
    for (const ComposeMode mode : {ComposeMode::Sketch, ComposeMode::Full}) {
        SCOPED_TRACE(mode == ComposeMode::Full ? "full" : "sketch");
        const PagedSheet sheet(m_parameters, m_photos);
        WritePdf(path("sheet.pdf"), sheet, mode);
        // The reader renders at 72 dots per inch, the same as the page's dpi, so one pixel of the
        // page comes back as one pixel. With -singlefile the name is page.png, without a page
        // number.
        Poppler(QStringLiteral("pdftoppm"),
                {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-f"),
                 QStringLiteral("1"), QStringLiteral("-singlefile"), QStringLiteral("-png"),
                 q("sheet.pdf"), q("page")});
        // Both pictures need one format that QPainter can draw on, for the rectangles painted over
        // the photos below.
        QImage read = QImage(q("page.png")).convertToFormat(QImage::Format_RGB32);
        const auto page = sheet.composePage(0, mode);
        QImage drawn = page->drawWhole();
        // The comparisons below read both pictures at the coordinates of one of them, so different
        // sizes must end the test here.
        ASSERT_EQ(read.size(), drawn.size());
        if (mode == ComposeMode::Full) {
            // The reader spreads a photo over the pixels its edges touch, so a photo may come
            // back a pixel larger: its colours are compared on the whole, and the pixel around it
            // is left out. A photo out of place by more shows on the background.
            for (const PlacedCell& cell : page->cells()) {
                const PixelRect& at = *cell.placement.photo;
                const QRect photo(at.left, at.top, at.width(), at.height());
                // The colours are compared before the photo is painted over, since afterwards both
                // areas would be the same magenta.
                EXPECT_LE(MeanColourDifference(read.copy(photo), drawn.copy(photo)), 6.0)
                    << cell.path;
                // The same rectangle in both pictures hides the photo and one pixel around it: a
                // photo of 96 x 64 is covered by 98 x 66.
                for (QImage* image : {&read, &drawn}) {
                    QPainter(image).fillRect(photo.adjusted(-1, -1, 1, 1), Qt::magenta);
                }
            }
        }
        // In a sketch nothing was painted over, so here the placeholders are compared pixel by
        // pixel as well.
        EXPECT_EQ(FirstPixelApart(read, drawn), "");
    }
}

TEST_F(PdfSheetTest, AnInterruptedSaveLeavesNoFileAndKeepsThePreviousOne) {
    const PagedSheet sheet(m_parameters, m_photos);
    ComposeOptions stopOnSecondPage;
    stopOnSecondPage.onProgress = [](int done, int) {
        // The first page has four cells, so the fifth one counted is on the second page, and the
        // write stops when one page is already done.
        if (done > 4) {
            throw std::runtime_error("stopped");
        }
    };
    EXPECT_THROW(WritePdf(path("new.pdf"), sheet, ComposeMode::Full, stopOnSecondPage),
                 std::runtime_error);
    EXPECT_FALSE(QFile::exists(q("new.pdf")));

    // The second write aims at a file that exists. Its bytes must survive, so the new document may
    // not replace it before it is complete.
    test::WriteBytes(path("old.pdf"), "the previous document");
    EXPECT_THROW(WritePdf(path("old.pdf"), sheet, ComposeMode::Full, stopOnSecondPage),
                 std::runtime_error);
    QFile old(q("old.pdf"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the previous document"));
    // The filter finds ".pdf" anywhere in a name, so a leftover such as "old.pdf.tmp" would be
    // counted too. The one file allowed is old.pdf.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).filter(QStringLiteral(".pdf")).size(), 1);
}

TEST_F(PdfSheetTest, AFolderThatCannotTakeTheFileIsAnErrorNamingIt) {
    const PagedSheet sheet(m_parameters, m_photos);
    // A try block is used instead of EXPECT_THROW because the message has to be looked at: it must
    // hold the path that could not be written.
    try {
        WritePdf(path("no-such-folder/sheet.pdf"), sheet, ComposeMode::Sketch);
        ADD_FAILURE() << "no error";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("no-such-folder/sheet.pdf"), std::string::npos)
            << error.what();
    }
}

} // namespace
} // namespace morvel
