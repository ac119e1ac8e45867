/*
 * Tests the borderless preview window, from the arithmetic that places a picture to modal showing.
 * A scroll area holds a canvas that either fits the picture to the view or shows it at natural
 * size, and the menu's one action switches between the two. Most tests open the window through a
 * shared fixture, act on it with real window events and compare the grabbed viewport pixel by
 * pixel with a known picture. Layout and painting finish in the event loop, so the tests wait for
 * a state before they measure it. The largest sheets are drawn row by row on demand.
 */
#include "gui/fullscreen/FullScreenPreview.h"
#include "gui/fullscreen/PreviewCanvas.h"
#include "gui/support/FindControl.h"
#include "gui/widgets/PreviewCanvasFit.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <exception>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace morvel {
namespace {

using test::Find;

// An upper bound, not a delay: qWaitFor returns as soon as its condition holds, so a passing run
// does not spend this time.
constexpr int kWaitMs = 5000;
// qRgb sets alpha to 255, as do the pixels read from a grabbed image, so the two can be compared
// directly.
const QRgb kGround = qRgb(25, 25, 25);

// ---------------------------------------------------------------------------------------------
// Where a picture lands when it is fitted into an area.

struct FitCase {
    std::string name;
    QSize picture;
    QSize area;
    // Left, top, width and height, in that order, within the area.
    QRect expected;
};

// GoogleTest finds this by the argument's namespace and prints the case's name on failure; without
// it the message would show the raw bytes of the struct.
void PrintTo(const FitCase& c, std::ostream* out) {
    *out << c.name;
}

class FitPictureRectTest : public ::testing::TestWithParam<FitCase> {};

// Divisions truncate. A picture of 201 x 101 in 800 x 600 leaves margins of 599 and 499, whose
// halves become 299 and 249, so an odd pixel goes to the right and the bottom.
TEST_P(FitPictureRectTest, PlacesThePicture) {
    const FitCase& c = GetParam();
    EXPECT_EQ(FitPictureRect(c.picture, c.area), c.expected);
}

// A side that is too long is cut to the area and the other follows: 1000 x 100 in 796 x 596 gives
// 796 wide, 79.6 high, cut to 79, and a top of (596 - 79) / 2 = 258. If the second side is still
// too long, that one decides: 1000 x 900 in 1200 x 600 gives 666 x 600. A side that would truncate
// to 0 is raised to 1, so 200 x 4000000 keeps one column. Sides of 60000 x 40000 multiply to
// 2,400,000,000, more than a 32-bit int holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitPictureRectTest,
    ::testing::Values(
        FitCase{"SmallerKeepsNaturalSizeCentred", {200, 100}, {800, 600}, {300, 250, 200, 100}},
        FitCase{"OddMarginsTruncate", {201, 101}, {800, 600}, {299, 249, 201, 101}},
        FitCase{"SameSizeFillsTheArea", {800, 600}, {800, 600}, {0, 0, 800, 600}},
        FitCase{"WideShrinksToTheWidthHeightTruncated", {1000, 100}, {796, 596}, {0, 258, 796, 79}},
        FitCase{"WiderOnlyShrinksToTheWidth", {900, 100}, {800, 600}, {0, 256, 800, 88}},
        FitCase{"WideButHeightOverflowsShrinksToTheHeight",
                {1000, 900},
                {1200, 600},
                {267, 0, 666, 600}},
        FitCase{"TallShrinksToTheHeight", {2000, 30000}, {796, 596}, {378, 0, 39, 596}},
        FitCase{"TallerOnlyShrinksToTheHeight", {300, 700}, {800, 600}, {271, 0, 257, 600}},
        FitCase{
            "TallButWidthOverflowsShrinksToTheWidth", {500, 600}, {400, 1000}, {0, 260, 400, 480}},
        FitCase{"SquareInLandscapeArea", {1000, 1000}, {800, 600}, {100, 0, 600, 600}},
        FitCase{"SquareInPortraitArea", {1000, 1000}, {600, 800}, {0, 100, 600, 600}},
        FitCase{"HugeSidesDoNotOverflow", {60000, 40000}, {1920, 1080}, {150, 0, 1620, 1080}},
        FitCase{"NoPictureIsAnEmptyRectInTheMiddle", {0, 0}, {800, 600}, {400, 300, 0, 0}},
        // A sheet of one narrow column and thousands of rows: shown as a line, as the window's
        // sampled preview of it is, not as nothing.
        FitCase{"AThreadKeepsOneColumn", {200, 4000000}, {800, 600}, {399, 0, 1, 600}},
        FitCase{"AThreadKeepsOneRow", {4000000, 3}, {800, 600}, {0, 299, 800, 1}},
        FitCase{"NoAreaStillShowsAPixel", {300, 300}, {0, 0}, {0, 0, 1, 1}}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Helpers for the window.

QImage SolidPicture(QSize size, QRgb colour) {
    // Four bytes a pixel with no palette, so fill() writes the colour value as it is.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return picture;
}

// A pixel value that tells apart every place within 256 pixels and most places beyond.
QRgb PatternAt(int x, int y) {
    // Red and green repeat every 256 pixels and blue marks the block: (44, 10) gives (44, 10, 0),
    // while (300, 10) gives (44, 10, 7). A view shifted by a whole block is therefore still
    // noticed.
    return qRgb(x & 255, y & 255, ((x >> 8) * 7 + (y >> 8)) & 255);
}

QImage PatternPicture(QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        // In Format_RGB32 each pixel is one QRgb, so a row can be written as an array, far faster
        // than setPixel for sheets of millions of pixels.
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            line[x] = PatternAt(x, y);
        }
    }
    return picture;
}

