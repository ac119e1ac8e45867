#pragma once

#include "index/ParameterRanges.h"
#include "index/SheetParameters.h"

#include <QPoint>
#include <QRect>
#include <span>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QWidget;

namespace morvel {

class ColourPanel;
class Dialogs;
class FontSample;
class Spinner;

// The pieces the parameter tabs are made of, each placed at its pixel place on the tab and
// named with the object name the tests find it by.
QLabel* AddLabel(QWidget* tab, const char* name, const char* caption, QPoint place);
// Makes the label the control's buddy and its caption, without the colon, the control's
// accessible name.
void NameAfterLabel(QLabel* label, QWidget* control);
// At its place; wider than designed only when the window's font needs it for the caption, which
// is also its accessible name.
QCheckBox* AddCheckBox(QWidget* tab, const char* name, const char* caption, QRect place,
                       bool ticked);
QComboBox* AddChoice(QWidget* tab, const char* name, QPoint place, int width,
                     std::span<const char* const> items, int selected);
Spinner* AddSpinner(QWidget* tab, const char* name, QPoint place, int editWidth,
                    ParameterRange range);
// A flat coloured panel with a font sample at 13,11 inside it; both are named, and both bear the
// accessible name. The sample takes the keyboard focus.
ColourPanel* AddFontSamplePanel(QWidget* tab, const char* panelName, const char* sampleName,
                                const char* accessibleName, QRect place, FontSample*& sample);

// Opens the font dialog with the font it returned last; a chosen font becomes the sample's and
// the dialog's next. False when the user cancelled.
bool PickFont(Dialogs& dialogs, QWidget* parent, FontSpec& lastFont, FontSample& sample);

// A check box and the controls whose enabled state follows it.
struct DependentGroup {
    QCheckBox* master = nullptr;
    std::vector<QWidget*> members;

    void setEnabled(bool enabled) const;
    // With photos the group follows its master; without, it is disabled.
    void follow(bool hasPhotos) const;
};

void SetEnabled(const std::vector<QWidget*>& controls, bool enabled);

inline const char* const kAlignmentItems[] = {"Do lewej", "Do środka", "Do prawej"};

} // namespace morvel
