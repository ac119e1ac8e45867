// What assistive technology reads from the window: every control the keyboard reaches has a name,
// labels lead to their boxes, and buttons that show only an icon say what they do.
#include "MainWindowFixture.h"

#include <QAbstractButton>
#include <QLabel>
#include <QRegularExpression>

namespace morvel::test {
namespace {

using AccessibilityTest = MainWindowFixture;

// The widgets of the window itself (not of its menus and pop-ups) that take the focus.
std::vector<QWidget*> FocusableControls(const QWidget& window) {
    std::vector<QWidget*> controls;
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        if (widget->window() == &window && widget->focusPolicy() != Qt::NoFocus) {
            controls.push_back(widget);
        }
    }
    return controls;
}

// The edit inside a spin box is one control with it, for the keyboard and for assistive
// technology; the box bears the name.
bool NamedByItsBox(const QWidget& control) {
    const QWidget* parent = control.parentWidget();
    const bool partOfItsBox =
        parent != nullptr && (parent->focusProxy() == &control || control.focusProxy() == parent);
    return partOfItsBox && !parent->accessibleName().isEmpty();
}

QString Describe(const QWidget& control) {
    return QStringLiteral("%1 \"%2\"")
        .arg(QString::fromUtf8(control.metaObject()->className()), control.objectName());
}

TEST_F(AccessibilityTest, EveryControlTheKeyboardReachesHasANameWithPhotosAndWithout) {
    for (const bool withPhotos : {false, true}) {
        if (withPhotos) {
            addPhotos(2);
        }
        const std::vector<QWidget*> controls = FocusableControls(*window);
        EXPECT_GE(controls.size(), 30u) << "the walk finds the window's controls";
        for (const QWidget* control : controls) {
            EXPECT_TRUE(!control->accessibleName().isEmpty() || NamedByItsBox(*control))
                << Describe(*control).toStdString() << " has no accessible name"
                << (withPhotos ? " (with photos)" : "");
        }
    }
}

TEST_F(AccessibilityTest, EveryLabelLeadsToItsBoxWhichBearsItsCaption) {
    const QRegularExpression colonAtEnd(QStringLiteral("\\s*:\\s*$"));
    int labels = 0;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->objectName().endsWith(QStringLiteral("Label"))) {
            continue;
        }
        ++labels;
        const QWidget* box = label->buddy();
        ASSERT_NE(box, nullptr) << label->objectName().toStdString() << " has no buddy";
        QString caption = label->text();
        caption.remove(colonAtEnd);
        EXPECT_EQ(box->accessibleName(), caption.trimmed())
            << label->objectName().toStdString() << " -> " << box->objectName().toStdString();
    }
    EXPECT_GE(labels, 10) << "the pages' labels are found by their names";
}

TEST_F(AccessibilityTest, ButtonsShowingOnlyAnIconAreNamedAfterTheirTip) {
    int iconOnly = 0;
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->text().isEmpty() || button->icon().isNull()) {
            continue;
        }
        ++iconOnly;
        EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
        EXPECT_EQ(button->accessibleName(), button->toolTip())
            << button->objectName().toStdString();
    }
    EXPECT_EQ(iconOnly, 9) << "the list group's eight side buttons and the background picture's";
}

// Texts whose last letters were once lost: what the window shows and what it reads out.
struct ShownText {
    const char* control;
    const char* shown;   // a label's text, or a button's tip
    const char* readOut; // the accessible name of the control itself or the label's box
};

TEST_F(AccessibilityTest, LabelsAndTipsAreWholeWordsAndTheNamesFollowThem) {
    const ShownText texts[] = {
        {"backgroundColourLabel", "Kolor tła : ", "Kolor tła"},
        {"showAbout", "Informacje o programie", "Informacje o programie"},
    };
    for (const ShownText& text : texts) {
        SCOPED_TRACE(text.control);
        const QWidget* shown = control(text.control);
        if (const auto* label = qobject_cast<const QLabel*>(shown)) {
            EXPECT_EQ(label->text(), QString::fromUtf8(text.shown));
            ASSERT_NE(label->buddy(), nullptr);
            EXPECT_EQ(label->buddy()->accessibleName(), QString::fromUtf8(text.readOut));
        } else {
            EXPECT_EQ(shown->toolTip(), QString::fromUtf8(text.shown));
            EXPECT_EQ(shown->accessibleName(), QString::fromUtf8(text.readOut));
        }
    }
}

} // namespace
} // namespace morvel::test
