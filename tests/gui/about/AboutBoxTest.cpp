/*
 * Checks the about box by looking at its pixels and labels and by sending mouse and key events to
 * its window. The fixture shows a box without a parent and hands it a function that collects the
 * addresses it would open, so a test can tell an opened link from a closed box. Parameterised
 * suites run the same steps over the labels, links, closing places and drags. The last test works
 * without the fixture: it calls the blocking ShowAboutBox and acts on the box from timers that run
 * while the call waits.
 */
#include "gui/about/AboutBox.h"
#include "gui/support/FindControl.h"

#include <QApplication>
#include <QKeySequence>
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

using test::Find;

// An upper limit only: the waits end as soon as their condition holds, so a larger value slows
// nothing but failing tests.
constexpr int kWaitMs = 5000;
const QRgb kBoxColour = qRgb(221, 242, 244);
const QRgb kNavy = qRgb(0, 0, 128);
const QRgb kTeal = qRgb(0, 128, 128);
const QRgb kBlackText = qRgb(0, 0, 0);
// A place on the panel away from every label.
const QPoint kEmptyPanel(20, 120);

// The labels' object names, top to bottom.
const std::vector<const char*> kAllLabels = {"titleLabel",   "authorCaption",      "authorName",
                                             "mailLink",     "descriptionCaption", "homePageLink",
                                             "licenceNotice"};

// Mouse events go to the window, so the label's own centre is translated into window coordinates.
QPoint MiddleOf(const QLabel* label) {
    return label->mapTo(label->window(), label->rect().center());
}

// The about box shown on its own, with the links going to a list instead of the desktop.
class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_box = std::make_unique<AboutBox>(nullptr,
                                           [this](const QUrl& url) { m_opened.push_back(url); });
        m_box->show();
        // The mouse helpers below need windowHandle(), which exists only once the box has been
        // shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_box.get()));
    }

    QLabel* label(const char* name) const { return Find<QLabel>(*m_box, name); }

    QPoint middleOf(const char* name) const { return MiddleOf(label(name)); }

    // The click goes to the window and not to a label, so Qt picks the widget under the point as
    // it does for a real mouse. A widget covering a link would therefore make the link tests fail.
    void clickAt(QPoint inBox) {
        QTest::mouseClick(m_box->windowHandle(), Qt::LeftButton, {}, inBox);
    }

    void moveTo(QPoint inBox) { QTest::mouseMove(m_box->windowHandle(), inBox); }

    bool waitUntilClosed() const {
        return QTest::qWaitFor([&] { return !m_box->isVisible(); }, kWaitMs);
    }

    // The fixture owns the box and reads isVisible() after it has closed, so closing may hide the
    // box but must not delete it.
    std::unique_ptr<AboutBox> m_box;
    std::vector<QUrl> m_opened;
};

// ---------------------------------------------------------------------------------------------
// The box itself.

TEST_F(AboutBoxTest, IsASmallBorderlessTranslucentBoxInItsColour) {
    EXPECT_EQ(m_box->size(), QSize(314, 224));
    EXPECT_TRUE(m_box->windowFlags().testFlag(Qt::FramelessWindowHint));
    // The opacity is kept as a fraction, so it is scaled back to 0 to 255 and rounded: 190 stands
    // for about 0.745.
    EXPECT_EQ(qRound(m_box->windowOpacity() * 255), 190);
    EXPECT_EQ(m_box->windowTitle(), "o programie");
    EXPECT_EQ(Find<QWidget>(*m_box, "panel")->geometry(), m_box->rect());

    // The grab paints the widget itself, without the window's opacity, so the pixels can be
    // compared with the plain colours.
    const QImage shown = m_box->grab().toImage();
    EXPECT_EQ(shown.pixel(40, 40), kBoxColour);
    // In a box of 314 by 224 the last column is 313 and the last row 223, so these two points lie
    // on the right and bottom edges.
    EXPECT_EQ(shown.pixel(313, 120), shown.pixel(157, 223)) << "the outer bevel's dark edges";
    EXPECT_NE(shown.pixel(0, 120), shown.pixel(313, 120)) << "a raised outer bevel";
    EXPECT_NE(shown.pixel(1, 120), shown.pixel(312, 120)) << "a lowered inner bevel";
    // Columns 0 and 313 belong to the outer bevel, 1 and 312 to the inner one. The outer left
    // matching the inner right shows that the two are lit from opposite sides.
    EXPECT_EQ(shown.pixel(0, 120), shown.pixel(312, 120))
        << "light outside-left, light inside-right";
}

