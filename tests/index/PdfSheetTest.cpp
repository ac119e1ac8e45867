// PDF documents of paged sheets, read back with poppler's pdfinfo, pdftotext and pdfimages.
#include "index/PdfSheet.h"
#include "index/PageFlow.h"
#include "photolist/PhotoEntry.h"
#include "support/TestPhotos.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace morvel {
namespace {

// The standard output of a poppler tool run on the file.
QString Poppler(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << tool.toStdString();
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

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
    for (const QString& line : lines.mid(2)) {
        const QStringList fields = line.simplified().split(QLatin1Char(' '));
        if (fields.size() > 8 && fields[2] == QStringLiteral("image")) {
            images.push_back(
                {fields[0].toInt(), QSize(fields[3].toInt(), fields[4].toInt()), fields[8]});
        }
    }
    return images;
}

QString InfoField(const QString& info, const QString& field) {
    const QRegularExpression line(QStringLiteral("^%1:\\s*(.*)$").arg(field),
                                  QRegularExpression::MultilineOption);
    return line.match(info).captured(1).trimmed();
}

class PdfSheetTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        const QSize sizes[] = {{300, 200}, {120, 160}, {64, 64}, {400, 100}, {90, 300}};
        for (int i = 0; i < int(std::size(sizes)); ++i) {
            const std::string name = path("zdjęcie-" + std::to_string(i) + ".jpg");
            test::WriteTestJpeg(
                name, test::MakePattern(sizes[i].width(), sizes[i].height(), unsigned(i + 1)));
            m_photos.push_back(MakePhotoEntry(name, sizes[i].width(), sizes[i].height()));
        }
        m_parameters.columns = 2;
        m_parameters.rows = 2;
        m_parameters.addInfo = true;
        m_parameters.infoName = true;
        m_parameters.infoDimensions = true;
        m_parameters.addTitle = true;
        m_parameters.titleText = QStringLiteral("Wycieczka, strona %p z %n");
        m_parameters.pages.paged = true;
    }

    std::string path(const std::string& name) const {
        return (m_dir.path() + "/").toStdString() + name;
    }
    QString q(const std::string& name) const { return QString::fromStdString(path(name)); }

    QTemporaryDir m_dir;
    std::vector<std::string> m_photos;
    IndexParameters m_parameters;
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
    EXPECT_TRUE(
        InfoField(info, QStringLiteral("Page size")).startsWith(QStringLiteral("842 x 595")))
        << info.toStdString();

    const std::vector<EmbeddedImage> images = ImagesOf(q("sheet.pdf"));
    ASSERT_EQ(images.size(), m_photos.size());
    for (size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(images[i].page, i < 4 ? 1 : 2);
        EXPECT_EQ(images[i].encoding, QStringLiteral("jpeg"));
        const auto page = sheet.composePage(i < 4 ? 0 : 1, ComposeMode::Sketch);
        const PixelRect drawn = *page->cells()[i % 4].placement.photo;
        EXPECT_EQ(images[i].size, QSize(drawn.width(), drawn.height())); // its drawn size
    }

    const QString text =
        Poppler(QStringLiteral("pdftotext"), {q("sheet.pdf"), QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Wycieczka, strona 1 z 2"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Wycieczka, strona 2 z 2"))) << text.toStdString();
    for (int i = 0; i < int(m_photos.size()); ++i) {
        EXPECT_TRUE(text.contains(QStringLiteral("zdjęcie-%1.jpg").arg(i))) << i;
    }
    EXPECT_TRUE(text.contains(QStringLiteral("[400]x[100]")));
}

TEST_F(PdfSheetTest, WithoutPaperEachPageIsTheSheetsPixelSizeAtTheResolution) {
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

TEST_F(PdfSheetTest, AnInterruptedSaveLeavesNoFileAndKeepsThePreviousOne) {
    const PagedSheet sheet(m_parameters, m_photos);
    ComposeOptions stopOnSecondPage;
    stopOnSecondPage.onProgress = [](int done, int) {
        if (done > 4) {
            throw std::runtime_error("stopped");
        }
    };
    EXPECT_THROW(WritePdf(path("new.pdf"), sheet, ComposeMode::Full, stopOnSecondPage),
                 std::runtime_error);
    EXPECT_FALSE(QFile::exists(q("new.pdf")));

    test::WriteBytes(path("old.pdf"), "the previous document");
    EXPECT_THROW(WritePdf(path("old.pdf"), sheet, ComposeMode::Full, stopOnSecondPage),
                 std::runtime_error);
    QFile old(q("old.pdf"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("the previous document"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).filter(QStringLiteral(".pdf")).size(), 1);
}

TEST_F(PdfSheetTest, AFolderThatCannotTakeTheFileIsAnErrorNamingIt) {
    const PagedSheet sheet(m_parameters, m_photos);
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
