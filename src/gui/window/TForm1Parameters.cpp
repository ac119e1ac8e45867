// The index parameters as the controls hold them; the composer never reads a widget.
#include "gui/window/TForm1.h"

#include "gui/widgets/ColourPanel.h"
#include "gui/widgets/EditBox.h"
#include "gui/widgets/FontSample.h"
#include "gui/widgets/PathField.h"
#include "gui/widgets/Spinner.h"

#include <QCheckBox>
#include <QComboBox>

namespace morvel {

namespace {

// The item index of a list; -1 (nothing selected) is the enumeration's None.
template <typename Enumeration> Enumeration Selected(const QComboBox* list) {
    // The cast is unchecked, so each list's items must stand in the order of the enumerators:
    // inserting or reordering items on one side alone silently selects another layout.
    return static_cast<Enumeration>(list->currentIndex());
}

} // namespace

// ComposeIndex calls this once before it composes, so a whole sheet is drawn from one set of
// values. Options are copied even when their switch is off; the switches travel along as separate
// flags.
IndexParameters TForm1::readIndexParameters() const {
    IndexParameters parameters;
    parameters.cellWidth = Edit1->value();
    parameters.cellHeight = Edit2->value();
    parameters.columns = Edit3->value();
    parameters.rows = Edit4->value();
    parameters.margin = Edit5->value();
    parameters.enlargeSmall = CheckBox6->isChecked();
    parameters.addInfo = CheckBox1->isChecked();
    parameters.infoName = CheckBox2->isChecked();
    parameters.infoDimensions = CheckBox3->isChecked();
    parameters.infoSize = CheckBox4->isChecked();
    parameters.infoFont = Label7->fontSpec();
    parameters.infoAlignment = Selected<TextAlignment>(ComboBox2);
    // The OR forces the alpha byte to opaque and leaves the colour alone: 0x00336699 becomes
    // 0xFF336699.
    parameters.backgroundColor = Panel1->colour() | 0xFF000000u;
    parameters.useBackgroundFile = CheckBox5->isChecked();
    // The path is in the file system's encoding, as BitBtn8Click stored it, not in display text.
    parameters.backgroundFile = Edit7->path();
    parameters.backgroundLayout = Selected<BackgroundLayout>(ComboBox1);
    parameters.addTitle = CheckBox7->isChecked();
    parameters.titleText = Edit8->text();
    parameters.titlePosition = Selected<TitlePosition>(ComboBox4);
    parameters.titleAlignment = Selected<TextAlignment>(ComboBox3);
    parameters.titleFont = Label12->fontSpec();
    parameters.jpegQuality = Edit6->value();
    return parameters;
}

} // namespace morvel
