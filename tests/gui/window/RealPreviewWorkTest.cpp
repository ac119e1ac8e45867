// The real preview and saving as long work: the progress row, stopping by "Przerwij" or Escape,
// the preview growing band by band, and the full-screen view of a sheet too large to hold.
//
// Whatever the worker reports reaches the GUI thread in the order it was sent, before the work's
// end: a handler of the progress signal sees the window as it is while the sheet is drawn.
#include "MainWindowFixture.h"

#include "gui/fullscreen/FullScreenPreview.h"
#include "gui/fullscreen/PreviewCanvas.h"
#include "gui/longwork/BusyWork.h"
#include "gui/parameters/ParameterPanel.h"
#include "gui/widgets/PreviewArea.h"
#include "gui/widgets/Spinner.h"
#include "index/SheetComposition.h"
#include "index/SheetPreview.h"
#include "picture/JpegCodec.h"
#include "support/PhotoRecords.h"
#include "support/TestPhotos.h"

#include <QApplication>
#include <QDir>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <optional>
#include <ostream>

namespace morvel::test {
namespace {

const QRgb kRed = qRgb(230, 20, 20);

// What the window showed each time the work reported progress.
struct ProgressSeen {
    bool rowShown = false;
    int barValue = 0;
    int barMaximum = 0;
    int done = 0;
    int total = 0;
    QImage preview;
};

class RealPreviewWorkTest : public MainWindowFixture {
protected:
    // Calls onProgress with what the window shows at each progress report, from now on.
    void watchProgress(std::function<void(const ProgressSeen&)> onProgress) {
        QObject::connect(&window->longWork(), &BusyWork::progressed, &m_watching,
                         [this, onProgress = std::move(onProgress)](int done, int total) {
                             ProgressSeen seen;
                             seen.rowShown = control("workProgressRow")->isVisible();
                             seen.barValue = control<QProgressBar>("workProgress")->value();
                             seen.barMaximum = control<QProgressBar>("workProgress")->maximum();
                             seen.done = done;
                             seen.total = total;
                             seen.preview = preview();
                             onProgress(seen);
                         });
    }

    const QImage& preview() const { return control<PreviewArea>("preview")->picture(); }