// The window's parts, found by their object names.
PreviewCanvas* Canvas(const FullScreenPreview& preview) {
    return Find<PreviewCanvas>(preview, "canvas");
}

QScrollArea* ScrollArea(const FullScreenPreview& preview) {
    return Find<QScrollArea>(preview, "scrollArea");
}

QMenu* Menu(const FullScreenPreview& preview) {
    return Find<QMenu>(preview, "menu");
}

QAction* FitToScreen(const FullScreenPreview& preview) {
    return Find<QAction>(preview, "fitToScreen");
}

// The viewport leaves out the frame and any visible scroll bar, so its size changes when bars come
// or go; ask again after switching the view.
QSize ViewportSize(const FullScreenPreview& preview) {
    return ScrollArea(preview)->viewport()->size();
}

// Draws the viewport with the canvas inside it, as scrolled at that moment, and without the scroll
// bars, which lie outside it.
QImage GrabViewport(const FullScreenPreview& preview) {
    return ScrollArea(preview)->viewport()->grab().toImage();
}

// The window-relative place of a point of one of the window's widgets.
QPoint InWindow(const QWidget* widget, QPoint point) {
    // For a canvas that is scrolled or larger than the window the result can lie outside the
    // window; callers choose points that are in view.
    return widget->mapTo(widget->window(), point);
}

void ClickWindow(FullScreenPreview& preview, Qt::MouseButton button, QPoint inWindow) {
    // The click goes to the window, and Qt finds the widget under the point. Sending it straight
    // to a widget would skip that step and hide a child that wrongly swallows the click.
    QTest::mouseClick(preview.windowHandle(), button, {}, inWindow);
}

bool WaitUntilClosed(const FullScreenPreview& preview) {
    return QTest::qWaitFor([&] { return !preview.isVisible(); }, kWaitMs);
}

// The first pixel of the grabbed viewport that differs from the picture scrolled by offset.
std::optional<QPoint> FirstDifference(const QImage& grabbed, const QImage& picture, QPoint offset) {
    // Each grabbed pixel needs a counterpart, so the picture must reach at least offset plus the
    // grabbed size; callers crop the grab when the picture is smaller than the view.
    for (int y = 0; y < grabbed.height(); ++y) {
        for (int x = 0; x < grabbed.width(); ++x) {
            if (grabbed.pixel(x, y) != picture.pixel(x + offset.x(), y + offset.y())) {
                return QPoint(x, y);
            }
        }
    }
    return std::nullopt;
}

class FullScreenPreviewTest : public ::testing::Test {
protected:
    // Replaces the fixture's window and returns a reference that holds until the next call or the
    // end of the test. The checks are EXPECT because ASSERT cannot be used in a function that
    // returns a value.
    FullScreenPreview& open(const QImage& picture) {
        m_preview = std::make_unique<FullScreenPreview>(picture);
        m_preview->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_preview.get()));
        const QSize screen = m_preview->screen()->availableGeometry().size();
        // Being exposed does not mean being maximised: the window system may deliver the final
        // size later, and measurements taken before that would be of a smaller window.
        EXPECT_TRUE(QTest::qWaitFor([&] { return m_preview->size() == screen; }, kWaitMs));
        return *m_preview;
    }

    // Uses the action itself, without the menu, so the view changes before this returns. The
    // window must have been created first.
    void toggleFit() { FitToScreen(*m_preview)->trigger(); }

    // A test can end with the menu still open, as the right-click one does. An open popup takes
    // the mouse, so it is closed before the window goes; the check covers tests that stopped
    // before creating one.
    void TearDown() override {
        if (m_preview != nullptr) {
            Menu(*m_preview)->close();
        }
    }

    // Owned by the fixture, so the window is destroyed after TearDown even when an ASSERT leaves
    // the test early.
    std::unique_ptr<FullScreenPreview> m_preview;
};

