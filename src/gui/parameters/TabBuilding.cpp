/*
 * Builds the child controls of the parameter tabs at fixed pixel places and switches groups of
 * them on and off together. Each builder gives its control a Qt parent, which deletes it, so
 * callers keep the returned pointers without owning them. Starting values are set before the
 * pointer is returned, so a tab that connects afterwards gets no signal for them.
 */
#include "gui/parameters/TabBuilding.h"

#include "gui/dialogs/Dialogs.h"
#include "gui/widgets/ColourPanel.h"
#include "gui/widgets/FontSample.h"
#include "gui/widgets/Spinner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <algorithm>

namespace morvel {

namespace {

constexpr int kSpinnerHeight = 21;
constexpr int kArrowsWidth = 16;
constexpr int kChoiceHeight = 21;

} // namespace

QLabel* AddLabel(QWidget* tab, const char* name, const char* caption, QPoint place) {
    auto* label = new QLabel(QString::fromUtf8(caption), tab);
    label->setObjectName(QString::fromUtf8(name));
    label->move(place);
    label->adjustSize();
    return label;
}

// "Treść tytułu :" loses its colon first and then the space before it, hence the second trim, and
// becomes "Treść tytułu". The "&" goes too, since in a label it only marks the shortcut letter.
void NameAfterLabel(QLabel* label, QWidget* control) {
    label->setBuddy(control);
    QString name = label->text();
    name.remove(QLatin1Char('&'));
    name = name.trimmed();
    if (name.endsWith(QLatin1Char(':'))) {
        name.chop(1);
    }
    control->setAccessibleName(name.trimmed());
}

QCheckBox* AddCheckBox(QWidget* tab, const char* name, const char* caption, QRect place,
                       bool ticked) {
    auto* checkBox = new QCheckBox(QString::fromUtf8(caption), tab);
    checkBox->setObjectName(QString::fromUtf8(name));
    checkBox->setGeometry(place);
    // The hint is measured in the font the box has now, so the parent's font must be settled
    // before the call. A place of width 0 yields the caption's own width.
    checkBox->resize(std::max(place.width(), checkBox->sizeHint().width()), place.height());
    checkBox->setChecked(ticked);
    checkBox->setAccessibleName(checkBox->text());
    return checkBox;
}

QComboBox* AddChoice(QWidget* tab, const char* name, QPoint place, int width,
                     std::span<const char* const> items, int selected) {
    auto* choice = new QComboBox(tab);
    choice->setObjectName(QString::fromUtf8(name));
    choice->setGeometry(QRect(place, QSize(width, kChoiceHeight)));
    for (const char* item : items) {
        choice->addItem(QString::fromUtf8(item));
    }
    choice->setCurrentIndex(selected);
    return choice;
}

Spinner* AddSpinner(QWidget* tab, const char* name, QPoint place, int editWidth,
                    ParameterRange range) {
    auto* spinner = new Spinner(tab);
    spinner->setObjectName(QString::fromUtf8(name));
    spinner->setGeometry(QRect(place, QSize(editWidth + kArrowsWidth, kSpinnerHeight)));
    spinner->setRange(range.minimum, range.maximum);
    spinner->setValue(range.initial);
    return spinner;
}

ColourPanel* AddFontSamplePanel(QWidget* tab, const char* panelName, const char* sampleName,
                                const char* accessibleName, QRect place, FontSample*& sample) {
    auto* panel = new ColourPanel(tab);
    panel->setObjectName(QString::fromUtf8(panelName));
    panel->setGeometry(place);
    sample = new FontSample(panel);
    sample->setObjectName(QString::fromUtf8(sampleName));
    // Relative to the panel, the sample's parent: in a panel at 462,16 the sample stands at 475,27
    // on the tab.
    sample->move(13, 11);
    sample->setFocusPolicy(Qt::StrongFocus); // the sample opens the font dialog from the keyboard
    for (QWidget* part : {static_cast<QWidget*>(panel), static_cast<QWidget*>(sample)}) {
        part->setAccessibleName(QString::fromUtf8(accessibleName));
    }
    return panel;
}

// The dialog opens with lastFont, which may differ from the font the sample shows. Cancelling
// leaves both untouched.
bool PickFont(Dialogs& dialogs, QWidget* parent, FontSpec& lastFont, FontSample& sample) {
    const std::optional<FontSpec> chosen = dialogs.getFont(parent, lastFont);
    if (!chosen) {
        return false;
    }
    lastFont = *chosen;
    sample.setFontSpec(*chosen);
    return true;
}

void DependentGroup::setEnabled(bool enabled) const {
    SetEnabled(members, enabled);
}

// The master's tick survives while photos are absent, so the group comes back in the state the
// user chose.
void DependentGroup::follow(bool hasPhotos) const {
    setEnabled(hasPhotos && master->isChecked());
}

void SetEnabled(const std::vector<QWidget*>& controls, bool enabled) {
    for (QWidget* control : controls) {
        control->setEnabled(enabled);
    }
}

} // namespace morvel
