// Pages in the window: the "Strony" tab, the paper's cell size, turning the pages of the preview,
// saving every page (PDF, a picture file a page) and printing through the print dialog.
#include "MainWindowFixture.h"

#include "gui/longwork/BusyWork.h"
#include "gui/parameters/ParameterPanel.h"
#include "gui/widgets/PreviewArea.h"
#include "gui/widgets/Spinner.h"
#include "picture/JpegCodec.h"
#include "support/PhotoRecords.h"
#include "support/TestPhotos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeySequence>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

namespace morvel::test {
namespace {

// The colours are far apart because the photos pass through JPEG, which is lossy: the tests
// compare by nearness and must still tell the pages apart.
const QRgb kRed = qRgb(230, 20, 20);
const QRgb kGreen = qRgb(20, 200, 20);
const QRgb kBlue = qRgb(20, 20, 230);

// A field of what pdfinfo reads from the file ("Pages", "Page size", "Title"); empty when it
// cannot read the file or the field is not there.
QString PdfInfoField(const QString& path, const QString& field) {
    QProcess pdfinfo;
    pdfinfo.start(QStringLiteral("pdfinfo"), {path});
    // This is also false when the program cannot be started, so a missing pdfinfo gives an empty
    // field and not a hang.
    if (!pdfinfo.waitForFinished(30000) || pdfinfo.exitCode() != 0) {
        return {};
    }
    // The multiline option lets ^ and $ match at each line of the output, so "Pages:   3" gives
    // "3" for the field "Pages". The field name is escaped because it is put into a pattern.
    const QRegularExpression line(
        QStringLiteral("^%1:[ \\t]+(.*)$").arg(QRegularExpression::escape(field)),
        QRegularExpression::MultilineOption);
    // Without a match, captured(1) is a null string, which callers see as an empty field.
    return line.match(QString::fromUtf8(pdfinfo.readAllStandardOutput())).captured(1).trimmed();
}

// The page count pdfinfo reads from the file; -1 when it cannot read one.
int PdfPageCount(const QString& path) {
    // Tells a real count from the 0 that toInt also returns for text that is no number.
    bool isNumber = false;
    const int pages = PdfInfoField(path, QStringLiteral("Pages")).toInt(&isNumber);
    return isNumber ? pages : -1;
}

// Adds photos whose colour tells the page they are on, and the steps that turn paging on. The
// tests then read the page from the first cell's colour and from the page label.
class PagesWindowTest : public MainWindowFixture {
protected:
    // Nine photos, four red, four green, one blue: on pages of 2 x 2 cells, the first page red,
    // the second green and the third blue.
    void addColouredPhotos() {
        std::vector<Photo> entries;
        const QRgb colours[] = {kRed, kRed, kRed, kRed, kGreen, kGreen, kGreen, kGreen, kBlue};
        int number = 0;
        for (QRgb colour : colours) {
            // The names are photo0.jpg to photo8.jpg, the same pattern as writePhotos uses, so
            // files from an earlier addPhotos are overwritten. The order of the records decides
            // which page each photo falls on.
            const std::string path = bytesOf(QStringLiteral("photo%1.jpg").arg(number++));
            WriteTestJpeg(path, SolidPicture(100, 100, colour));
            entries.push_back(test::PhotoRecord(path, 100, 100));
        }
        window->setPhotos(entries);
    }

    void showPagesTab() {
        control<QTabWidget>("parameterTabs")->setCurrentIndex(ParameterPanel::Pages);
    }

    // Paging on, then a grid of 2 x 2 cells a page: nine photos make three pages.
    void pageByTwoByTwo() {
        // Paging comes first because without it the grid is bounded by the photo count and the two
        // counts follow each other; set earlier, 2 x 2 would not stay for nine photos. The helper
        // ends on the Cells tab, so a test that needs the paper, paging or print controls shows
        // the Pages tab again.
        showPagesTab();
        clickOn(control<QCheckBox>("paged"));
        control<QTabWidget>("parameterTabs")->setCurrentIndex(ParameterPanel::Cells);
        typeInto(control<Spinner>("columns"), QStringLiteral("2"));
        pressTab(control<Spinner>("columns"));
        typeInto(control<Spinner>("rows"), QStringLiteral("2"));
        pressTab(control<Spinner>("rows"));
    }

    QString pageNumber() const {
        const QLabel* label = control<QLabel>("pageNumber");
        // An empty string stands for a hidden page row, so one comparison checks both the text and
        // the visibility.
        return label->isVisibleTo(window.get()) ? label->text() : QString();
    }