// ---------------------------------------------------------------------------------------------
// The window as it opens.

TEST_F(FullScreenPreviewTest, OpensBorderlessOnTheWholeScreenWithFitTicked) {
    // Small enough not to cover the viewport's corner, so the pixel read at the end is the ground
    // and not the picture.
    FullScreenPreview& preview = open(SolidPicture({50, 50}, qRgb(200, 0, 0)));

    EXPECT_TRUE(preview.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(preview.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(preview.geometry(), preview.screen()->availableGeometry());
    EXPECT_EQ(preview.windowTitle(), QString::fromUtf8("Podgląd indeksu"));
    ASSERT_EQ(Menu(preview)->actions().size(), 1);
    EXPECT_EQ(Menu(preview)->actions().front(), FitToScreen(preview));
    EXPECT_EQ(FitToScreen(preview)->text(), "Dopasuj do ekranu");
    EXPECT_TRUE(FitToScreen(preview)->isCheckable());
    EXPECT_TRUE(FitToScreen(preview)->isChecked());
    EXPECT_TRUE(Canvas(preview)->fitsToArea());
    EXPECT_EQ(ScrollArea(preview)->geometry(), preview.rect());
    // The frame gives the window an edge that belongs to the scroll area and not to the canvas;
    // the test of clicks on the border relies on it.
    EXPECT_NE(ScrollArea(preview)->frameWidth(), 0);
    EXPECT_EQ(GrabViewport(preview).pixel(0, 0), kGround);
}

// ---------------------------------------------------------------------------------------------
// Fitted view: shrunk to fit with its proportions, never enlarged, centred, nothing scrolls.

struct FittedCase {
    std::string name;
    QSize picture;
    // Whether the picture is expected to be larger than the screen in at least one direction; if
    // not, it must keep its own size.
    bool shrinks;
};

void PrintTo(const FittedCase& c, std::ostream* out) {
    *out << c.name;
}

class FittedView : public FullScreenPreviewTest,
                   public ::testing::WithParamInterface<FittedCase> {};

TEST_P(FittedView, ShowsThePictureCentredOnTheDarkGround) {
    const FittedCase& c = GetParam();
    const QRgb colour = qRgb(40, 160, 220);
    FullScreenPreview& preview = open(SolidPicture(c.picture, colour));
    const QSize viewport = ViewportSize(preview);
    // On a screen larger than the picture a shrinking case would test nothing, so it stops with a
    // message about the setup. Cases that do not shrink pass this check through the last term.
    ASSERT_TRUE(c.picture.width() > viewport.width() || c.picture.height() > viewport.height() ||
                !c.shrinks)
        << "the case needs a picture larger than the screen";

    // Fitted, the canvas takes the size of the view and not of the picture, so there is nothing to
    // scroll.
    EXPECT_EQ(Canvas(preview)->size(), viewport);
    const QRect shown = Canvas(preview)->pictureRect();
    if (c.shrinks) {
        // At least one side has to fill the view; otherwise the picture was shrunk more than
        // needed.
        EXPECT_TRUE(shown.width() == viewport.width() || shown.height() == viewport.height());
        EXPECT_LE(shown.width(), viewport.width());
        EXPECT_LE(shown.height(), viewport.height());
        // Proportions kept: the truncated side is less than one pixel short.
        const double exactHeight = double(shown.width()) * c.picture.height() / c.picture.width();
        const double exactWidth = double(shown.height()) * c.picture.width() / c.picture.height();
        // Only the side that follows is truncated, and which one that is depends on the shapes, so
        // either may satisfy this. For 1000 x 100 shown 796 wide, the exact height is 79.6 and the
        // shown 79: 79 <= 79.6 < 80.
        EXPECT_TRUE((shown.height() <= exactHeight && exactHeight < shown.height() + 1) ||
                    (shown.width() <= exactWidth && exactWidth < shown.width() + 1));
    } else {
        EXPECT_EQ(shown.size(), c.picture);
    }
    // The same truncating division as in FitPictureRect, so an odd margin leaves its extra pixel
    // on the right or at the bottom.
    EXPECT_EQ(shown.left(), (viewport.width() - shown.width()) / 2);
    EXPECT_EQ(shown.top(), (viewport.height() - shown.height()) / 2);

    const QImage grabbed = GrabViewport(preview);
    EXPECT_EQ(grabbed.pixel(shown.center()), colour);
    EXPECT_EQ(grabbed.pixel(shown.topLeft()), colour);
    // QRect's right and bottom are the last pixels inside, so this is still the picture and
    // right() + 1 is already ground.
    EXPECT_EQ(grabbed.pixel(shown.bottomRight()), colour);
    // Without a margin there is no pixel beside the picture, and left() - 1 would be read outside
    // the image.
    if (shown.left() > 0) {
        EXPECT_EQ(grabbed.pixel(shown.left() - 1, shown.center().y()), kGround);
        EXPECT_EQ(grabbed.pixel(shown.right() + 1, shown.center().y()), kGround);
    }
    if (shown.top() > 0) {
        EXPECT_EQ(grabbed.pixel(shown.center().x(), shown.top() - 1), kGround);
        EXPECT_EQ(grabbed.pixel(shown.center().x(), shown.bottom() + 1), kGround);
    }
    EXPECT_FALSE(ScrollArea(preview)->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(ScrollArea(preview)->verticalScrollBar()->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, FittedView,
                         ::testing::Values(FittedCase{"Wide", {1000, 100}, true},
                                           FittedCase{"Tall", {300, 3000}, true},
                                           FittedCase{"LargerBothWays", {1700, 1300}, true},
                                           FittedCase{"Small", {200, 100}, false},
                                           FittedCase{"Tiny", {1, 1}, false}),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Natural size: unticked, the picture sits 1:1 at the top-left with the scroll bars it needs;
// ticking again returns to the fitted view.

struct NaturalCase {
    std::string name;
    QSize picture;
    // Whether a bar is needed in each direction; as with the fitted cases, the answer assumes a
    // screen smaller than the long sides.
    bool horizontalBar;
    bool verticalBar;
};

void PrintTo(const NaturalCase& c, std::ostream* out) {
    *out << c.name;
}

class NaturalSizeView : public FullScreenPreviewTest,
                        public ::testing::WithParamInterface<NaturalCase> {};

TEST_P(NaturalSizeView, ScrollsToTheRestAndSwitchesBack) {
    const NaturalCase& c = GetParam();
    // A pattern and not one colour, so that a picture shifted or scaled by a single pixel shows up
    // in the comparison.
    const QImage picture = PatternPicture(c.picture);
    FullScreenPreview& preview = open(picture);
    QScrollBar* horizontal = ScrollArea(preview)->horizontalScrollBar();
    QScrollBar* vertical = ScrollArea(preview)->verticalScrollBar();

    toggleFit();
    EXPECT_FALSE(FitToScreen(preview)->isChecked());
    // At natural size the canvas is as large as the picture, and the scroll area moves it about
    // beneath the view.
    EXPECT_EQ(Canvas(preview)->size(), c.picture);
    EXPECT_EQ(Canvas(preview)->pos(), QPoint(0, 0));
    EXPECT_EQ(Canvas(preview)->pictureRect(), QRect(QPoint(0, 0), c.picture));
    // The bars appear or vanish when the layout is next worked out, not within toggleFit(), so
    // both are waited for together.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return horizontal->isVisible() == c.horizontalBar &&
                   vertical->isVisible() == c.verticalBar;
        },
        kWaitMs));
    // Measured only now because a visible bar takes room from the viewport; an earlier size would
    // make the expected scroll ranges wrong.
    const QSize viewport = ViewportSize(preview);
    // The range is the part that does not fit: 1700 wide in a viewport of 1000 scrolls up to 700,
    // and a picture that fits gives 0 rather than a negative number.
    EXPECT_EQ(horizontal->maximum(), std::max(0, c.picture.width() - viewport.width()));
    EXPECT_EQ(vertical->maximum(), std::max(0, c.picture.height() - viewport.height()));
    const QImage grabbed = GrabViewport(preview);
    // Where the picture is smaller than the viewport the rest is ground, so the grab is cut to the
    // part both share. Without that, pixels beyond the picture's edge would be read.
    const auto shownAtNaturalSize = FirstDifference(
        grabbed.copy(grabbed.rect() & QRect(QPoint(0, 0), c.picture)), picture, {0, 0});
    // The message is built only if the check fails, which is when the optional holds a point, so
    // reading it there is valid.
    EXPECT_FALSE(shownAtNaturalSize.has_value())
        << "first differing pixel at " << shownAtNaturalSize->x() << "," << shownAtNaturalSize->y();

    toggleFit();
    EXPECT_TRUE(FitToScreen(preview)->isChecked());
    // The fitted size depends on the viewport, which grows again once the bars are gone, so their
    // going is awaited first.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !horizontal->isVisible() && !vertical->isVisible(); },
                                kWaitMs));
    EXPECT_EQ(Canvas(preview)->size(), ViewportSize(preview));
    EXPECT_EQ(Canvas(preview)->pictureRect(), FitPictureRect(c.picture, ViewportSize(preview)));
}

