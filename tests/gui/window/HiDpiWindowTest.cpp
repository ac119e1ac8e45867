// The window at twice as many device pixels as logical ones (QT_SCALE_FACTOR=2): twice as large,
// its preview drawn at device pixels. Run only in that setting (the hidpi_window_tests entry).
#include "MainWindowFixture.h"

#include "gui/preview/LiveSketch.h"
#include "gui/preview/PreviewPanel.h"
#include "gui/widgets/PreviewArea.h"
#include "index/SheetPreview.h"
#include "support/TestPhotos.h"

#include <QCheckBox>
#include <QTest>

namespace morvel::test {
namespace {

class HiDpiWindowTest : public MainWindowFixture {};

TEST_F(HiDpiWindowTest, WindowIsTwiceAsLarge) {
    ASSERT_EQ(window->devicePixelRatioF(), 2.0);
    EXPECT_EQ(window->size(), QSize(MainWindow::kClientWidth, MainWindow::kClientHeight));
    const QPixmap grabbed = window->grab();
    EXPECT_EQ(grabbed.size(), 2 * QSize(MainWindow::kClientWidth, MainWindow::kClientHeight));
    auto* box = control<QCheckBox>("photosInSketch");
    EXPECT_LE(box->sizeHint().width(), box->width()) << "its caption is not clipped";
}

// A sheet of 200 x 800 fits a 500 x 500 device-pixel preview at 125 x 500: drawn at logical
// pixels it would take 62 of them, 124 device pixels.
TEST_F(HiDpiWindowTest, SketchIsDrawnAtDevicePixels) {
    window->setPhotos(writePhotos(4, SolidPicture(120, 90, qRgb(230, 20, 20))));
    auto* preview = control<PreviewArea>("preview");
    EXPECT_EQ(preview->grab().size(), QSize(500, 500));
    EXPECT_EQ(preview->shownPixels(), QSize(125, 500));
    EXPECT_EQ(preview->shownRect().height(), 250);
}

TEST_F(HiDpiWindowTest, PhotosAreFilledInAtDevicePixels) {
    window->setPhotos(writePhotos(4, SolidPicture(120, 90, qRgb(230, 20, 20))));
    control<QCheckBox>("photosInSketch")->click();
    LiveSketch& live = window->findChild<PreviewPanel*>()->liveSketch();
    ASSERT_TRUE(QTest::qWaitFor([&live] { return live.finishedFills() == 1; }, 30000));
    const QImage& filled = control<PreviewArea>("preview")->picture();
    EXPECT_EQ(filled.size(), FitSize({200, 800}, {500, 500}));
    EXPECT_EQ(control<PreviewArea>("preview")->shownPixels(), filled.size());
}

} // namespace
} // namespace morvel::test
