// The parameter events: each recomposes the sketch; the column and row counts stay coupled to the
// photo count.
#include "gui/window/TForm1.h"

#include "gui/widgets/EditBox.h"
#include "gui/list/PhotoListModel.h"
#include "gui/widgets/Spinner.h"

#include <QComboBox>

namespace morvel {

namespace {

// The least count of the other dimension with which the grid holds every photo.
int CeilingQuotient(int photos, int divisor) {
    if (divisor <= 0)
        return photos;
    const int quotient = photos / divisor;
    return photos > quotient * divisor ? quotient + 1 : quotient;
}

} // namespace

void TForm1::setRowsFromColumns() {
    Edit4->setValue(CeilingQuotient(m_photoList->count(), Edit3->value()));
}

void TForm1::setColumnsFromRows() {
    Edit3->setValue(CeilingQuotient(m_photoList->count(), Edit4->value()));
}

void TForm1::UpDown1Click() {
    recomposeSketch();
}
void TForm1::UpDown2Click() {
    recomposeSketch();
}
void TForm1::UpDown5Click() {
    recomposeSketch();
}

void TForm1::UpDown3Click() {
    setRowsFromColumns();
    recomposeSketch();
}

void TForm1::UpDown4Click() {
    setColumnsFromRows();
    recomposeSketch();
}

// Serves Edit1, Edit2, Edit5 and Edit8.
void TForm1::Edit1Exit() {
    recomposeSketch();
}

void TForm1::Edit3Exit() {
    UpDown3Click();
}
void TForm1::Edit4Exit() {
    UpDown4Click();
}

// Enter recomposes; any other character only goes into the box.
void TForm1::Edit8KeyPress(int character) {
    if (character == EditBox::kEnterCharacter)
        recomposeSketch();
}

void TForm1::CheckBox2Click() {
    recomposeSketch();
}
void TForm1::CheckBox3Click() {
    recomposeSketch();
}
void TForm1::CheckBox4Click() {
    recomposeSketch();
}
void TForm1::CheckBox6Click() {
    recomposeSketch();
}

void TForm1::ComboBox2Change() {
    if (ComboBox2->currentIndex() >= 0)
        recomposeSketch();
}

void TForm1::ComboBox3Change() {
    recomposeSketch();
}
void TForm1::ComboBox4Change() {
    recomposeSketch();
}

} // namespace morvel