INSTANTIATE_TEST_SUITE_P(Cases, NaturalSizeView,
                         ::testing::Values(NaturalCase{"Wide", {1000, 100}, true, false},
                                           NaturalCase{"Tall", {300, 3000}, false, true},
                                           NaturalCase{"LargerBothWays", {1700, 1300}, true, true},
                                           NaturalCase{"Small", {200, 100}, false, false}),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Clicks and keys.

struct ClickCase {
    std::string name;
    // False switches to natural size before the click.
    bool fitted;
    // Where the click lands, from the window.
    QPoint (*place)(const FullScreenPreview&);
};

void PrintTo(const ClickCase& c, std::ostream* out) {
    *out << c.name;
}

class LeftClickAnywhere : public FullScreenPreviewTest,
                          public ::testing::WithParamInterface<ClickCase> {};

TEST_P(LeftClickAnywhere, ClosesTheWindow) {
    const ClickCase& c = GetParam();
    FullScreenPreview& preview = open(SolidPicture({200, 100}, qRgb(0, 128, 0)));
    if (!c.fitted) {
        toggleFit();
    }

    // The place is worked out here and not in the case, since it depends on the layout of the open
    // window and on the view chosen above.
    ClickWindow(preview, Qt::LeftButton, c.place(preview));

    EXPECT_TRUE(WaitUntilClosed(preview));
}

// Each place is a different receiver for the click: the canvas over the picture or over its
// ground, the scroll area's frame at (0, 0), and the bare viewport. For the last, the 200 x 100
// picture at natural size leaves the far corner of the viewport uncovered, so the canvas does not
// see the click at all.
INSTANTIATE_TEST_SUITE_P(
    Places, LeftClickAnywhere,
    ::testing::Values(ClickCase{"OnThePicture", true,
                                [](const FullScreenPreview& preview) {
                                    return InWindow(Canvas(preview),
                                                    Canvas(preview)->pictureRect().center());
                                }},
                      ClickCase{"OnTheDarkGround", true,
                                [](const FullScreenPreview& preview) {
                                    return InWindow(Canvas(preview), {5, 5});
                                }},
                      ClickCase{"OnTheScrollingAreasBorder", true,
                                [](const FullScreenPreview&) { return QPoint(0, 0); }},
                      ClickCase{"OnThePictureAtNaturalSize", false,
                                [](const FullScreenPreview& preview) {
                                    return InWindow(Canvas(preview), {10, 10});
                                }},
                      ClickCase{"BesideThePictureAtNaturalSize", false,
                                [](const FullScreenPreview& preview) {
                                    const QWidget* area = ScrollArea(preview)->viewport();
                                    return InWindow(area, {area->width() - 5, area->height() - 5});
                                }}),
    [](const auto& info) { return info.param.name; });

TEST_F(FullScreenPreviewTest, RightClickOpensTheMenuAndLeavesTheWindowOpen) {
    FullScreenPreview& preview = open(SolidPicture({200, 100}, qRgb(0, 0, 200)));

    ClickWindow(preview, Qt::RightButton,
                InWindow(Canvas(preview), Canvas(preview)->pictureRect().center()));

    ASSERT_TRUE(QTest::qWaitFor([&] { return Menu(preview)->isVisible(); }, kWaitMs));
    // Closing belongs to the left button, so the same spot on the picture must behave differently
    // for the right one.
    EXPECT_TRUE(preview.isVisible());
    EXPECT_TRUE(FitToScreen(preview)->isChecked());
}

TEST_F(FullScreenPreviewTest, ChoosingFitToScreenInTheMenuFlipsItsTickAndTheView) {
    // Larger than the screen in both directions, so that the canvas has a different size in the
    // two views and the size check can tell them apart.
    const QSize pictureSize(1700, 1300);
    FullScreenPreview& preview = open(SolidPicture(pictureSize, qRgb(90, 90, 0)));
    QMenu& menu = *Menu(preview);

    // The window opens ticked, so the first choice must untick it and the second tick it again.
    for (const bool fittedAfter : {false, true}) {
        ClickWindow(preview, Qt::RightButton, InWindow(ScrollArea(preview)->viewport(), {20, 20}));
        ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isVisible(); }, kWaitMs));
        // actionGeometry is relative to the menu, and a menu is a window of its own, so the point
        // can be sent to its handle without mapping.
        const QPoint item = menu.actionGeometry(FitToScreen(preview)).center();
        QTest::mouseClick(menu.windowHandle(), Qt::LeftButton, {}, item);
        // The next round opens the menu again, so this one has to be gone first; the canvas is
        // also measured without a popup in the way.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !menu.isVisible(); }, kWaitMs));

        EXPECT_EQ(FitToScreen(preview)->isChecked(), fittedAfter);
        EXPECT_EQ(Canvas(preview)->fitsToArea(), fittedAfter);
        EXPECT_EQ(Canvas(preview)->size(), fittedAfter ? ViewportSize(preview) : pictureSize);
        EXPECT_TRUE(preview.isVisible());
    }
}

