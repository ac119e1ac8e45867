// The pickers: caption font, title font, background colour and background picture.
#include "gui/window/TForm1.h"

#include "gui/widgets/ColourPanel.h"
#include "gui/widgets/FontSample.h"
#include "gui/widgets/PathField.h"

#include <QCheckBox>
#include <QFile>

namespace morvel {

// The font dialog opens with the font it returned last, for either sample.
bool TForm1::pickFont(FontSample* sample) {
    const std::optional<FontSpec> chosen = m_dialogs->getFont(this, FontDialog1);
    if (!chosen)
        return false;
    FontDialog1 = *chosen;
    sample->setFontSpec(*chosen);
    return true;
}

// The caption font changes the sheet only when a caption line is ticked.
void TForm1::Label7Click() {
    if (!pickFont(Label7))
        return;
    if (CheckBox2->isChecked() || CheckBox3->isChecked() || CheckBox4->isChecked())
        recomposeSketch();
}

void TForm1::Label12Click() {
    if (pickFont(Label12))
        recomposeSketch();
}

// The colour dialog opens with the colour it returned last.
void TForm1::Panel1Click() {
    const std::optional<QRgb> chosen = m_dialogs->getColor(this, ColorDialog1);
    if (!chosen)
        return;
    ColorDialog1 = *chosen;
    setBackgroundColour(*chosen);
    recomposeSketch();
}

// The swatch and both font samples' panels always show the background colour.
void TForm1::setBackgroundColour(QRgb colour) {
    for (ColourPanel* panel : {Panel1, Panel2, Panel4})
        panel->setColour(colour);
}

// The picture is neither opened nor recomposed here; the full composition loads it.
void TForm1::BitBtn8Click() {
    OpenPictureDialog1.fileName.clear();
    const QStringList chosen = RunOpenDialog(*m_dialogs, this, OpenPictureDialog1);
    if (chosen.isEmpty())
        return;
    Edit7->setPath(QFile::encodeName(chosen.front()).toStdString());
}

} // namespace morvel