    QStringList folderEntries() const {
        return QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QObject m_watching;
};

TEST_F(RealPreviewWorkTest, TheProgressRowShowsThePhotosDrawnAndGoesWhenTheWorkEnds) {
    addPhotos(12);
    EXPECT_FALSE(control("workProgressRow")->isVisible());
    std::vector<ProgressSeen> seen;
    watchProgress([&seen](const ProgressSeen& now) { seen.push_back(now); });

    clickOn(control<QPushButton>("showRealPreview"));
    EXPECT_TRUE(control("workProgressRow")->isVisible());
    EXPECT_EQ(control<QProgressBar>("workProgress")->value(), 0);
    EXPECT_TRUE(control<QPushButton>("stopWork")->isVisible());
    EXPECT_EQ(control<QPushButton>("stopWork")->text(), QStringLiteral("Przerwij"));
    waitForWork();

    ASSERT_FALSE(seen.empty());
    int before = 0;
    for (const ProgressSeen& now : seen) {
        EXPECT_TRUE(now.rowShown) << "at " << now.done;
        EXPECT_EQ(now.barValue, now.done);
        EXPECT_EQ(now.barMaximum, 12);
        EXPECT_GT(now.done, before) << "the count rises";
        before = now.done;
    }
    EXPECT_EQ(seen.back().done, 12);
    EXPECT_FALSE(control("workProgressRow")->isVisible());
    EXPECT_TRUE(control<QPushButton>("showRealPreview")->isVisible());
    EXPECT_EQ(preview().size(), QSize(200, 2400));
}

TEST_F(RealPreviewWorkTest, ThePreviewGrowsBandByBandBeforeTheWorkEnds) {
    // Twelve red photos in one column of 200 x 200 cells: a 200 x 2400 sheet, previewed 20 x 250.
    window->setPhotos(writePhotos(12, SolidPicture(120, 90, kRed)));
    const QImage sketch = preview();
    const auto cellCentre = [](int cell) { return QPoint(10, (200 * cell + 100) * 250 / 2400); };
    std::optional<QImage> partial;
    watchProgress([&](const ProgressSeen& now) {
        if (!partial && now.preview != sketch) {
            partial = now.preview;
        }
    });

    clickOn(control<QPushButton>("showRealPreview"));
    waitForWork();

    ASSERT_TRUE(partial.has_value()) << "the preview never changed before the work ended";
    EXPECT_EQ(partial->size(), QSize(20, 250));
    EXPECT_TRUE(IsNearColour(partial->pixel(cellCentre(0)), kRed)) << "the first cell is drawn";
    EXPECT_EQ(partial->pixel(cellCentre(11)), qRgb(0, 0, 0)) << "the last cell is still to come";
    EXPECT_EQ(preview().size(), QSize(200, 2400)) << "the finished sheet, whole";
    EXPECT_TRUE(IsNearColour(preview().pixel(100, 200 * 11 + 100), kRed));
}

// --- Stopping ---------------------------------------------------------------------------------

struct StopCase {
    const char* name;
    bool byEscape; // otherwise by "Przerwij"
    bool saving;   // otherwise the real preview
};

void PrintTo(const StopCase& c, std::ostream* out) {
    *out << c.name;
}

class StopTest : public RealPreviewWorkTest, public ::testing::WithParamInterface<StopCase> {
protected:
    void stop() {
        if (GetParam().byEscape) {
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget()
                                                        : static_cast<QWidget*>(window.get()),
                            Qt::Key_Escape);
        } else {
            clickOn(control<QPushButton>("stopWork"));
        }
    }
};

TEST_P(StopTest, LeavesThePreviousPreviewAndNoFile) {
    addPhotos(40);
    const QImage sketch = preview();
    const QStringList files = folderEntries();
    const QString target = pathOf(QStringLiteral("index.jpg"));
    bool stopAsked = false;
    bool grownWhenStopped = false;
    if (GetParam().saving) {
        dialogs->saveAnswers = {target};
        clickOn(control<QPushButton>("saveSheet"));
        stop(); // at once: the sheet of 40 photos is far from drawn
        stopAsked = true;
    } else {
        // Once the preview has grown, so that the previous one has to come back.
        watchProgress([&](const ProgressSeen& now) {
            if (!stopAsked && now.done >= 2) {
                grownWhenStopped = now.preview != sketch;
                stop();
                stopAsked = true;
            }
        });
        clickOn(control<QPushButton>("showRealPreview"));
    }
    waitForWork();

    ASSERT_TRUE(stopAsked);
    if (!GetParam().saving) {
        EXPECT_TRUE(grownWhenStopped);
    }
    EXPECT_EQ(preview(), sketch) << "the previous preview is shown again";
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(folderEntries(), files) << "no file and no temporary file is left";
    EXPECT_FALSE(control("workProgressRow")->isVisible());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(dialogs->messages.empty()) << "a stop is no error";

    // The next composition runs to its end.
    clickOn(control<QPushButton>("showRealPreview"));
    waitForWork();
    EXPECT_EQ(preview().size(), QSize(200, 8000));
}

INSTANTIATE_TEST_SUITE_P(Ways, StopTest,
                         ::testing::Values(StopCase{"PreviewByStopButton", false, false},
                                           StopCase{"PreviewByEscape", true, false},
                                           StopCase{"SaveByStopButton", false, true},
                                           StopCase{"SaveByEscape", true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Other input during the work ---------------------------------------------------------------

// While the sheet is drawn the tabs can be switched and read; an edit that would compose the
// sketch again is held back until the work has ended.
TEST_F(RealPreviewWorkTest, TabsSwitchDuringTheWorkWhileEditsStayHeld) {
    addPhotos(40);
    auto* tabs = control<QTabWidget>("parameterTabs");
    Spinner* cellWidth = control<Spinner>("cellWidth");
    tabs->setCurrentIndex(ParameterPanel::Cells);
    const int widthBefore = cellWidth->value();
    bool tried = false;
    int tabDuringWork = -1;
    int widthDuringWork = -1;
    watchProgress([&](const ProgressSeen&) {
        if (tried || !window->longWork().isRunning()) {
            return;
        }
        tried = true;
        QTest::keyClick(cellWidth, Qt::Key_Up);
        widthDuringWork = cellWidth->value();
        QTabBar* bar = tabs->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(ParameterPanel::Options).center());
        tabDuringWork = tabs->currentIndex();
    });
    clickOn(control<QPushButton>("showRealPreview"));
    waitForWork();

    ASSERT_TRUE(tried) << "no progress came while the work ran";
    EXPECT_EQ(tabDuringWork, ParameterPanel::Options) << "the tab click took effect at once";
    EXPECT_EQ(widthDuringWork, widthBefore) << "the edit was held back";
    EXPECT_EQ(cellWidth->value(), widthBefore);
    EXPECT_EQ(preview().size(), QSize(200, 8000)) << "the work ran to its end";
}

// A close asked for during a save stops the save as "Przerwij" does, then the window closes.
TEST_F(RealPreviewWorkTest, ClosingTheWindowDuringASaveStopsItAndCloses) {
    addPhotos(40);
    const QStringList files = folderEntries();
    const QString target = pathOf(QStringLiteral("index.jpg"));
    dialogs->saveAnswers = {target};
    clickOn(control<QPushButton>("saveSheet"));
    ASSERT_TRUE(window->longWork().isRunning());

    EXPECT_FALSE(window->close()) << "the window waits for the stopped work";
    EXPECT_TRUE(window->longWork().cancelRequested()) << "the close stopped the work";
    waitForWork();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 10000))
        << "the window did not close after the work";
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_EQ(folderEntries(), files) << "no file and no temporary file is left";
    EXPECT_TRUE(dialogs->messages.empty()) << "a stop is no error";
}

// --- Full screen of a sheet too large to hold --------------------------------------------------

// Runs check on the full-screen preview once it is shown, then closes it.
class FullScreenWatcher : public QObject {
public:
    explicit FullScreenWatcher(std::function<void(FullScreenPreview&)> check)
        : m_check(std::move(check)) {
        qApp->installEventFilter(this);
    }
    ~FullScreenWatcher() override { qApp->removeEventFilter(this); }