TEST_F(FullScreenPreviewTest, ClickOnAScrollBarScrollsWithoutClosing) {
    FullScreenPreview& preview = open(SolidPicture({300, 3000}, qRgb(128, 0, 128)));
    toggleFit();
    QScrollBar* vertical = ScrollArea(preview)->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return vertical->isVisible(); }, kWaitMs));

    // At value 0 the slider is at the top, so a click 40 pixels above the bottom end lands below
    // it and must scroll down.
    ClickWindow(preview, Qt::LeftButton,
                InWindow(vertical, {vertical->width() / 2, vertical->height() - 40}));

    EXPECT_TRUE(QTest::qWaitFor([&] { return vertical->value() > 0; }, kWaitMs));
    EXPECT_TRUE(preview.isVisible());
}

TEST_F(FullScreenPreviewTest, NoKeyClosesTheWindowOrScrollsThePicture) {
    FullScreenPreview& preview = open(SolidPicture({300, 3000}, qRgb(0, 0, 200)));
    // Natural size gives the picture something to scroll; in the fitted view a key that scrolls
    // would go unnoticed.
    toggleFit();
    QScrollBar* vertical = ScrollArea(preview)->verticalScrollBar();
    ASSERT_TRUE(QTest::qWaitFor([&] { return vertical->isVisible(); }, kWaitMs));

    // Besides the keys that commonly close a dialog, these are the ones that would scroll down. As
    // the view starts at 0, any that worked would leave a value above 0.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End,
                              Qt::Key_Return, Qt::Key_Space}) {
        QTest::keyClick(preview.windowHandle(), key);
        EXPECT_TRUE(preview.isVisible())
            << "closed by " << QKeySequence(key).toString().toStdString();
        EXPECT_EQ(vertical->value(), 0)
            << "scrolled by " << QKeySequence(key).toString().toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// The picture is the window's own, taken at opening.

TEST_F(FullScreenPreviewTest, LaterChangesOfTheCallersPictureDoNotReachIt) {
    const QRgb before = qRgb(10, 200, 30);
    QImage picture = SolidPicture({200, 100}, before);
    FullScreenPreview& preview = open(picture);

    // QImage shares its pixels between copies until one is written to. This write gives the
    // caller's image its own data, and the window's must keep the old colour.
    picture.fill(qRgb(255, 255, 255));
    // Asks for a repaint, so that the grab below cannot pass on what was painted before the
    // change.
    Canvas(preview)->update();

    EXPECT_EQ(Canvas(preview)->picture().pixel(0, 0), before);
    EXPECT_EQ(GrabViewport(preview).pixel(Canvas(preview)->pictureRect().center()), before);
}

TEST_F(FullScreenPreviewTest, APictureInAnotherFormatIsShownInItsColours) {
    QImage picture(QSize(64, 32), QImage::Format_Indexed8);
    picture.setColor(0, qRgb(220, 120, 20));
    // In an indexed image this is a palette index and not a colour: every pixel refers to entry 0,
    // set on the line above.
    picture.fill(0);
    FullScreenPreview& preview = open(picture);

    EXPECT_EQ(GrabViewport(preview).pixel(Canvas(preview)->pictureRect().center()),
              qRgb(220, 120, 20));
}

// ---------------------------------------------------------------------------------------------
// A sheet far larger than the screen: the window works on the caller's pixels and a scaled copy no
// larger than the screen, and paints the visible part straight from the picture.

TEST_F(FullScreenPreviewTest, HugeSheetKeepsOneScreenSizedCopyAndPaintsTheVisiblePart) {
    // At four bytes a pixel this is 240,000,000 bytes, so a second full copy would be costly.
    const QImage sheet = PatternPicture({2000, 30000});
    FullScreenPreview& preview = open(sheet);
    const QSize viewport = ViewportSize(preview);

    // The scaled copy may not exist yet when the window has just opened, so it is waited for.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !Canvas(preview)->fittedPicture().isNull(); }, kWaitMs));
    // Equal addresses prove that the pixels are shared. constBits() matters here, as bits() would
    // detach the image and make the very copy being looked for.
    EXPECT_EQ(Canvas(preview)->picture().constBits(), sheet.constBits()) << "the sheet was copied";
    EXPECT_EQ(Canvas(preview)->fittedPicture().size(), Canvas(preview)->pictureRect().size());
    EXPECT_LE(Canvas(preview)->fittedPicture().width(), viewport.width());
    EXPECT_LE(Canvas(preview)->fittedPicture().height(), viewport.height());
    EXPECT_EQ(Canvas(preview)->pictureRect().height(), viewport.height());

    toggleFit();
    // Leaving the fitted view drops the scaled copy at once, as it has no use there.
    EXPECT_TRUE(Canvas(preview)->fittedPicture().isNull());
    QScrollBar* horizontal = ScrollArea(preview)->horizontalScrollBar();
    QScrollBar* vertical = ScrollArea(preview)->verticalScrollBar();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return horizontal->isVisible() && vertical->isVisible(); }, kWaitMs));

    // A scroll position as fractions of the two ranges, so the stops fit any screen size; 1 is the
    // very end.
    struct Stop {
        const char* name;
        double across;
        double down;
    };
    for (const Stop stop :
         {Stop{"top-left", 0, 0}, Stop{"middle", 0.5, 0.37}, Stop{"bottom-right", 1, 1}}) {
        horizontal->setValue(int(horizontal->maximum() * stop.across));
        vertical->setValue(int(vertical->maximum() * stop.down));
        // The offset is read back from the bars, so the comparison uses the position really
        // reached after rounding.
        const QPoint offset(horizontal->value(), vertical->value());
        const QImage grabbed = GrabViewport(preview);
        ASSERT_EQ(grabbed.size(), ViewportSize(preview));
        // Both bars are visible, so the sheet is larger than the viewport each way and every
        // grabbed pixel has a counterpart in it.
        const auto difference = FirstDifference(grabbed, sheet, offset);
        EXPECT_FALSE(difference.has_value())
            << stop.name << ": first differing pixel at " << difference->x() << ","
            << difference->y() << " of the viewport";
    }
}

