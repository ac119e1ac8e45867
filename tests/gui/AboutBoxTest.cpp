/*
 * Shows the about box in a real window and checks its look, its links, its closing and its hover
 * underline with simulated mouse events. The fixture builds a fresh box for each test and gives it
 * an opener that appends to opened_, so a test can tell a followed link from a closed box by
 * reading opened_ and the box's visibility. Parameterised cases name a label by pointer to member,
 * because they are built before a box exists. The last test does without the fixture: it calls the
 * blocking ShowAboutBox, so its checks have to be queued on a timer beforehand.
 */
#include "gui/about/AboutBox.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace morvel {
namespace {

// An upper bound, not a delay: qWaitFor returns as soon as its condition holds, so only a failing
// test waits the full five seconds.
constexpr int kWaitMs = 5000;
const QRgb kBoxColour = qRgb(221, 242, 244);
const QRgb kNavy = qRgb(0, 0, 128);
const QRgb kTeal = qRgb(0, 128, 128);
const QRgb kBlackText = qRgb(0, 0, 0);

using LabelOfBox = QLabel* const TForm2::*;

// The about box shown on its own, with the links going to a list instead of the desktop.
class AboutBoxTest : public ::testing::Test {
protected:
    // The window must be shown and exposed before a test sends events, since they go to
    // windowHandle(), which is null until the native window exists.
    void SetUp() override {
        box_ =
            std::make_unique<TForm2>(nullptr, [this](const QUrl& url) { opened_.push_back(url); });
        box_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(box_.get()));
    }

    // Label positions are relative to their parent, so the centre is mapped to the box's own
    // coordinates, which are what the window events take.
    QPoint middleOf(LabelOfBox label) const {
        const QLabel* shown = (*box_).*label;
        return shown->mapTo(box_.get(), shown->rect().center());
    }

    // The click goes to the window, not to a label, so that Qt picks the widget under the point as
    // it does for a user. Sent straight to a label, it would skip the routing that these tests
    // rely on.
    void clickAt(QPoint inBox) {
        QTest::mouseClick(box_->windowHandle(), Qt::LeftButton, {}, inBox);
    }

    void moveTo(QPoint inBox) { QTest::mouseMove(box_->windowHandle(), inBox); }

    // Handles events while it waits; false means the box was still visible when the time ran out.
    bool waitUntilClosed() const {
        return QTest::qWaitFor([&] { return !box_->isVisible(); }, kWaitMs);
    }

    std::unique_ptr<TForm2> box_;
    std::vector<QUrl> opened_;
};

// ---------------------------------------------------------------------------------------------
// The box itself.

TEST_F(AboutBoxTest, IsASmallBorderlessTranslucentBoxInItsColour) {
    EXPECT_EQ(box_->size(), QSize(314, 224));
    EXPECT_TRUE(box_->windowFlags().testFlag(Qt::FramelessWindowHint));
    // Opacity is a fraction, so it is compared as a level of 255: 190 / 255 is about 0.745, and
    // rounding absorbs the floating-point error.
    EXPECT_EQ(qRound(box_->windowOpacity() * 255), 190);
    EXPECT_EQ(box_->windowTitle(), "o programie");
    EXPECT_EQ(box_->Panel1->geometry(), box_->rect());

    // grab() renders the widget without the window's opacity, so the panel colour can be compared
    // exactly. In a box of 314 by 224 the last column is 313 and the last row 223.
    const QImage shown = box_->grab().toImage();
    EXPECT_EQ(shown.pixel(40, 40), kBoxColour);
    EXPECT_EQ(shown.pixel(313, 120), shown.pixel(157, 223)) << "the outer bevel's dark edges";
    EXPECT_NE(shown.pixel(0, 120), shown.pixel(313, 120)) << "a raised outer bevel";
    EXPECT_NE(shown.pixel(1, 120), shown.pixel(312, 120)) << "a lowered inner bevel";
    EXPECT_EQ(shown.pixel(0, 120), shown.pixel(312, 120))
        << "light outside-left, light inside-right";
}

// ---------------------------------------------------------------------------------------------
// The seven labels.

struct LabelCase {
    // Used as the test name's suffix, so it must be unique and hold only letters, digits and
    // underscores.
    std::string name;
    LabelOfBox label;
    int top;
    QString text;
    int pixelSize;
    bool bold;
    QRgb colour;
    bool link;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the raw bytes of
// the struct.
void PrintTo(const LabelCase& c, std::ostream* out) {
    *out << c.name;
}

class LabelLook : public AboutBoxTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LabelLook, HasItsTextFontColourAndPlace) {
    const LabelCase& c = GetParam();
    // The member pointer applied to the box gives a QLabel pointer; the outer star then reaches
    // the label itself.
    const QLabel& label = *((*box_).*c.label);

