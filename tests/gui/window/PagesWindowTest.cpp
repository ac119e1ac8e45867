// Pages in the window: the "Strony" tab, the paper's cell size, turning the pages of the preview,
// saving every page (PDF, a picture file a page) and printing through the print dialog.
#include "MainWindowFixture.h"

#include "gui/longwork/BusyWork.h"
#include "gui/parameters/ParameterPanel.h"
#include "gui/widgets/PreviewArea.h"
#include "gui/widgets/Spinner.h"
#include "photolist/PhotoEntry.h"
#include "picture/JpegCodec.h"
#include "support/TestPhotos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace morvel::test {
namespace {

const QRgb kRed = qRgb(230, 20, 20);
const QRgb kGreen = qRgb(20, 200, 20);
const QRgb kBlue = qRgb(20, 20, 230);

// The page count pdfinfo reads from the file; -1 when it cannot read one.
int PdfPageCount(const QString& path) {
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    if (!pdfinfo.waitForFinished(30000) || pdfinfo.exitCode() != 0) {
        return -1;
    }
    static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)$"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match =
        pages.match(QString::fromUtf8(pdfinfo.readAllStandardOutput()));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

class PagesWindowTest : public MainWindowFixture {
protected:
    // Nine photos, four red, four green, one blue: on pages of 2 x 2 cells, the first page red,
    // the second green and the third blue.
    void addColouredPhotos() {
        std::vector<std::string> entries;
        const QRgb colours[] = {kRed, kRed, kRed, kRed, kGreen, kGreen, kGreen, kGreen, kBlue};
        int number = 0;
        for (QRgb colour : colours) {
            const std::string path = Bytes(pathOf(QStringLiteral("photo%1.jpg").arg(number++)));
            WriteTestJpeg(path, SolidPicture(100, 100, colour));
            entries.push_back(MakePhotoEntry(path, 100, 100));
        }
        window->setPhotoEntries(entries);
    }

    static std::string Bytes(const QString& path) { return QFile::encodeName(path).toStdString(); }

    void showPagesTab() {
        control<QTabWidget>("parameterTabs")->setCurrentIndex(ParameterPanel::PagesTab);
    }

    // Paging on, then a grid of 2 x 2 cells a page: nine photos make three pages.
    void pageByTwoByTwo() {
        showPagesTab();
        clickOn(control<QCheckBox>("paged"));
        control<QTabWidget>("parameterTabs")->setCurrentIndex(ParameterPanel::CellsTab);
        typeInto(control<Spinner>("columns"), QStringLiteral("2"));
        pressTab(control<Spinner>("columns"));
        typeInto(control<Spinner>("rows"), QStringLiteral("2"));
        pressTab(control<Spinner>("rows"));
    }

    QString pageNumber() const {
        const QLabel* label = control<QLabel>("pageNumber");
        return label->isVisibleTo(window.get()) ? label->text() : QString();
    }

    // The first cell's centre on the page shown: the photo's colour in the real preview.
    QRgb firstCellCentre() const {
        const QImage& page = control<PreviewArea>("preview")->picture();
        return page.pixel(page.width() / 4, page.height() / 4);
    }

