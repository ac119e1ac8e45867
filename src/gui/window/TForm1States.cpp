// Enabled states: the controls that need photos, and the three master check boxes with the
// groups that follow them.
#include "gui/window/TForm1.h"

#include "gui/widgets/ColourPanel.h"
#include "gui/widgets/EditBox.h"
#include "gui/widgets/FontSample.h"
#include "gui/widgets/PathField.h"
#include "gui/list/PhotoListModel.h"
#include "gui/widgets/Spinner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace morvel {

void TForm1::buildDependentGroups() {
    m_controlsNeedingPhotos = {
        BitBtn2,   BitBtn3,                                 // the output commands
        Label1,    Label2,    Label3,    Label4,    Label5, // tab 1
        Edit1,     Edit2,     Edit3,     Edit4,     Edit5,
        CheckBox6, CheckBox1, CheckBox5, CheckBox7, // the masters
        Label8,    Panel1,                          // the background colour
    };
    m_captionGroup = {CheckBox1,
                      {CheckBox2, CheckBox3, CheckBox4, Panel2, Label7, Label10, ComboBox2}};
    m_backgroundFileGroup = {CheckBox5, {Edit7, BitBtn8, Label9, ComboBox1}};
    m_titleGroup = {CheckBox7,
                    {Label11, Label12, Label13, Label14, Edit8, ComboBox4, ComboBox3, Panel4}};
}

// With an empty list every index parameter but the JPEG quality, and both output commands, are
// disabled; with photos each group follows its master. The list group, the preview, the quality
// and the "Inne" tab are left as they are.
void TForm1::UpdateControlStates() {
    const bool hasPhotos = m_photoList->count() > 0;
    for (QWidget* control : m_controlsNeedingPhotos)
        control->setEnabled(hasPhotos);
    for (const DependentGroup* group : {&m_captionGroup, &m_backgroundFileGroup, &m_titleGroup})
        group->setEnabled(hasPhotos && group->master->isChecked());
}

void TForm1::CheckBox1Click() {
    m_captionGroup.setEnabled(CheckBox1->isChecked());
    recomposeSketch();
}

// The background picture is drawn only by the full composition, so nothing is recomposed.
// Unticking forgets the chosen picture.
void TForm1::CheckBox5Click() {
    m_backgroundFileGroup.setEnabled(CheckBox5->isChecked());
    if (!CheckBox5->isChecked())
        Edit7->clearPath();
}

void TForm1::CheckBox7Click() {
    m_titleGroup.setEnabled(CheckBox7->isChecked());
    recomposeSketch();
}

} // namespace morvel