    bool seen = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* preview = qobject_cast<FullScreenPreview*>(watched);
        if (event->type() == QEvent::Show && preview != nullptr && !seen) {
            seen = true;
            QTimer::singleShot(0, preview, [this, preview] {
                m_check(*preview);
                preview->close();
            });
        }
        return false;
    }

private:
    std::function<void(FullScreenPreview&)> m_check;
};

// The first pixel where the grabbed viewport differs from the band of sheet rows from top on,
// scrolled left by left, as text; empty when none does.
std::string FirstDifference(const QImage& grabbed, const QImage& band, int left, int top) {
    const int width = std::min(grabbed.width(), band.width() - left);
    for (int y = 0; y < band.height(); ++y) {
        for (int x = 0; x < width; ++x) {
            if (grabbed.pixel(x, y) != band.pixel(left + x, y)) {
                return "sheet pixel (" + std::to_string(left + x) + ", " + std::to_string(top + y) +
                       ")";
            }
        }
    }
    return {};
}

// What the full-screen preview shows at natural size scrolled to a place.
struct NaturalView {
    QImage grabbed;
    QSize canvasSize;
    int bandsDrawn = 0;
};

// Opens the full-screen preview from the window's preview and looks at natural size there.
NaturalView ViewFullScreenAt(MainWindowFixture& fixture, QPoint scrolledTo) {
    NaturalView view;
    FullScreenWatcher watcher([&](FullScreenPreview& shown) {
        Find<QAction>(shown, "fitToScreen")->trigger();
        auto* area = Find<QScrollArea>(shown, "scrollArea");
        area->horizontalScrollBar()->setValue(scrolledTo.x());
        area->verticalScrollBar()->setValue(scrolledTo.y());
        view.grabbed = area->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const auto* canvas = Find<PreviewCanvas>(shown, "canvas");
        view.canvasSize = canvas->size();
        view.bandsDrawn = canvas->bands() != nullptr ? canvas->bands()->bandsDrawn() : -1;
    });
    fixture.clickOn(fixture.control<PreviewArea>("preview"));
    EXPECT_TRUE(watcher.seen);
    return view;
}

TEST_F(RealPreviewWorkTest, FullScreenAtNaturalSizeDrawsTheScrolledToRowsOfAHugeSketch) {
    // 500 photos in one column of 200 x 200 cells with their names: a 200 x 100000 sketch, over
    // the pixels a preview is made from whole.
    std::vector<Photo> entries;
    for (int i = 0; i < 500; ++i) {
        entries.push_back(
            test::PhotoRecord("/nowhere/IMG_" + std::to_string(i) + ".jpg", 400, 300));
    }
    window->setPhotos(entries);
    ASSERT_EQ(preview().size(), QSize(1, 250)) << "the sampled preview";
    const QPoint at(0, 54321);
    const NaturalView view = ViewFullScreenAt(*this, at);

    EXPECT_EQ(view.canvasSize, QSize(200, 100000));
    ASSERT_GE(view.grabbed.height(), 100);
    SheetComposition composition(window->sheetParameters(), entries, ComposeMode::Sketch);
    QImage band(200, view.grabbed.height(), QImage::Format_RGB32);
    composition.drawBand(band, at.y());
    EXPECT_EQ(FirstDifference(view.grabbed, band, at.x(), at.y()), "");
    EXPECT_LE(view.bandsDrawn * 256, 4 * view.grabbed.height()) << "only rows near the view";
}

TEST_F(RealPreviewWorkTest, FullScreenAtNaturalSizeDrawsThePhotosOfARealSheetTooLargeToHold) {
    // One photo in a 10000 x 10000 cell: 400 MB of sheet, over what the real preview holds.
    const std::vector<Photo> entries = addPhotos(1);
    for (const char* side : {"cellWidth", "cellHeight"}) {
        typeInto(control(side), QStringLiteral("10000"));
        pressTab(control(side));
    }
    clickOn(control<QPushButton>("showRealPreview"));
    waitForWork();
    ASSERT_EQ(preview().size(), QSize(250, 250)) << "the sampled preview";
    const QPoint at(4900, 4900); // the photo lies at 4940 .. 5059, 4955 .. 5044

    const NaturalView view = ViewFullScreenAt(*this, at);

    EXPECT_EQ(view.canvasSize, QSize(10000, 10000));
    ASSERT_GE(view.grabbed.height(), 150);
    ASSERT_GE(view.grabbed.width(), 160);
    SheetComposition composition(window->sheetParameters(), entries, ComposeMode::Full);
    QImage band(10000, view.grabbed.height(), QImage::Format_RGB32);
    composition.drawBand(band, at.y());
    EXPECT_NE(band.pixel(at.x() + 100, 100), band.pixel(0, 0)) << "the photo is in view";
    EXPECT_EQ(FirstDifference(view.grabbed, band, at.x(), at.y()), "");
}

// A sheet too large to hold is saved band by band straight into its file, its preview sampled
// from the bands as they pass: the file holds the whole sheet, and the preview shown is the one
// the core samples from the sheet's rows.
TEST_F(RealPreviewWorkTest, ASheetTooLargeToHoldIsSavedInBandsWithItsSampledPreview) {
    // One photo in a 10000 x 10000 cell: 400 MB of sheet, over what the real preview holds.
    const std::vector<Photo> entries = addPhotos(1);
    for (const char* side : {"cellWidth", "cellHeight"}) {
        typeInto(control(side), QStringLiteral("10000"));
        pressTab(control(side));
    }
    dialogs->saveAnswers = {pathOf(QStringLiteral("huge.jpg"))};
    clickOn(control<QPushButton>("saveSheet"));
    waitForWork();

    EXPECT_TRUE(dialogs->messages.empty());
    EXPECT_EQ(ReadJpegSize(bytesOf(QStringLiteral("huge.jpg"))), QSize(10000, 10000));
    ASSERT_EQ(preview().size(), QSize(250, 250)) << "the sampled preview";
    SheetComposition composition(window->sheetParameters(), entries, ComposeMode::Full);
    PreviewSampler sampler(composition.size(), preview().size());
    const QImage sampled = SampledPreview(composition, sampler);
    EXPECT_TRUE(preview().convertToFormat(QImage::Format_RGB32) == sampled)
        << "the preview is the core's sampled preview of the sheet";
    EXPECT_NE(sampled.pixel(125, 125), sampled.pixel(0, 0)) << "the photo is in it";
}

} // namespace
} // namespace morvel::test