    bool exists(const char* fileName) const { return QFile::exists(pathOf(fileName)); }
};

TEST_F(PagesWindowTest, TheTabsValuesReachTheParametersAndComeBack) {
    addPhotos(3);
    showPagesTab();
    clickOn(control<QCheckBox>("paged"));
    control<QComboBox>("paper")->setCurrentIndex(static_cast<int>(PaperKind::Custom));
    typeInto(control<Spinner>("paperWidth"), QStringLiteral("150"));
    pressTab(control<Spinner>("paperWidth"));
    typeInto(control<Spinner>("paperHeight"), QStringLiteral("100"));
    pressTab(control<Spinner>("paperHeight"));
    clickOn(control<QCheckBox>("landscape"));
    typeInto(control<Spinner>("dpi"), QStringLiteral("600"));
    pressTab(control<Spinner>("dpi"));
    typeInto(control<Spinner>("pageMargin"), QStringLiteral("5"));
    pressTab(control<Spinner>("pageMargin"));

    PageSetup expected;
    expected.paged = true;
    expected.paper = PaperKind::Custom;
    expected.paperWidthMm = 150;
    expected.paperHeightMm = 100;
    expected.landscape = true;
    expected.dpi = 600;
    expected.marginMm = 5;
    EXPECT_EQ(window->sheetParameters().pages, expected);

    // Back from the parameters into fresh controls, as a start does from the settings file.
    IndexParameters other = window->sheetParameters();
    other.pages = PageSetup{};
    auto* panel = control<ParameterPanel>("parameterTabs");
    panel->setParameters(other);
    EXPECT_FALSE(control<QCheckBox>("paged")->isChecked());
    EXPECT_FALSE(control<QComboBox>("paper")->isEnabled()) << "paper only with paging on";
    other.pages = expected;
    panel->setParameters(other);
    EXPECT_EQ(window->sheetParameters().pages, expected);
    EXPECT_TRUE(control<Spinner>("paperWidth")->isEnabled()) << "custom sides for a custom paper";
}

TEST_F(PagesWindowTest, WithAPaperTheCellBoxesShowItsCellSizeAndCannotBeEdited) {
    addPhotos(6);
    pageByTwoByTwo();
    showPagesTab();
    control<QComboBox>("paper")->setCurrentIndex(static_cast<int>(PaperKind::A4));
    // A4 at 300 DPI within 10 mm margins: 190 x 277 mm are 2244 x 3272 pixels; two columns and
    // two rows, no title band.
    EXPECT_EQ(control<Spinner>("cellWidth")->value(), 1122);
    EXPECT_EQ(control<Spinner>("cellHeight")->value(), 1636);
    EXPECT_FALSE(control<Spinner>("cellWidth")->isEnabled());
    EXPECT_FALSE(control<Spinner>("cellHeight")->isEnabled());
    EXPECT_TRUE(control<Spinner>("columns")->isEnabled());

    clickOn(control<QCheckBox>("landscape"));
    EXPECT_EQ(control<Spinner>("cellWidth")->value(), 3272 / 2) << "landscape turns the paper";
    EXPECT_EQ(control<Spinner>("cellHeight")->value(), 2244 / 2);

    control<QComboBox>("paper")->setCurrentIndex(static_cast<int>(PaperKind::SheetSize));
    EXPECT_TRUE(control<Spinner>("cellWidth")->isEnabled()) << "no paper: the user's cell size";
}

TEST_F(PagesWindowTest, ThePreviewTurnsThePagesAndShowsEachPagesPhotos) {
    addColouredPhotos();
    EXPECT_EQ(pageNumber(), QString()) << "no page row with paging off";
    pageByTwoByTwo();
    EXPECT_EQ(pageNumber(), QStringLiteral("Strona 1 z 3"));
    EXPECT_FALSE(control<QToolButton>("previousPage")->isEnabled());

    clickOn(control<QPushButton>("showRealPreview"));
    waitForWork();
    EXPECT_TRUE(IsNearColour(firstCellCentre(), kRed));

    clickOn(control<QToolButton>("nextPage"));
    waitForWork();
    EXPECT_EQ(pageNumber(), QStringLiteral("Strona 2 z 3"));
    EXPECT_TRUE(IsNearColour(firstCellCentre(), kGreen)) << "the real preview follows the page";

    clickOn(control<QToolButton>("nextPage"));
    waitForWork();
    EXPECT_EQ(pageNumber(), QStringLiteral("Strona 3 z 3"));
    EXPECT_TRUE(IsNearColour(firstCellCentre(), kBlue));
    EXPECT_FALSE(control<QToolButton>("nextPage")->isEnabled());

    clickOn(control<QToolButton>("previousPage"));
    waitForWork();
    EXPECT_EQ(pageNumber(), QStringLiteral("Strona 2 z 3"));
    EXPECT_TRUE(IsNearColour(firstCellCentre(), kGreen));
}

TEST_F(PagesWindowTest, SavingWritesAPdfOfEveryPageOrAPictureFileAPage) {
    addColouredPhotos();
    pageByTwoByTwo();
    dialogs->saveAnswers = {pathOf(QStringLiteral("sheet.pdf")),
                            pathOf(QStringLiteral("sheet.jpg")),
                            pathOf(QStringLiteral("sheet.png"))};

    clickOn(control<QPushButton>("saveSheet"));
    waitForWork();
    EXPECT_EQ(PdfPageCount(pathOf(QStringLiteral("sheet.pdf"))), 3);

    clickOn(control<QPushButton>("saveSheet"));
    waitForWork();
    EXPECT_FALSE(exists("sheet.jpg")) << "pages are named by their number";
    const std::optional<QSize> first = ReadJpegSize(Bytes(pathOf(QStringLiteral("sheet-1.jpg"))));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, control<PreviewArea>("preview")->picture().size());
    EXPECT_EQ(ReadJpegSize(Bytes(pathOf(QStringLiteral("sheet-3.jpg")))), first);
    EXPECT_FALSE(exists("sheet-4.jpg"));