// ---------------------------------------------------------------------------------------------
// A sheet too large to hold: a small picture stands for it fitted; at natural size the canvas has
// the sheet's size and draws the rows in view on demand, keeping only a few bands.

// The rows of a pattern sheet, drawn on demand; counts the rows drawn.
SheetRows PatternRows(QSize size, int* rowsDrawn) {
    // The band's height says how many rows are wanted and top which sheet row comes first. The
    // counter is held by pointer, so it must be alive whenever rows are drawn.
    return {size, [rowsDrawn](QImage& band, int top) {
                *rowsDrawn += band.height();
                for (int y = 0; y < band.height(); ++y) {
                    auto* line = reinterpret_cast<QRgb*>(band.scanLine(y));
                    for (int x = 0; x < band.width(); ++x) {
                        // Uses the row within the sheet and not within the band; with y alone each
                        // band would repeat the first rows.
                        line[x] = PatternAt(x, top + y);
                    }
                }
            }};
}

TEST_F(FullScreenPreviewTest, SheetRowsAreDrawnOnDemandWhereTheViewIsScrolledTo) {
    // Held whole this would take 3000 x 5,000,000 x 4 bytes, or 60,000,000,000. The height still
    // lies below Qt's limit of 16,777,215 for a widget's side.
    const QSize sheet(3000, 5'000'000);
    int rowsDrawn = 0;
    const QImage stand = SolidPicture({1, 250}, qRgb(9, 9, 9));
    // Built here because open() takes a picture alone, but kept in the fixture's member so that
    // toggleFit() and TearDown() work as usual.
    m_preview = std::make_unique<FullScreenPreview>(stand, PatternRows(sheet, &rowsDrawn));
    m_preview->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_preview.get()));
    FullScreenPreview& preview = *m_preview;
    // The small picture fits on the screen and is not enlarged, so it shows at its own size.
    EXPECT_EQ(Canvas(preview)->pictureRect().size(), QSize(1, 250)) << "fitted: the stand-in";
    EXPECT_EQ(rowsDrawn, 0) << "nothing is drawn for the fitted view";

    toggleFit();
    EXPECT_EQ(Canvas(preview)->size(), sheet);
    QScrollBar* horizontal = ScrollArea(preview)->horizontalScrollBar();
    QScrollBar* vertical = ScrollArea(preview)->verticalScrollBar();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return horizontal->isVisible() && vertical->isVisible(); }, kWaitMs));
    const SheetBandCache& bands = *Canvas(preview)->bands();
    // One row takes 4 x 3000 = 12,000 bytes, so the budget divided by that is the number of rows
    // it pays for. One band more is allowed, since rows are kept in whole bands.
    const long long keptRowsAtMost =
        static_cast<long long>(SheetBandCache::kBudgetBytes) / (4LL * sheet.width()) +
        bands.bandHeight();
    // The top, a place deep in the sheet, one near its end, and a return to 89 rows above the
    // second. That last stop checks that rows are still right after the view has moved away and
    // come back.
    for (const QPoint offset :
         {QPoint(0, 0), QPoint(700, 3'456'789), QPoint(123, 4'999'000), QPoint(700, 3'456'700)}) {
        horizontal->setValue(offset.x());
        // The last reachable row is the sheet's height less the viewport's, so on a tall screen
        // 4,999,000 is cut to that.
        vertical->setValue(std::min(offset.y(), vertical->maximum()));
        const QPoint scrolled(horizontal->value(), vertical->value());
        const QImage grabbed = GrabViewport(preview);
        // Draws afresh just the rows in view, at the sheet's full width, since the whole sheet
        // could not be built for comparing.
        const QImage expected = [&] {
            QImage rows(sheet.width(), grabbed.height(), QImage::Format_RGB32);
            // A counter of its own, so that rows drawn for the comparison do not add to those the
            // window is charged with.
            int ignored = 0;
            PatternRows(sheet, &ignored).draw(rows, scrolled.y());
            return rows;
        }();
        // The expected image already starts at the scrolled row, so only the sideways offset
        // remains.
        const auto difference = FirstDifference(grabbed, expected, QPoint(scrolled.x(), 0));
        EXPECT_FALSE(difference.has_value())
            << "scrolled to " << scrolled.y() << ": first differing pixel at " << difference->x()
            << "," << difference->y() << " of the viewport";
        EXPECT_LE(static_cast<long long>(bands.bandsKept()) * bands.bandHeight(), keptRowsAtMost);
    }
    // Allows about 20 screens of rows for the four stops: with a viewport 1000 high, fewer than
    // 20,000 of the 5,000,000.
    EXPECT_LT(rowsDrawn, 20 * ViewportSize(preview).height()) << "only rows near the view";
}