// ---------------------------------------------------------------------------------------------
// The seven labels.

struct LabelCase {
    const char* name;
    int top;
    QString text;
    int pixelSize;
    bool bold;
    QRgb colour;
    bool link;
};

// GoogleTest finds this through the namespace of LabelCase and uses it to describe the parameter;
// otherwise it would print the raw bytes of the struct.
void PrintTo(const LabelCase& c, std::ostream* out) {
    *out << c.name;
}

class EachLabel : public AboutBoxTest, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(EachLabel, HasItsTextFontColourAndPlaceCentredInTheBox) {
    const LabelCase& c = GetParam();
    const QLabel& shown = *label(c.name);

    EXPECT_EQ(shown.text(), c.text);
    EXPECT_EQ(shown.y(), c.top);
    // 157 is half of the box's width of 314. The halving drops a remainder, so widths of 100 and
    // 101 both pass with x at 107.
    EXPECT_EQ(shown.x() + shown.width() / 2, 157) << "not centred in the box";
    // Measured with the label's own font, so the check holds for whatever font the machine really
    // supplies.
    EXPECT_GE(shown.width(), shown.fontMetrics().horizontalAdvance(c.text)) << "text cut off";
    EXPECT_EQ(shown.font().family(), "Verdana");
    EXPECT_EQ(shown.font().pixelSize(), c.pixelSize);
    EXPECT_EQ(shown.font().bold(), c.bold);
    EXPECT_FALSE(shown.font().italic());
    // The links are held to this as well: their underline belongs to hovering and is tested
    // further down.
    EXPECT_FALSE(shown.font().underline());
    EXPECT_FALSE(shown.font().strikeOut());
    EXPECT_EQ(shown.palette().color(QPalette::WindowText).rgb(), c.colour);
    EXPECT_FALSE(shown.autoFillBackground());
    EXPECT_EQ(shown.cursor().shape(), c.link ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

// The last argument turns the label name into part of the test name, so the names must be unique
// and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    TopToBottom, EachLabel,
    ::testing::Values(
        LabelCase{"titleLabel", 16, "Morvel v1.1.0", 19, true, kNavy, false},
        LabelCase{"authorCaption", 56, "Autor programu :", 12, false, kTeal, false},
        LabelCase{"authorName", 78, "Morvel developers", 12, false, kNavy, false},
        LabelCase{"mailLink", 98, "morvel@example.org", 12, false, kBlackText, true},
        LabelCase{"descriptionCaption", 128, "Opis programu :", 12, false, kTeal, false},
        LabelCase{"homePageLink", 148, "morvel.example.org", 12, false, kBlackText, true},
        LabelCase{"licenceNotice", 192, "Licencja: GPL-3.0-or-later", 11, false, kTeal, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Clicks: a link opens and the box stays; anywhere else the box closes.

struct LinkCase {
    const char* name;
    QString url;
};

void PrintTo(const LinkCase& c, std::ostream* out) {
    *out << c.name;
}

class ClickOnALink : public AboutBoxTest, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(ClickOnALink, OpensItAndKeepsTheBoxOpen) {
    const LinkCase& c = GetParam();

    clickAt(middleOf(c.name));

    // Stops here when nothing was opened, because front() on an empty vector is undefined.
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened.front().toString(), c.url);
    EXPECT_TRUE(m_box->isVisible());
}

// The mail address opened carries a subject that the label does not show, so the expected address
// cannot be taken from the label's text.
INSTANTIATE_TEST_SUITE_P(Links, ClickOnALink,
                         ::testing::Values(LinkCase{"mailLink",
                                                    "mailto:morvel@example.org?subject=temacik"},
                                           LinkCase{"homePageLink", "https://morvel.example.org"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The place is a function because the parameters are made before any box exists; it is called only
// once SetUp has built one. The lambdas must capture nothing, or they would not convert to a
// function pointer.
struct ClosingCase {
    std::string name;
    QPoint (*place)(const AboutBox&);
};

void PrintTo(const ClosingCase& c, std::ostream* out) {
    *out << c.name;
}

QPoint MiddleOfLabel(const AboutBox& box, const char* name) {
    return MiddleOf(Find<QLabel>(box, name));
}

class ClickAwayFromTheLinks : public AboutBoxTest,
                              public ::testing::WithParamInterface<ClosingCase> {};

TEST_P(ClickAwayFromTheLinks, ClosesTheBoxWithoutOpeningALink) {
    clickAt(GetParam().place(*m_box));

    // The wait comes first, so a link opened while the box is closing is caught by the next check
    // too.
    EXPECT_TRUE(waitUntilClosed());
    EXPECT_TRUE(m_opened.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Places, ClickAwayFromTheLinks,
    ::testing::Values(
        ClosingCase{"Title", [](const AboutBox& b) { return MiddleOfLabel(b, "titleLabel"); }},
        ClosingCase{"AuthorCaption",
                    [](const AboutBox& b) { return MiddleOfLabel(b, "authorCaption"); }},
        ClosingCase{"AuthorName", [](const AboutBox& b) { return MiddleOfLabel(b, "authorName"); }},
        ClosingCase{"DescriptionCaption",
                    [](const AboutBox& b) { return MiddleOfLabel(b, "descriptionCaption"); }},
        ClosingCase{"LicenceNotice",
                    [](const AboutBox& b) { return MiddleOfLabel(b, "licenceNotice"); }},
        ClosingCase{"EmptyPanel", [](const AboutBox&) { return kEmptyPanel; }},
        ClosingCase{"BesideTheMailLink",
                    [](const AboutBox& b) {
                        // Three pixels left of the label at the height of its middle: the link
                        // ends at the label's edge and does not stretch across the row.
                        const QLabel* link = Find<QLabel>(b, "mailLink");
                        return QPoint(link->x() - 3, MiddleOf(link).y());
                    }},
        ClosingCase{"Bevel", [](const AboutBox&) { return QPoint(0, 0); }}),
    [](const auto& info) { return info.param.name; });

// A press and a release on different parts of the box are no click: nothing opens, the box stays.
struct DragCase {
    std::string name;
    const char* pressedOn; // a label, or nullptr for the empty panel
    const char* releasedOn;
};

void PrintTo(const DragCase& c, std::ostream* out) {
    *out << c.name;
}

class PressAndReleaseOnDifferentParts : public AboutBoxTest,
                                        public ::testing::WithParamInterface<DragCase> {
protected:
    // Turns a name into a point inside the running test, since the labels do not exist yet when
    // the cases are listed.
    QPoint placeOf(const char* name) const {
        return name != nullptr ? middleOf(name) : kEmptyPanel;
    }
};

TEST_P(PressAndReleaseOnDifferentParts, NeitherOpensALinkNorClosesTheBox) {
    const DragCase& c = GetParam();

    // Press and release are sent apart because mouseClick would put both at one point. Qt passes
    // the release to the widget that took the press even when the pointer has moved off it, so a
    // release alone does not prove a click.
    QTest::mousePress(m_box->windowHandle(), Qt::LeftButton, {}, placeOf(c.pressedOn));
    QTest::mouseRelease(m_box->windowHandle(), Qt::LeftButton, {}, placeOf(c.releasedOn));

    EXPECT_TRUE(m_opened.empty());
    EXPECT_TRUE(m_box->isVisible());
}

// The last case joins two places that would each close the box if clicked, which shows that the
// press and the release must fall on the same part.
INSTANTIATE_TEST_SUITE_P(
    Drags, PressAndReleaseOnDifferentParts,
    ::testing::Values(DragCase{"FromTheMailLinkToTheEmptyPanel", "mailLink", nullptr},
                      DragCase{"FromTheEmptyPanelToTheMailLink", nullptr, "mailLink"},
                      DragCase{"FromTheTitleToTheHomePageLink", "titleLabel", "homePageLink"},
                      DragCase{"FromTheEmptyPanelToTheTitle", nullptr, "titleLabel"}),
    [](const auto& info) { return info.param.name; });

TEST_F(AboutBoxTest, NoKeyClosesTheBox) {
    // Escape closes an ordinary QDialog and the other keys can press its buttons. One box takes
    // all four in turn, so it has to survive each key to meet the next.
    for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
        QTest::keyClick(m_box.get(), key);
        EXPECT_TRUE(m_box->isVisible())
            << "closed by " << QKeySequence(key).toString().toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// Hover: the link under the pointer is underlined, and only it.

TEST_F(AboutBoxTest, UnderlinesOnlyTheLinkUnderThePointer) {
    struct Stop {
        const char* name;
        QPoint place;
        const char* underlined; // nullptr: none
    };
    // The order matters. Going straight from one link to the other shows that the old underline
    // goes as the new one comes, and returning to the e-mail after the title shows that it can
    // come back.
    const std::vector<Stop> stops = {
        {"over the e-mail", middleOf("mailLink"), "mailLink"},
        {"over the home page", middleOf("homePageLink"), "homePageLink"},
        {"over the title", middleOf("titleLabel"), nullptr},
        {"back over the e-mail", middleOf("mailLink"), "mailLink"},
        {"over the notice", middleOf("licenceNotice"), nullptr},
        {"over the empty panel", kEmptyPanel, nullptr},
    };

    // The pointer comes into the box over the empty panel. Two different places, because a move
    // to where the pointer already is (from an earlier click) is dropped as no move at all.
    moveTo(QPoint(6, 6));
    moveTo(kEmptyPanel);
    for (const Stop& stop : stops) {
        moveTo(stop.place);
        for (const char* name : kAllLabels) {
            // Compared as strings, because == on two const char pointers would compare addresses
            // and not letters.
            const bool expected =
                stop.underlined != nullptr && std::string(name) == stop.underlined;
            const QLabel* shown = label(name);
            // The underline may follow the move only after events have been handled, hence the
            // wait. All seven labels are looked at on every stop, so a leftover underline
            // elsewhere fails as well.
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
    // Read after showing, when the frame is known, because the box is centred over the whole
    // window with its title bar and borders.
    const QRect over = mainWindow.frameGeometry();
    int openings = 0;

    // ShowAboutBox returns only when the box has closed, so the checks are queued beforehand and
    // run from the event loop inside that call.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<AboutBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            ADD_FAILURE() << "no modal about box";
            return;
        }
        ++openings;
        // With a frame of exactly 573 by 472 at (100, 80), the box belongs at 100 + 259 / 2 = 229
        // and 80 + 248 / 2 = 204, halves being dropped.
        EXPECT_EQ(box->pos(), QPoint(over.left() + (over.width() - 314) / 2,
                                     over.top() + (over.height() - 224) / 2));
        EXPECT_TRUE(box->isModal());
        QTest::mouseClick(box->windowHandle(), Qt::LeftButton, {}, kEmptyPanel);
    });
    // Closes a box that ignores the click after ten seconds, so the test fails instead of hanging.
    // When all goes well the timer is destroyed at the end of the test before it fires.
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

    // Proves that the queued checks really ran; without this the test could pass having looked at
    // nothing.
    EXPECT_EQ(openings, 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The main window outlives the box, so a box merely hidden would stay its child and one more
    // would pile up with every opening.
    EXPECT_TRUE(mainWindow.findChildren<AboutBox*>().isEmpty()) << "a closed box lives on";
}

} // namespace
} // namespace morvel
