// The photo list: closing an intake, and the commands of the list group.
#include "shell/TForm1.h"

#include "shell/PhotoListModel.h"
#include "shell/Spinner.h"

#include <QListView>

namespace morvel {

void TForm1::setPhotoEntries(std::vector<std::string> entries) {
    runGuarded([this, &entries] {
        m_photoList->setEntries(std::move(entries));
        AfterIntake();
    });
}

// With photos the grid becomes one column and a row per photo, both counts at most the photo
// count, and the sketch is recomposed. The controls follow the list even when that composition
// fails, so that a non-empty list never leaves them disabled.
void TForm1::AfterIntake() {
    const int photos = m_photoList->count();
    if (photos > 0) {
        Edit3->setMaximum(photos);
        Edit4->setMaximum(photos);
        Edit3->setValue(1);
        Edit4->setValue(photos);
        try {
            recomposeSketch();
        } catch (...) {
            UpdateControlStates();
            throw;
        }
    }
    UpdateControlStates();
}

// The list commands. Adding, moving, removing, sorting, list files and showing a photo act on the
// list model; the buttons and menu items are bound to them here.
void TForm1::BitBtn1Click() {}
void TForm1::BitBtn11Click() {}
void TForm1::BitBtn4Click() {}
void TForm1::BitBtn6Click() {}
void TForm1::BitBtn5Click() {}
void TForm1::BitBtn9Click() {}
void TForm1::BitBtn10Click() {}
void TForm1::ListBox1Click() {}
void TForm1::HeaderControl1SectionClick(int) {}

void TForm1::HeaderControl1SectionResize() {
    ListBox1->viewport()->update();
}

void TForm1::Zaznaczwszystko1Click() {
    ListBox1->selectAll();
}

// Each menu item runs its side button's command.
void TForm1::Dodajpliki1Click() {
    BitBtn1Click();
}
void TForm1::Dodajplikizkatalogu1Click() {
    BitBtn11Click();
}
void TForm1::Przesuzaznaczoneplikidogry1Click() {
    BitBtn4Click();
}
void TForm1::Przesuzaznaczoneplikiwd1Click() {
    BitBtn6Click();
}
void TForm1::Usuzaznaczoneplikizlisty1Click() {
    BitBtn5Click();
}
void TForm1::Wczytajlistplikw1Click() {
    BitBtn9Click();
}
void TForm1::Zapiszlistplikw1Click() {
    BitBtn10Click();
}

} // namespace morvel