// ---------------------------------------------------------------------------------------------
// Modal showing.

// Runs ShowFullScreenPreview; once the window is up, `inside` looks at it and then it is closed
// with a left click. A window still open after the bound is closed, so a fault cannot hang the run.
void ShowAndClick(QWidget* parent, const QImage& picture,
                  const std::function<void(FullScreenPreview&)>& inside) {
    // Showing the window blocks until it closes, so the work is queued first and runs in the
    // window's own event loop. The captured references stay valid because this function has not
    // returned by then.
    QTimer::singleShot(0, [&] {
        auto* preview = qobject_cast<FullScreenPreview*>(QApplication::activeModalWidget());
        if (preview == nullptr) {
            ADD_FAILURE() << "no modal full-screen preview";
            return;
        }
        // Nothing may be thrown through the event loop: a missing control fails here.
        try {
            inside(*preview);
            // Close to the canvas's top-left corner, which is in view whether or not `inside`
            // switched to natural size.
            ClickWindow(*preview, Qt::LeftButton, InWindow(Canvas(*preview), {3, 3}));
        } catch (const std::exception& missing) {
            ADD_FAILURE() << missing.what();
            // Closes the window here as no click will follow; otherwise the run would wait for the
            // safety net.
            preview->close();
        }
    });
    // A local timer: when the window closes in time it is destroyed on return and cannot fire
    // during a later test.
    QTimer safetyNet;
    safetyNet.setSingleShot(true);
    QObject::connect(&safetyNet, &QTimer::timeout, [] {
        if (QWidget* stuck = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "the preview did not close on a left click";
            stuck->close();
        }
    });
    // 10,000 ms, twice the usual bound, so that waits made by `inside` have room before the window
    // is taken for stuck.
    safetyNet.start(kWaitMs * 2);
    ShowFullScreenPreview(parent, picture);
}