    // The first cell's centre on the page shown: the photo's colour in the real preview.
    QRgb firstCellCentre() const {
        // On a page of 2 x 2 cells the first cell's centre is a quarter of the way across and
        // down. With another grid this point would lie elsewhere in the page.
        const QImage& page = control<PreviewArea>("preview")->picture();
        return page.pixel(page.width() / 4, page.height() / 4);
    }

    bool exists(const char* fileName) const { return QFile::exists(pathOf(fileName)); }
};

TEST_F(PagesWindowTest, TheTabsValuesReachTheParametersAndComeBack) {
    addPhotos(3);
    showPagesTab();
    clickOn(control<QCheckBox>("paged"));
    // The custom paper is chosen before its sides are typed, since those boxes are meant for a
    // custom paper only.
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

    // Starts from a default PageSetup and sets each value that was entered above, so the
    // comparison also catches a field that changed without being asked to.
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
    SheetParameters other = window->sheetParameters();
    // The controls are first put back to the defaults. Otherwise the second setParameters could do
    // nothing and the final comparison would still pass.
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

TEST_F(PagesWindowTest, EveryPaperNameIsShownWholeInABoxThatOverlapsNoOtherControl) {
    addPhotos(3);
    showPagesTab();
    auto* paper = control<QComboBox>("paper");
    // The style computes the text area from this option, so it takes over the box's size, font and
    // state from the widget itself.
    QStyleOptionComboBox option;
    option.initFrom(paper);
    // Where the combo box draws the chosen name, less the pixel it keeps on each side.
    const QRect textArea =
        paper->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, paper)
            .adjusted(1, 0, -1, 0);
    // Each name is measured, not just the chosen one, because the longest may be any of them.
    for (int item = 0; item < paper->count(); ++item) {
        EXPECT_LE(paper->fontMetrics().horizontalAdvance(paper->itemText(item)), textArea.width())
            << paper->itemText(item).toStdString();
    }
    const QWidget* page = paper->parentWidget();
    EXPECT_TRUE(page->rect().contains(paper->geometry()));
    // Only direct children are compared: their geometry is in the same parent's coordinates as the
    // combo box's.
    for (const QWidget* other : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (other != paper) {
            EXPECT_FALSE(other->geometry().intersects(paper->geometry()))
                << other->objectName().toStdString();
        }
    }
}

TEST_F(PagesWindowTest, WithAPaperTheCellBoxesShowItsCellSizeAndCannotBeEdited) {
    addPhotos(6);
    pageByTwoByTwo();
    showPagesTab();
    control<QComboBox>("paper")->setCurrentIndex(static_cast<int>(PaperKind::A4));
    // A4 at 300 DPI within 10 mm margins: 190 x 277 mm are 2244 x 3272 pixels; two columns and
    // two rows, no title band.
    EXPECT_EQ(control<Spinner>("cellWidth")->value(), 1122);
    // 277 mm at 300 DPI are 277 / 25.4 * 300 = 3271.65, rounded to 3272 pixels, and half of that
    // is 1636.
    EXPECT_EQ(control<Spinner>("cellHeight")->value(), 1636);
    EXPECT_FALSE(control<Spinner>("cellWidth")->isEnabled());
    EXPECT_FALSE(control<Spinner>("cellHeight")->isEnabled());
    // The paper fixes the size of the cells but not their number, so the grid stays in the user's
    // hands.
    EXPECT_TRUE(control<Spinner>("columns")->isEnabled());

    // Turned, the area within the margins is 3272 wide and 2244 high, so the cell's two sides
    // change places.
    clickOn(control<QCheckBox>("landscape"));
    EXPECT_EQ(control<Spinner>("cellWidth")->value(), 3272 / 2) << "landscape turns the paper";
    EXPECT_EQ(control<Spinner>("cellHeight")->value(), 2244 / 2);

    control<QComboBox>("paper")->setCurrentIndex(static_cast<int>(PaperKind::SheetSize));
    EXPECT_TRUE(control<Spinner>("cellWidth")->isEnabled()) << "no paper: the user's cell size";
}

TEST_F(PagesWindowTest, WithPagingOnAnIntakeKeepsThePagesGridAndPagingOffGivesOneSheetAgain) {
    addPhotos(3);
    pageByTwoByTwo();
    Spinner* columns = control<Spinner>("columns");
    Spinner* rows = control<Spinner>("rows");
    // A page's grid is not bounded by the photo count, and the other count does not follow.
    typeInto(columns, QStringLiteral("4"));
    pressTab(columns);
    EXPECT_EQ(columns->value(), 4);
    EXPECT_EQ(rows->value(), 2);
    // Nine new photos replace the three. On pages of 4 x 2 = 8 cells they need two pages, which
    // the page label confirms.
    addColouredPhotos();
    EXPECT_EQ(columns->value(), 4) << "the intake kept the page's grid";
    EXPECT_EQ(rows->value(), 2);
    EXPECT_EQ(pageNumber(), QStringLiteral("Strona 1 z 2"));
    showPagesTab();
    clickOn(control<QCheckBox>("paged"));
    // Without pages the single sheet has to hold all nine photos, so the grid of the page gives
    // way to one column of nine rows.
    EXPECT_EQ(columns->value(), 1) << "one sheet again holds every photo";
    EXPECT_EQ(rows->value(), 9);
    EXPECT_EQ(pageNumber(), QString());
}

TEST_F(PagesWindowTest, ThePreviewTurnsThePagesAndShowsEachPagesPhotos) {
    addColouredPhotos();
    EXPECT_EQ(pageNumber(), QString()) << "no page row with paging off";
    pageByTwoByTwo();
    EXPECT_EQ(pageNumber(), QStringLiteral("Strona 1 z 3"));
    // There is no page before the first; the check on the third page below covers the other end.
    EXPECT_FALSE(control<QToolButton>("previousPage")->isEnabled());

    clickOn(control<QPushButton>("showRealPreview"));
    // In the real preview each turn of a page composes that page as long work, so every click is
    // followed by a wait before the colour is read.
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

    // Going back must compose the second page again and not leave the third page's picture in
    // place.
    clickOn(control<QToolButton>("previousPage"));
    waitForWork();
    EXPECT_EQ(pageNumber(), QStringLiteral("Strona 2 z 3"));
    EXPECT_TRUE(IsNearColour(firstCellCentre(), kGreen));
}

// A sheet without pages holds at most 32,767 rows: the photos beyond its cells are left off, which
// is said once for each change that causes it, with "Dziel na strony" as the way to keep them.
TEST_F(PagesWindowTest, PhotosBeyondTheLargestGridAreReportedOncePerChange) {
    // Three more than the 32,767 rows a single column can have, which gives the number of photos
    // left off in the report.
    constexpr int kPhotos = 32770;
    std::vector<Photo> photos;
    photos.reserve(kPhotos);
    for (int i = 0; i < kPhotos; ++i) {
        // No files are written for these records: the sketch gets by with the sizes they hold,
        // which keeps a list this long affordable.
        photos.push_back(test::PhotoRecord("/photos/" + std::to_string(i) + ".jpg", 12, 9));
    }
    // Checks that exactly one report was made and then clears it, so the next step starts with an
    // empty list. An ASSERT inside the lambda leaves only the lambda; the trace tells which step
    // failed.
    const auto expectReport = [this](const char* grid, int held, int leftOff, const char* when) {
        SCOPED_TRACE(when);
        ASSERT_EQ(dialogs->messages.size(), 1u);
        EXPECT_EQ(dialogs->messages[0].icon, MessageIcon::Information);
        EXPECT_EQ(dialogs->messages[0].title, QStringLiteral("Informacja"));
        EXPECT_EQ(dialogs->messages[0].text,
                  QStringLiteral("Indeks %1 mieści %2 z %3 zdjęć; pominiętych zdjęć: %4. "
                                 "Zaznaczone „Dziel na strony” (zakładka „Strony”) zachowuje "
                                 "wszystkie zdjęcia na kolejnych stronach.")
                      .arg(QString::fromUtf8(grid))
                      .arg(held)
                      .arg(kPhotos)
                      .arg(leftOff));
        dialogs->messages.clear();
    };
    Spinner* columns = control<Spinner>("columns");
    Spinner* cellWidth = control<Spinner>("cellWidth");

    window->setPhotos(photos);
    // 32,770 photos less 32,767 rows in one column leave 3 off.
    expectReport("1x32767", 32767, 3, "an intake of more photos than the rows hold");
    // Changes the sheet but not which photos fit, so the report must not come again.
    typeInto(cellWidth, QStringLiteral("150"));
    pressTab(cellWidth);
    EXPECT_TRUE(dialogs->messages.empty()) << "an edit that leaves the same photos off";

    // With two columns 32,770 photos need 16,385 rows, well within the bound. Nothing is left off
    // now, so going back to one column is a new change and is reported again.
    typeInto(columns, QStringLiteral("2"));
    pressTab(columns);
    EXPECT_TRUE(dialogs->messages.empty()) << "two columns hold every photo";
    typeInto(columns, QStringLiteral("1"));
    pressTab(columns);
    expectReport("1x32767", 32767, 3, "back to one column");

    showPagesTab();
    // Switched on and off again: with pages nothing is left off, so the return to one sheet has
    // something to report once more.
    clickOn(control<QCheckBox>("paged"));
    EXPECT_TRUE(dialogs->messages.empty()) << "pages keep every photo";
    clickOn(control<QCheckBox>("paged"));
    ASSERT_EQ(dialogs->messages.size(), 1u) << "paging off leaves photos off again";
    dialogs->messages.clear();

    // The exact bound: one photo for each row, none left off.
    photos.resize(32767);
    window->setPhotos(photos);
    EXPECT_TRUE(dialogs->messages.empty()) << "the largest grid holds 32,767 photos";
}

// The page number is shown whole up to "Strona 999 z 999", in a row that ends at the panel's edge
// and overlaps neither the size label (which stays where it is) nor the arrows.
TEST_F(PagesWindowTest, ThePageNumberIsShownWholeBesideTheSizeLabel) {
    addColouredPhotos();
    pageByTwoByTwo();
    const auto* number = control<QLabel>("pageNumber");
    const auto* sizeLabel = control<QLabel>("sheetSize");
    const QWidget* previous = control<QToolButton>("previousPage");
    const QWidget* next = control<QToolButton>("nextPage");
    // Measured with the label's own font, so the result holds for the font the row is really
    // painted in.
    const QFontMetrics metrics(number->font());
    // The current text comes first, then longer ones that would take many more photos to bring
    // about.
    for (const QString& text :
         {number->text(), QStringLiteral("Strona 13 z 20"), QStringLiteral("Strona 999 z 999")}) {
        EXPECT_LE(metrics.horizontalAdvance(text), number->contentsRect().width())
            << text.toStdString();
    }
    EXPECT_EQ(sizeLabel->pos(), QPoint(0, 0)) << "the size label stays in its place";
    EXPECT_FALSE(sizeLabel->geometry().intersects(previous->geometry()))
        << sizeLabel->text().toStdString();
    EXPECT_FALSE(previous->geometry().intersects(number->geometry()));
    EXPECT_FALSE(number->geometry().intersects(next->geometry()));
    // QRect::right() is the last column inside the rectangle, so one is added to compare it with a
    // width.
    EXPECT_EQ(next->geometry().right() + 1, next->parentWidget()->width())
        << "the row ends at the panel's edge";
    EXPECT_EQ(previous->geometry().top(), number->geometry().top());
}

TEST_F(PagesWindowTest, SavingWritesAPdfOfEveryPageOrAPictureFileAPage) {
    addColouredPhotos();
    pageByTwoByTwo();
    // The answers are taken in order, one for each of the three saves below.
    dialogs->saveAnswers = {pathOf(QStringLiteral("sheet.pdf")),
                            pathOf(QStringLiteral("sheet.jpg")),
                            pathOf(QStringLiteral("sheet.png"))};

    clickOn(control<QPushButton>("saveSheet"));
    waitForWork();
    EXPECT_EQ(PdfPageCount(pathOf(QStringLiteral("sheet.pdf"))), 3);

    clickOn(control<QPushButton>("saveSheet"));
    waitForWork();
    // With several pages the number goes before the extension: sheet.jpg becomes sheet-1.jpg to
    // sheet-3.jpg, and no file gets the plain name.
    EXPECT_FALSE(exists("sheet.jpg")) << "pages are named by their number";
    const std::optional<QSize> first = ReadJpegSize(bytesOf(QStringLiteral("sheet-1.jpg")));
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(*first, control<PreviewArea>("preview")->picture().size());
    // The third page holds a single photo, yet it has the size of a full page.
    EXPECT_EQ(ReadJpegSize(bytesOf(QStringLiteral("sheet-3.jpg"))), first);
    EXPECT_FALSE(exists("sheet-4.jpg"));

    clickOn(control<QPushButton>("saveSheet"));
    waitForWork();
    // The only photo of the third page is the blue one, in the first cell, so the quarter point
    // shows whether the right page went into the right file.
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
    // The answer is the path of the file to print into, so the test needs no real printer.
    dialogs->printAnswers = {pathOf(QStringLiteral("printed.pdf"))};
    clickOn(control<QPushButton>("print"));
    waitForWork();
    EXPECT_EQ(dialogs->printRequests, 1);
    EXPECT_EQ(PdfPageCount(pathOf(QStringLiteral("printed.pdf"))), 3);
    EXPECT_TRUE(dialogs->messages.empty());
    // The printed file is not left readable by its owner only, as its temporary file was: it
    // gets the permissions of a saved sheet.
    dialogs->saveAnswers = {pathOf(QStringLiteral("saved.pdf"))};
    clickOn(control<QPushButton>("saveSheet"));
    waitForWork();
    // A saved file supplies the expected permissions, since those of a new file depend on the
    // settings of the process.
    EXPECT_EQ(QFileInfo(pathOf(QStringLiteral("printed.pdf"))).permissions(),
              QFileInfo(pathOf(QStringLiteral("saved.pdf"))).permissions());
}

TEST_F(PagesWindowTest, ACancelledPrintDialogPrintsNothing) {
    addColouredPhotos();
    showPagesTab();
    const int entries = static_cast<int>(QDir(folder.path()).count());
    // An empty optional plays the user cancelling the print dialog.
    dialogs->printAnswers = {std::nullopt};
    clickOn(control<QPushButton>("print"));
    // Checked at once, without a wait, because the point is that no work was started at all.
    EXPECT_FALSE(window->longWork().isRunning());
    EXPECT_EQ(static_cast<int>(QDir(folder.path()).count()), entries);
}

TEST_F(PagesWindowTest, CtrlPPrintsFromEveryTabAsTheButtonDoes) {
    const auto pressCtrlP = [this] {
        // The keys go to the page of the current tab and not to the print button, so the shortcut
        // has to work wherever the focus is in the panel.
        QTest::keySequence(control<QTabWidget>("parameterTabs")->currentWidget(),
                           QKeySequence::Print);
    };
    pressCtrlP();
    EXPECT_EQ(dialogs->printRequests, 0) << "nothing to print without photos, as the button";

    addColouredPhotos();
    pageByTwoByTwo();
    showPagesTab();
    const QString byButton = pathOf(QStringLiteral("by-button.pdf"));
    const QString byShortcut = pathOf(QStringLiteral("by-shortcut.pdf"));
    // One file is printed through the button first, as the reference for the file that the
    // shortcut prints later.
    dialogs->printAnswers = {byButton};
    clickOn(control<QPushButton>("print"));
    waitForWork();

    auto* tabs = control<QTabWidget>("parameterTabs");
    for (int tab = 0; tab < tabs->count(); ++tab) {
        SCOPED_TRACE(tabs->tabText(tab).toStdString());
        tabs->setCurrentIndex(tab);
        // The count only grows, so each tab is checked against its value just before the key
        // press. The cancelled answer keeps the loop from printing a file for every tab.
        const int requests = dialogs->printRequests;
        dialogs->printAnswers = {std::nullopt};
        pressCtrlP();
        EXPECT_EQ(dialogs->printRequests, requests + 1) << "the print dialog opens";
        EXPECT_FALSE(window->longWork().isRunning()) << "a cancelled dialog prints nothing";
    }

    // The real print starts from a tab other than the one with the print button.
    tabs->setCurrentIndex(ParameterPanel::Cells);
    dialogs->printAnswers = {byShortcut};
    pressCtrlP();
    waitForWork();
    EXPECT_EQ(PdfPageCount(byShortcut), 3);
    // The page count, paper size and job name must be the same by either way; the time of
    // printing, for one, may differ, so the files are not compared byte by byte.
    for (const char* field : {"Pages", "Page size", "Title"}) {
        EXPECT_EQ(PdfInfoField(byShortcut, QString::fromUtf8(field)),
                  PdfInfoField(byButton, QString::fromUtf8(field)))
            << field;
    }
}

TEST_F(PagesWindowTest, ThePrintJobIsNamedAfterTheSavedSheetOrIndeksBeforeAnySave) {
    addColouredPhotos();
    pageByTwoByTwo();
    showPagesTab();
    const QString first = pathOf(QStringLiteral("first-print.pdf"));
    const QString second = pathOf(QStringLiteral("second-print.pdf"));
    // Both print answers are queued at the start; the save comes between the two prints, so only
    // the second can know the sheet's name.
    dialogs->printAnswers = {first, second};
    dialogs->saveAnswers = {pathOf(QStringLiteral("wakacje.2026.jpg"))};

    clickOn(control<QPushButton>("print"));
    waitForWork();
    clickOn(control<QPushButton>("saveSheet"));
    waitForWork();
    clickOn(control<QPushButton>("print"));
    waitForWork();
    // A PDF printer writes the job's name as the document's title.
    EXPECT_EQ(PdfInfoField(first, QStringLiteral("Title")), QStringLiteral("indeks"));
    // Only the last extension is taken off, so the dot within the name stays: "wakacje.2026.jpg"
    // gives "wakacje.2026". The page number in the names of the saved files does not get into the
    // title.
    EXPECT_EQ(PdfInfoField(second, QStringLiteral("Title")), QStringLiteral("wakacje.2026"));
}

// The stop is asked for when the last photo has been drawn, while the last page's file is being
// finished: the pages written before it are taken away too. Pages as pictures, a PDF and a print
// into a PDF file alike.
TEST_F(PagesWindowTest, AStopAtTheLastPhotoOfASaveOrPrintLeavesNoFile) {
    addColouredPhotos();
    pageByTwoByTwo();
    showPagesTab();
    // entryList sorts by name by default, so two equal sets of files give equal strings, and a
    // failure prints the names that are left over.
    const auto files = [this] {
        return QDir(folder.path()).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
    };
    const std::string before = files();
    bool stopAsked = false;
    QObject::connect(&window->longWork(), &BusyWork::progressed, window.get(),
                     [this, &stopAsked](int done, int total) {
                         // The last photo is drawn when done reaches total. The flag keeps a
                         // repeated report of that state from clicking a second time.
                         if (done == total && !stopAsked) {
                             stopAsked = true;
                             clickOn(control<QPushButton>("stopWork"));
                         }
                     });
    struct StoppedWork {
        const char* meaning;
        const char* command;
        const char* file;
    };
    for (const StoppedWork& work :
         {StoppedWork{"pages as JPEG", "saveSheet", "sheet.jpg"},
          StoppedWork{"a PDF", "saveSheet", "sheet.pdf"},
          StoppedWork{"a print into a PDF file", "print", "printed.pdf"}}) {
        SCOPED_TRACE(work.meaning);
        // Cleared for every round, since the connection made above serves all three commands.
        stopAsked = false;
        // Both queues are filled because the command decides which dialog opens; the answer not
        // used is replaced in the next round.
        dialogs->saveAnswers = {pathOf(QString::fromLatin1(work.file))};
        dialogs->printAnswers = {pathOf(QString::fromLatin1(work.file))};
        clickOn(control<QPushButton>(work.command));
        waitForWork();
        // Shows that the stop was really asked for; without it, the comparison of the files would
        // say nothing about stopping.
        ASSERT_TRUE(stopAsked);
        EXPECT_EQ(files(), before) << "no page and no temporary file is left";
        EXPECT_TRUE(dialogs->messages.empty()) << "a stop is no error";
    }
}

// Stopped at once, while the first of 40 photos is being drawn.
TEST_F(PagesWindowTest, AStoppedPrintOrSaveLeavesNoFile) {
    // 40 photos on pages of four make ten pages, so there is still plenty to do when the stop is
    // clicked.
    addPhotos(40);
    pageByTwoByTwo();
    showPagesTab();
    const QStringList before = QDir(folder.path()).entryList(QDir::Files);
    dialogs->printAnswers = {pathOf(QStringLiteral("printed.pdf"))};
    clickOn(control<QPushButton>("print"));
    // The click only starts the work and returns. This check makes sure that the stop below meets
    // work in progress.
    EXPECT_TRUE(window->longWork().isRunning());
    clickOn(control<QPushButton>("stopWork"));
    waitForWork();

    // Two saves, two answers: first a PDF that holds all pages, then bitmaps with a file for each
    // page.
    dialogs->saveAnswers = {pathOf(QStringLiteral("saved.pdf")),
                            pathOf(QStringLiteral("saved.bmp"))};
    for (int save = 0; save < 2; ++save) {
        clickOn(control<QPushButton>("saveSheet"));
        EXPECT_TRUE(window->longWork().isRunning());
        clickOn(control<QPushButton>("stopWork"));
        waitForWork();
    }
    // Compared once at the end, so it covers the stopped print and both stopped saves together.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);
    EXPECT_TRUE(dialogs->messages.empty()) << "a stop is no error";
}

} // namespace
} // namespace morvel::test