    clickOn(control<QPushButton>("saveSheet"));
    waitForWork();
    const QImage thirdPage(pathOf(QStringLiteral("sheet-3.png")));
    ASSERT_FALSE(thirdPage.isNull()) << "the extension chose PNG";
    EXPECT_TRUE(
        IsNearColour(thirdPage.pixel(thirdPage.width() / 4, thirdPage.height() / 4), kBlue));
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(PagesWindowTest, PrintingToAPdfPrinterGivesEveryPage) {
    addColouredPhotos();
    pageByTwoByTwo();
    showPagesTab();
    dialogs->printAnswers = {pathOf(QStringLiteral("printed.pdf"))};
    clickOn(control<QPushButton>("print"));
    waitForWork();
    EXPECT_EQ(dialogs->printRequests, 1);
    EXPECT_EQ(PdfPageCount(pathOf(QStringLiteral("printed.pdf"))), 3);
    EXPECT_TRUE(dialogs->messages.empty());
}

TEST_F(PagesWindowTest, ACancelledPrintDialogPrintsNothing) {
    addColouredPhotos();
    showPagesTab();
    const int entries = static_cast<int>(QDir(folder.path()).count());
    dialogs->printAnswers = {std::nullopt};
    clickOn(control<QPushButton>("print"));
    EXPECT_FALSE(window->longWork().isRunning());
    EXPECT_EQ(static_cast<int>(QDir(folder.path()).count()), entries);
}

// Stopped at once, while the first of 40 photos is being drawn.
TEST_F(PagesWindowTest, AStoppedPrintOrSaveLeavesNoFile) {
    addPhotos(40);
    pageByTwoByTwo();
    showPagesTab();
    const QStringList before = QDir(folder.path()).entryList(QDir::Files);
    dialogs->printAnswers = {pathOf(QStringLiteral("printed.pdf"))};
    clickOn(control<QPushButton>("print"));
    EXPECT_TRUE(window->longWork().isRunning());
    clickOn(control<QPushButton>("stopWork"));
    waitForWork();

    dialogs->saveAnswers = {pathOf(QStringLiteral("saved.pdf")),
                            pathOf(QStringLiteral("saved.bmp"))};
    for (int save = 0; save < 2; ++save) {
        clickOn(control<QPushButton>("saveSheet"));
        EXPECT_TRUE(window->longWork().isRunning());
        clickOn(control<QPushButton>("stopWork"));
        waitForWork();
    }
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);
    EXPECT_TRUE(dialogs->messages.empty()) << "a stop is no error";
}

} // namespace
} // namespace morvel::test