TEST(ShowFullScreenPreviewTest, EveryOpeningIsModalAndStartsFitted) {
    QWidget mainWindow;
    const QImage picture = SolidPicture({1000, 100}, qRgb(1, 2, 3));
    int openings = 0;

    // Two rounds are needed: the first leaves the action unticked, and only a second opening can
    // show that this is not carried over.
    for (int round = 0; round < 2; ++round) {
        ShowAndClick(&mainWindow, picture, [&](FullScreenPreview& preview) {
            ++openings;
            EXPECT_TRUE(preview.isModal());
            EXPECT_TRUE(FitToScreen(preview)->isChecked());
            EXPECT_TRUE(Canvas(preview)->fitsToArea());
            EXPECT_EQ(Canvas(preview)->picture().size(), picture.size());
            FitToScreen(preview)->trigger(); // left unticked when it closes
        });
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
    // Guards against checks that did not run: if `inside` had not been called, its expectations
    // could not have failed.
    EXPECT_EQ(openings, 2);
    // The main window is still alive, so a preview that had merely been hidden would be found
    // among its children and pile up with each opening.
    EXPECT_TRUE(mainWindow.findChildren<FullScreenPreview*>().isEmpty())
        << "a closed preview lives on";
}

} // namespace
} // namespace morvel
