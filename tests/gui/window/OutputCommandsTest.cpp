// The composition frame and the two output commands: the real preview, saving, the size label,
// the preview's scaling and what an error leaves behind.
#include "MainWindowFixture.h"

#include "gui/about/AboutBox.h"
#include "gui/fullscreen/FullScreenPreview.h"
#include "gui/longwork/BusyWork.h"
#include "gui/parameters/ParameterPanel.h"
#include "gui/widgets/PreviewArea.h"
#include "gui/widgets/Spinner.h"
#include "index/Composer.h"
#include "picture/JpegCodec.h"
#include "support/TestPhotos.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

namespace morvel::test {
namespace {

const QRgb kRed = qRgb(230, 20, 20);

// The size between the brackets of the size label.
QSize LabelSize(const QString& label) {
    // Matches only at the end of the label: "Wymiary Indeksu : [400]x[400]" gives 400 x 400. A
    // label without the brackets gives an invalid QSize, which equals no real sheet size.
    static const QRegularExpression brackets(QStringLiteral("\\[(\\d+)\\]x\\[(\\d+)\\]$"));
    const QRegularExpressionMatch match = brackets.match(label);
    return match.hasMatch() ? QSize(match.captured(1).toInt(), match.captured(2).toInt()) : QSize();
}

std::string Bytes(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Adds to the window fixture what the output tests compare before and after a command: the colour
// at the preview's centre and the number of entries in the output folder.
class OutputCommandsTest : public MainWindowFixture {
protected:
    // One red 100 x 100 photo: white in the sketch, red in the real preview, at the sheet's
    // centre either way.
    void addRedPhoto() { window->setPhotos(writePhotos(1, SolidPicture(100, 100, kRed))); }

    QRgb previewCentre() const {
        const QImage& sheet = control<PreviewArea>("preview")->picture();
        return sheet.pixel(sheet.width() / 2, sheet.height() / 2);
    }

    // QDir::count() includes "." and "..", hence the two taken off.
    int filesInFolder() const { return static_cast<int>(QDir(folder.path()).count()) - 2; }
};

TEST_F(OutputCommandsTest, TheRealPreviewShowsThePhotosAndWritesNothing) {
    addRedPhoto();
    EXPECT_EQ(previewCentre(), qRgb(255, 255, 255)) << "the sketch shows a placeholder";
    // Counted after the photo has been written, so any further entry would come from the preview.
    const int files = filesInFolder();

    clickOn(control<QPushButton>("showRealPreview"));
    waitForWork();
    EXPECT_TRUE(IsNearColour(previewCentre(), kRed));
    EXPECT_EQ(filesInFolder(), files);
    // No override cursor may remain once the work has ended, or the whole application would keep
    // showing it.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Composes the same parameters and photos by a direct call, so the picture that came through
    // the window's long work has an independent one to match.
    const QImage synchronous =
        morvel::ComposeSheet(window->sheetParameters(), window->photoList(), ComposeMode::Full);
    EXPECT_EQ(FirstDifference(synchronous, control<PreviewArea>("preview")->picture()), "");
}

TEST_F(OutputCommandsTest, TheRealPreviewDrawsTheBackgroundPicture) {
    addRedPhoto();
    const std::string background = Bytes(pathOf(QStringLiteral("background.jpg")));
    WriteTestJpeg(background, SolidPicture(40, 40, qRgb(20, 200, 40)));
    // The background controls are on their own tab, which has to be the current one before clicks
    // are sent to them.
    control<QTabWidget>("parameterTabs")->setCurrentIndex(ParameterPanel::Background);
    clickOn(control<QCheckBox>("useBackgroundPicture"));
    // The answer is queued before the click, because the click itself opens the dialog and takes
    // it.
    dialogs->openAnswers = {{QFile::decodeName(QByteArray::fromStdString(background))}};
    clickOn(control<QPushButton>("chooseBackgroundPicture"));
    // The photo does not cover the corner pixel, so that pixel tells whether a background was
    // drawn: black in the sketch, green in the real preview below.
    EXPECT_EQ(control<PreviewArea>("preview")->picture().pixel(0, 0), kBlack)
        << "the sketch has no background";

    clickOn(control<QPushButton>("showRealPreview"));
    waitForWork();
    EXPECT_TRUE(
        IsNearColour(control<PreviewArea>("preview")->picture().pixel(0, 0), qRgb(20, 200, 40)));
}

class SaveTest : public OutputCommandsTest, public ::testing::WithParamInterface<int> {};

// Three photos in two columns need two rows, and with the default cells of 200 x 200 that makes
// 400 x 400. The label, the saved file and this number must agree.
TEST_P(SaveTest, TheSavedFileHasTheSizeTheLabelShowsAndGetsTheDefaultExtension) {
    addPhotos(3);
    typeInto(control<Spinner>("columns"), QStringLiteral("2"));
    pressTab(control<Spinner>("columns"));
    typeInto(control<Spinner>("jpegQuality"), QString::number(GetParam()));
    // The answer has no extension, so the file must appear as index.jpg, and nothing may be left
    // under the bare name.
    dialogs->saveAnswers = {pathOf(QStringLiteral("index"))};

    clickOn(control<QPushButton>("saveSheet"));
    waitForWork();
    ASSERT_EQ(dialogs->saveRequests.size(), 1u);
    EXPECT_EQ(dialogs->saveRequests[0].defaultExtension, QStringLiteral("jpg"));
    EXPECT_EQ(dialogs->saveRequests[0].filter,
              QStringLiteral("JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|"
                             "PDF (*.pdf)|*.pdf|PNG (*.png)|*.png|Bitmaps (*.bmp)|*.bmp"));
    EXPECT_EQ(control<QLabel>("sheetSize")->text(),
              QStringLiteral("Wymiary Indeksu : [400]x[400]"));
    const std::optional<QSize> saved = ReadJpegSize(Bytes(pathOf(QStringLiteral("index.jpg"))));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ(*saved, LabelSize(control<QLabel>("sheetSize")->text()));
    EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("index"))));
}

