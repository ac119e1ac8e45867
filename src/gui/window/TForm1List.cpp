// The photo list: closing an intake, and the operations on the list's photos, selection and focus
// mark.
#include "gui/window/TForm1.h"

#include "photolist/ListOperations.h"
#include "photolist/PhotoEntry.h"
#include "picture/PictureFile.h"
#include "gui/work/BusyCursor.h"
#include "gui/list/ListStateView.h"
#include "gui/list/PhotoListModel.h"
#include "gui/widgets/PreviewArea.h"
#include "gui/widgets/Spinner.h"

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

ListState TForm1::listState() const {
    return ReadListState(*m_photoList, *ListBox1);
}

void TForm1::showListState(ListState list) {
    ShowListState(std::move(list), *m_photoList, *ListBox1);
}

// Move up and move down change nothing (and compose nothing) when no photo is selected, when the
// list has fewer than two photos, or when a selected photo is already at the edge.
void TForm1::BitBtn4Click() {
    ListState list = listState();
    if (!MoveSelectedUp(list))
        return;
    showListState(std::move(list));
    recomposeSketch();
}

void TForm1::BitBtn6Click() {
    ListState list = listState();
    if (!MoveSelectedDown(list))
        return;
    showListState(std::move(list));
    recomposeSketch();
}

// The intake is closed also when nothing was selected: the grid is reset all the same.
void TForm1::BitBtn5Click() {
    ListState list = listState();
    RemoveSelected(list);
    showListState(std::move(list));
    AfterIntake();
}

void TForm1::Zaznaczwszystko1Click() {
    ListBox1->selectAll();
}

// Only the first section, "Nazwa pliku", sorts.
void TForm1::HeaderControl1SectionClick(int section) {
    if (section != 0)
        return;
    ListState list = listState();
    SortByPath(list);
    showListState(std::move(list));
    recomposeSketch();
}

void TForm1::HeaderControl1SectionResize() {
    ListBox1->viewport()->update();
}

// Shows the photo with the focus mark. A photo that cannot be read leaves the preview as it was.
void TForm1::ListBox1Click() {
    const QModelIndex focus = ListBox1->currentIndex();
    if (!focus.isValid())
        return;
    const std::string path =
        EntryPath(m_photoList->entries().at(static_cast<std::size_t>(focus.row())));
    const BusyCursor busy;
    Image1->setPicture(LoadPicture(path));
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