    EXPECT_EQ(label.text(), c.text);
    EXPECT_EQ(label.y(), c.top);
    // 157 is half of the box's 314. The division drops the remainder: a label 101 wide at x 107
    // gives 107 + 50 = 157 and passes.
    EXPECT_EQ(label.x() + label.width() / 2, 157) << "not centred in the box";
    EXPECT_GE(label.width(), label.fontMetrics().horizontalAdvance(c.text)) << "text cut off";
    EXPECT_EQ(label.font().family(), "Verdana");
    EXPECT_EQ(label.font().pixelSize(), c.pixelSize);
    EXPECT_EQ(label.font().bold(), c.bold);
    EXPECT_FALSE(label.font().italic());
    EXPECT_FALSE(label.font().underline());
    EXPECT_FALSE(label.font().strikeOut());
    EXPECT_EQ(label.palette().color(QPalette::WindowText).rgb(), c.colour);
    EXPECT_FALSE(label.autoFillBackground());
    EXPECT_EQ(label.cursor().shape(), c.link ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// Ordered by the top coordinate, which is why Label7 stands before Label5.
INSTANTIATE_TEST_SUITE_P(
    TopToBottom, LabelLook,
    ::testing::Values(
        LabelCase{"Label1", &TForm2::Label1, 16, "Morvel v1.1.0", 19, true, kNavy, false},
        LabelCase{"Label2", &TForm2::Label2, 56, "Autor programu :", 12, false, kTeal, false},
        LabelCase{"Label3", &TForm2::Label3, 78, "Morvel developers", 12, false, kNavy, false},
        LabelCase{"Label4", &TForm2::Label4, 98, "morvel@example.org", 12, false, kBlackText, true},
        LabelCase{"Label7", &TForm2::Label7, 128, "Opis programu :", 12, false, kTeal, false},
        LabelCase{"Label5", &TForm2::Label5, 148, "morvel.example.org", 12, false, kBlackText,
                  true},
        LabelCase{"Label6", &TForm2::Label6, 192, "Licencja: GPL-3.0-or-later", 11, false, kTeal,
                  false}),
    [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Clicks: a link opens and the box stays; anywhere else the box closes.

struct LinkCase {
    std::string name;
    LabelOfBox label;
    QString url;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

class LinkClick : public AboutBoxTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(LinkClick, OpensTheLinkAndLeavesTheBoxOpen) {
    const LinkCase& c = GetParam();

    clickAt(middleOf(c.label));

    // Stops here on an empty list, since front() below needs an element.
    ASSERT_EQ(opened_.size(), 1u);
    EXPECT_EQ(opened_.front().toString(), c.url);
    EXPECT_TRUE(box_->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Links, LinkClick,
                         ::testing::Values(LinkCase{"Mail", &TForm2::Label4,
                                                    "mailto:morvel@example.org?subject=temacik"},
                                           LinkCase{"HomePage", &TForm2::Label5,
                                                    "https://morvel.example.org"}),
                         [](const auto& info) { return info.param.name; });

struct ClosingCase {
    std::string name;
    // Takes the box because label positions are known only once it is built. Lambdas without
    // captures convert to this plain function pointer.
    QPoint (*place)(const TForm2&);
};

void PrintTo(const ClosingCase& c, std::ostream* out) {
    *out << c.name;
}

QPoint MiddleOf(const QLabel* label) {
    return label->mapTo(label->window(), label->rect().center());
}

class ClickElsewhere : public AboutBoxTest, public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClickElsewhere, ClosesTheBoxWithoutOpeningALink) {
    clickAt(GetParam().place(*box_));

    EXPECT_TRUE(waitUntilClosed());
    EXPECT_TRUE(opened_.empty());
}

// The mail case clicks 3 pixels left of Label4 at its middle height, so a link must not react
// beyond the label's edge. The bevel case uses the corner pixel, the outermost place that still
// belongs to the box.
INSTANTIATE_TEST_SUITE_P(
    Places, ClickElsewhere,
    ::testing::Values(
        ClosingCase{"Title", [](const TForm2& b) { return MiddleOf(b.Label1); }},
        ClosingCase{"AuthorHeading", [](const TForm2& b) { return MiddleOf(b.Label2); }},
        ClosingCase{"AuthorName", [](const TForm2& b) { return MiddleOf(b.Label3); }},
        ClosingCase{"DescriptionHeading", [](const TForm2& b) { return MiddleOf(b.Label7); }},
        ClosingCase{"Notice", [](const TForm2& b) { return MiddleOf(b.Label6); }},
        ClosingCase{"EmptyPanel", [](const TForm2&) { return QPoint(20, 120); }},
        ClosingCase{
            "BesideTheMailLink",
            [](const TForm2& b) { return QPoint(b.Label4->x() - 3, MiddleOf(b.Label4).y()); }},
        ClosingCase{"Bevel", [](const TForm2&) { return QPoint(0, 0); }}),
    [](const auto& info) { return info.param.name; });

// Qt sends the release to the widget that took the press, so Label4 sees a release outside itself.
// That must neither open the link nor count as a click that closes the box.
TEST_F(AboutBoxTest, PressOnALinkReleasedElsewhereIsNoClick) {
    QTest::mousePress(box_->windowHandle(), Qt::LeftButton, {}, middleOf(&TForm2::Label4));
    QTest::mouseRelease(box_->windowHandle(), Qt::LeftButton, {}, QPoint(20, 120));

    EXPECT_TRUE(opened_.empty());
    EXPECT_TRUE(box_->isVisible());
}

// Qt's own dialogs are rejected by Escape; this box must ignore the key.
TEST_F(AboutBoxTest, EscapeDoesNotCloseTheBox) {
    QTest::keyClick(box_.get(), Qt::Key_Escape);
    EXPECT_TRUE(box_->isVisible());
}

// ---------------------------------------------------------------------------------------------
// Hover: the link under the pointer is underlined, and only it.

TEST_F(AboutBoxTest, UnderlinesOnlyTheLinkUnderThePointer) {
    const std::vector<LabelOfBox> labels = {&TForm2::Label1, &TForm2::Label2, &TForm2::Label3,
                                            &TForm2::Label4, &TForm2::Label7, &TForm2::Label5,
                                            &TForm2::Label6};
    struct Stop {
        const char* name;
        QPoint place;
        LabelOfBox underlined; // nullptr: none
    };
    // The order matters: leaving a link for the title shows that the underline goes away, and
    // coming back to the e-mail shows that it returns.
    const std::vector<Stop> stops = {
        {"over the e-mail", middleOf(&TForm2::Label4), &TForm2::Label4},
        {"over the home page", middleOf(&TForm2::Label5), &TForm2::Label5},
        {"over the title", middleOf(&TForm2::Label1), nullptr},
        {"back over the e-mail", middleOf(&TForm2::Label4), &TForm2::Label4},
        {"over the notice", middleOf(&TForm2::Label6), nullptr},
        {"over the empty panel", QPoint(20, 120), nullptr},
    };

    // The pointer comes into the box over the empty panel. Two different places, because a move
    // to where the pointer already is (from an earlier click) is dropped as no move at all.
    moveTo(QPoint(6, 6));
    moveTo(QPoint(20, 120));
    for (const Stop& stop : stops) {
        moveTo(stop.place);
        // All seven labels are checked at each stop, so an underline left behind on the previous
        // link fails too.
        for (const LabelOfBox label : labels) {
            // A null member pointer equals no label, so at those stops each label is expected
            // without an underline.
            const bool expected = label == stop.underlined;
            const QLabel* shown = (*box_).*label;
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return shown->font().underline() == expected; }, kWaitMs))
                << stop.name << ": " << shown->text().toStdString() << " underlined "
                << shown->font().underline();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Modal showing, centred over the main window.

TEST(ShowAboutBoxTest, ModalCentredOverTheMainWindowUntilClicked) {
    QWidget mainWindow;
    mainWindow.setGeometry(100, 80, 573, 472);
    mainWindow.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mainWindow));
    // The box is centred on the frame, title bar included. If the frame equals the 573 by 472
    // window at (100, 80), the box lands at 100 + 259 / 2 = 229 and 80 + 248 / 2 = 204.
    const QRect over = mainWindow.frameGeometry();
    int openings = 0;

    // ShowAboutBox blocks until the box closes, so this is queued first and runs inside the event
    // loop of that call. Its click is what lets the call return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<TForm2*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            ADD_FAILURE() << "no modal about box";
            return;
        }
        ++openings;
        EXPECT_EQ(box->pos(), QPoint(over.left() + (over.width() - 314) / 2,
                                     over.top() + (over.height() - 224) / 2));
        EXPECT_TRUE(box->isModal());
        QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, QPoint(20, 120));
    });
    // If the click does not close the box, this closes it after ten seconds, so the test fails
    // instead of hanging. On success the timer is destroyed with the test before it fires.
    QTimer safetyNet;
    safetyNet.setSingleShot(true);
    QObject::connect(&safetyNet, &QTimer::timeout, [] {
        if (QWidget* stuck = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "the about box did not close on a click";
            stuck->close();
        }
    });
    safetyNet.start(kWaitMs * 2);

    ShowAboutBox(&mainWindow);

    EXPECT_EQ(openings, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(mainWindow.findChildren<TForm2*>().isEmpty()) << "a closed box lives on";
}

} // namespace
} // namespace morvel