// Runs the test at a very low, a high and the highest JPEG quality: the quality may change the
// file's contents but not its size in pixels.
INSTANTIATE_TEST_SUITE_P(Qualities, SaveTest, ::testing::Values(1, 90, 100));

TEST_F(OutputCommandsTest, SavingReplacesAnExistingFileWithoutAQuestion) {
    addPhotos(1);
    const QString target = pathOf(QStringLiteral("old.jpeg"));
    // The old contents are not a JPEG, so a size can be read afterwards only if the save has
    // replaced them. One photo in a default cell gives 200 x 200.
    WriteBytes(Bytes(target), "not a picture");
    dialogs->saveAnswers = {target};
    clickOn(control<QPushButton>("saveSheet"));
    waitForWork();
    EXPECT_EQ(ReadJpegSize(Bytes(target)), std::optional<QSize>(QSize(200, 200)));
}

TEST_F(OutputCommandsTest, ACancelledSaveComposesNothing) {
    addPhotos(1);
    const int files = filesInFolder();
    // A null string plays the user cancelling the dialog.
    dialogs->saveAnswers = {QString()};
    // There is no waitForWork here: the check that follows must see that no work was started, not
    // that it has ended.
    EXPECT_FALSE(recomposes([&] { clickOn(control<QPushButton>("saveSheet")); }));
    EXPECT_FALSE(window->longWork().isRunning());
    EXPECT_EQ(filesInFolder(), files);
}

TEST_F(OutputCommandsTest, AFailedSaveIsReportedWithTheNewSheetInThePreview) {
    addRedPhoto();
    // The folder in this path is not created, so the sheet can be composed but its file cannot be
    // written.
    const QString target = pathOf(QStringLiteral("missing-folder/index.jpg"));
    dialogs->saveAnswers = {target};
    // Setting the value from the program recomposes nothing. The 300 reaches the size label only
    // through the composition that the save runs, which is how the test knows that the new sheet
    // was composed.
    control<Spinner>("cellWidth")->setValue(300);

    clickOn(control<QPushButton>("saveSheet"));
    waitForWork();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(dialogs->messages[0].title, QStringLiteral("Morvel"));
    EXPECT_FALSE(dialogs->messages[0].text.isEmpty());
    // The message was expected, so it is cleared before TearDown would count it as a failure.
    dialogs->messages.clear();
    EXPECT_TRUE(IsNearColour(previewCentre(), kRed)) << "the preview shows the full sheet";
    EXPECT_EQ(control<QLabel>("sheetSize")->text(),
              QStringLiteral("Wymiary Indeksu : [300]x[200]"));
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(OutputCommandsTest, AFailedCompositionKeepsThePreviewAndTheNextOneWorks) {
    const std::vector<Photo> entries = addPhotos(2);
    const QImage before = control<PreviewArea>("preview")->picture();
    // Only the file goes; its record stays in the window's list. The sketch can do without the
    // file, but the full composition has to read it and fails.
    ASSERT_TRUE(QFile::remove(pathOf(QStringLiteral("photo1.jpg"))));
    control<Spinner>("cellWidth")->setValue(300);

    clickOn(control<QPushButton>("showRealPreview"));
    waitForWork();
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_TRUE(dialogs->messages[0].text.contains(QStringLiteral("photo1.jpg")))
        << dialogs->messages[0].text.toStdString();
    dialogs->messages.clear();
    // The label below already gives the new size, 300 wide and two rows of 200 high, while the
    // picture must still be the one from before the failure.
    EXPECT_EQ(control<PreviewArea>("preview")->picture(), before)
        << "an unfinished sheet is never shown";
    EXPECT_EQ(control<QLabel>("sheetSize")->text(),
              QStringLiteral("Wymiary Indeksu : [300]x[400]"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    control<Spinner>("cellHeight")->setFocus(Qt::MouseFocusReason);
    // One step up makes the cells 201 high, and two rows of them 402. The key press counts as a
    // user's edit and composes a sketch, which shows that the failed work has left the window
    // usable.
    QTest::keyClick(control<Spinner>("cellHeight"), Qt::Key_Up);
    EXPECT_EQ(control<QLabel>("sheetSize")->text(),
              QStringLiteral("Wymiary Indeksu : [300]x[402]"));
    EXPECT_EQ(control<PreviewArea>("preview")->picture().size(), QSize(300, 402));
}

// --- The preview's scaling --------------------------------------------------------------------

struct ScalingCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    // The cell sides are kept as text because the test types them into the boxes.
    const char* cellWidth;
    const char* cellHeight;
    QRect shown; // inside the 250 x 250 preview
};

class PreviewScalingTest : public MainWindowFixture,
                           public ::testing::WithParamInterface<ScalingCase> {};

// With one photo the sheet is a single cell, so the typed cell size is the sheet's size.
TEST_P(PreviewScalingTest, ShrinksLargeSheetsAndCentresEverySheet) {
    addPhotos(1);
    typeInto(control<Spinner>("cellWidth"), QString::fromUtf8(GetParam().cellWidth));
    typeInto(control<Spinner>("cellHeight"), QString::fromUtf8(GetParam().cellHeight));
    pressTab(control<Spinner>("cellHeight"));
    const QRect shown = GetParam().shown;
    EXPECT_EQ(control<PreviewArea>("preview")->shownRect(), shown);

    // The sheet's corner is black; the frame's square around it is RGB(24, 24, 24).
    const QPoint previewOrigin = control<PreviewArea>("preview")->mapTo(window.get(), QPoint());
    const QImage painted = window->grab().toImage();
    EXPECT_EQ(painted.pixel(previewOrigin + shown.topLeft()), qRgb(0, 0, 0));
    // QRect::bottomRight() is the last pixel inside the rectangle, so this still belongs to the
    // sheet.
    EXPECT_EQ(painted.pixel(previewOrigin + shown.bottomRight()), qRgb(0, 0, 0));
    // When the sheet touches the preview's edge there is no frame on that side, and the pixel
    // beyond it would lie outside the preview.
    if (shown.top() > 0) {
        EXPECT_EQ(painted.pixel(previewOrigin + shown.topLeft() - QPoint(0, 1)), qRgb(24, 24, 24));
    }
    if (shown.left() > 0) {
        EXPECT_EQ(painted.pixel(previewOrigin + shown.topLeft() - QPoint(1, 0)), qRgb(24, 24, 24));
    }
}

// Sheets larger than 250 on a side shrink by one factor for both sides: 1000 x 100 becomes 250 x
// 25 with its top at (250 - 25) / 2 = 112, rounded down. 251 x 250 becomes 250 x 249. Smaller
// sheets keep their size, so 30 x 200 starts at (110, 25).
INSTANTIATE_TEST_SUITE_P(Sheets, PreviewScalingTest,
                         ::testing::Values(ScalingCase{"Wide", "1000", "100", {0, 112, 250, 25}},
                                           ScalingCase{"Tall", "100", "1000", {112, 0, 25, 250}},
                                           ScalingCase{"Small", "200", "150", {25, 50, 200, 150}},
                                           ScalingCase{"Exact", "250", "250", {0, 0, 250, 250}},
                                           ScalingCase{
                                               "OneTooWide", "251", "250", {0, 0, 250, 249}},
                                           ScalingCase{"Narrow", "30", "200", {110, 25, 30, 200}}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The secondary windows --------------------------------------------------------------------

// Closes every modal window as soon as it is shown, and remembers the class of the first one (the
// window itself is gone once the click returns).
class ModalCloser : public QObject {
public:
    // A filter on the application sees the events of all its widgets, so the closer needs no
    // pointer to a window that does not exist yet. It has to be created before the click, which
    // does not return while the modal window is open.
    ModalCloser() { qApp->installEventFilter(this); }
    ~ModalCloser() override { qApp->removeEventFilter(this); }

    // Points to the class's static meta-object, which outlives the window; null means that no
    // modal window was shown.
    const QMetaObject* opened = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        // Child widgets receive show events too, so only modal top-level windows are taken.
        if (event->type() == QEvent::Show && widget && widget->isWindow() && widget->isModal()) {
            if (!opened) {
                opened = widget->metaObject();
            }
            // The close waits for the next turn of the event loop, when the show event has been
            // handled. With the widget as its context, the call is dropped if the widget is
            // destroyed first.
            QTimer::singleShot(0, widget, &QWidget::close);
        }
        // The event is only watched, so it goes on to its receiver.
        return false;
    }
};

TEST_F(OutputCommandsTest, ThePreviewOpensFullScreenOnlyWithPhotos) {
    ModalCloser closer;
    // The list is still empty, so this click must open nothing; the same click after addPhotos is
    // the contrast.
    clickOn(control<PreviewArea>("preview"));
    EXPECT_EQ(closer.opened, nullptr);
    addPhotos(1);
    clickOn(control<PreviewArea>("preview"));
    EXPECT_EQ(closer.opened, &FullScreenPreview::staticMetaObject);
}

TEST_F(OutputCommandsTest, TheAboutButtonOpensTheAboutBox) {
    ModalCloser closer;
    clickOn(control<QPushButton>("showAbout"));
    EXPECT_EQ(closer.opened, &AboutBox::staticMetaObject);
}

} // namespace
} // namespace morvel::test
