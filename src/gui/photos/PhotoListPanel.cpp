/*
 * Lays out the photo list group at fixed places and carries out the commands that change, sort or
 * save the list. One table gives each command its action, and from it the menu item, shortcut and
 * side button, so every way in ends at the same triggered signal. A command that reorders or
 * prunes copies the list and its selection into a ListState, changes the copy, writes it back to
 * the model and view, and then emits its signal. The list has to be built before the commands,
 * because the context menu is attached to its widgets.
 */
#include "gui/photos/PhotoListPanel.h"

#include "gui/dialogs/DialogMemory.h"
#include "gui/list/ListStateView.h"
#include "gui/list/PhotoListModel.h"
#include "gui/list/PhotoListView.h"
#include "photolist/ListFile.h"
#include "photolist/ListOperations.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <optional>

namespace morvel {

namespace {

// The group's place is in its parent's coordinates; the list's and the buttons' are inside the
// group. The list ends at x = 16 + 210 = 226, which leaves 6 pixels before the buttons at 232.
constexpr QRect kGroupPlace(8, 8, 273, 341);
constexpr QRect kListPlace(16, 24, 210, 297);
constexpr int kHeaderHeight = 17;
constexpr QSize kSideButtonSize(26, 26);

const char* const kEmptyListCaption = "Informacja";
const char* const kEmptyListText = "Brak zdjęć na liście.";

// One command: its action, its menu item (in this order) and its side button, if it has one.
struct CommandRow {
    PhotoListCommand command;
    const char* name; // the action's object name; the button's without "Action"
    // Null keeps the command out of the menu, and its shortcut and separatorBefore are then not
    // used.
    const char* menuText;
    // Also the button's accessible name; null only where buttonPlace is empty.
    const char* buttonTip;
    QKeyCombination shortcut;
    QStyle::StandardPixmap picture;
    std::optional<QPoint> buttonPlace; // inside the group
    bool separatorBefore;
};

using C = PhotoListCommand;
// Every PhotoListCommand needs a row here, as action() looks it up with at(), which throws for a
// missing one. Row order sets the menu only: removeSelected follows the two moves in the menu, yet
// its button at y = 113 stands above theirs at 145 and 177.
const CommandRow kCommands[] = {
    {C::AddPhotos, "addPhotos", "Dodaj pliki", "Dodaj plik(i) do listy", Qt::Key_Insert,
     QStyle::SP_FileIcon, QPoint(232, 41), false},
    {C::AddFolder, "addFolder", "Dodaj pliki z katalogu", "Dodaj pliki z katalogu",
     Qt::CTRL | Qt::Key_D, QStyle::SP_DirOpenIcon, QPoint(232, 73), false},
    {C::SelectAll, "selectAll", "Zaznacz wszystko", nullptr, Qt::CTRL | Qt::Key_A,
     QStyle::SP_DialogApplyButton, std::nullopt, true},
    {C::MoveSelectedUp, "moveSelectedUp", "Przesuń zaznaczone pliki do góry",
     "Przesuń o pozycję do góry", Qt::CTRL | Qt::Key_Q, QStyle::SP_ArrowUp, QPoint(232, 145), true},
    {C::MoveSelectedDown, "moveSelectedDown", "Przesuń zaznaczone pliki w dół",
     "Przesuń o pozycję w dół", Qt::CTRL | Qt::Key_W, QStyle::SP_ArrowDown, QPoint(232, 177),
     false},
    {C::RemoveSelected, "removeSelected", "Usuń zaznaczone pliki z listy",
     "Usuń wybrany plik z listy", Qt::Key_Delete, QStyle::SP_TrashIcon, QPoint(232, 113), true},
    {C::SortNaturally,
     "sortNaturally",
     "Sortuj naturalnie",
     nullptr,
     {},
     QStyle::SP_FileDialogListView,
     std::nullopt,
     true},
    {C::SortByCaptureTime,
     "sortByCaptureTime",
     "Sortuj według daty wykonania",
     nullptr,
     {},
     QStyle::SP_FileDialogDetailedView,
     std::nullopt,
     false},
    {C::LoadPhotoList, "loadPhotoList", "Wczytaj listę plików", "Wczytaj listę plików",
     Qt::CTRL | Qt::Key_O, QStyle::SP_DialogOpenButton, QPoint(232, 223), true},
    {C::SavePhotoList, "savePhotoList", "Zapisz listę plików", "Zapisz listę plików",
     Qt::CTRL | Qt::Key_S, QStyle::SP_DialogSaveButton, QPoint(232, 254), false},
    {C::OpenProject, "openProject", "Otwórz projekt", nullptr, Qt::CTRL | Qt::SHIFT | Qt::Key_O,
     QStyle::SP_DialogOpenButton, std::nullopt, true},
    {C::SaveProject, "saveProject", "Zapisz projekt", nullptr, Qt::CTRL | Qt::SHIFT | Qt::Key_S,
     QStyle::SP_DialogSaveButton, std::nullopt, false},
    // Not in the menu.
    {C::ShowAbout,
     "showAbout",
     nullptr,
     "Informacje o programie",
     {},
     QStyle::SP_MessageBoxInformation,
     QPoint(232, 295),
     false},
};

} // namespace

PhotoListPanel::PhotoListPanel(ErrorGuard guard, Dialogs& dialogs, DialogMemory& memory,
                               QString listFolder, QWidget* parent)
    : QGroupBox(QStringLiteral("Lista plików : "), parent), m_guard(guard), m_dialogs(dialogs),
      m_memory(memory), m_listFolder(std::move(listFolder)), m_model(new PhotoListModel(this)) {
    setObjectName(QStringLiteral("photoListGroup"));
    setGeometry(kGroupPlace);
    buildList();
    buildCommands();
}

// The reference is to the model's own photos, so don't hold it across a change of the list.
const std::vector<Photo>& PhotoListPanel::photos() const {
    return m_model->photos();
}

int PhotoListPanel::photoCount() const {
    return m_model->count();
}

void PhotoListPanel::buildList() {
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("photoListFrame"));
    frame->setFrameShape(QFrame::NoFrame);
    frame->setGeometry(kListPlace);

    // The header needs a model to have sections at all; this one has two labelled columns and no
    // rows, apart from the photo model that the list shows.
    auto* sections = new QStandardItemModel(0, 2, frame);
    sections->setHorizontalHeaderLabels({QStringLiteral("Nazwa pliku"), QStringLiteral("Wymiary")});
    m_header = new QHeaderView(Qt::Horizontal, frame);
    m_header->setObjectName(QStringLiteral("photoListHeader"));
    m_header->setModel(sections);
    m_header->setGeometry(0, 0, kListPlace.width(), kHeaderHeight);
    m_header->setSectionsClickable(true);
    m_header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The two widths fill the list exactly: 130 + 80 = 210. The user can drag only the first
    // section, and the zero minimum lets it shrink to nothing.
    m_header->resizeSection(0, 130);
    m_header->resizeSection(1, 80);
    m_header->setSectionResizeMode(1, QHeaderView::Fixed);
    m_header->setMinimumSectionSize(0);
    m_guard.connect(m_header, &QHeaderView::sectionClicked, this, &PhotoListPanel::sectionClicked);

    m_view = new PhotoListView(m_header, frame);
    m_view->setObjectName(QStringLiteral("photoList"));
    m_view->setGeometry(0, kHeaderHeight, kListPlace.width(), kListPlace.height() - kHeaderHeight);
    m_view->setModel(m_model);
    m_view->setAccessibleName(QStringLiteral("Lista plików"));
    // Dragging a section changes only the header, so the rows have to be repainted to follow the
    // new width.
    connect(m_header, &QHeaderView::sectionResized, m_view,
            [this] { m_view->viewport()->update(); });
    m_guard.connect(m_view, &PhotoListView::changedByUser, this,
                    &PhotoListPanel::reportFocusedPhoto);
}

// The menu's items act through their shortcuts while the focus is inside the group.
void PhotoListPanel::buildCommands() {
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("photoListMenu"));
    for (const CommandRow& row : kCommands) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromUtf8(row.name) + QStringLiteral("Action"));
        action->setIcon(style()->standardIcon(row.picture));
        if (row.menuText != nullptr) {
            action->setText(QString::fromUtf8(row.menuText));
            action->setShortcut(QKeySequence(row.shortcut));
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            // The shortcut's context is judged from the widgets that hold the action, so the group
            // itself must hold it; being in the menu alone would not make the keys work in the
            // list.
            addAction(action);
            if (row.separatorBefore) {
                m_menu->addSeparator();
            }
            m_menu->addAction(action);
        }
        if (row.buttonPlace) {
            auto* button = new QPushButton(this);
            button->setObjectName(QString::fromUtf8(row.name));
            button->setIcon(action->icon());
            button->setGeometry(QRect(*row.buttonPlace, kSideButtonSize));
            button->setToolTip(QString::fromUtf8(row.buttonTip));
            // The button shows only an icon, so a screen reader has no text of its own to read.
            button->setAccessibleName(button->toolTip());
            // The click goes through the action, so whoever connects to triggered serves the
            // button, the menu and the shortcut alike.
            connect(button, &QPushButton::clicked, action, &QAction::trigger);
        }
        m_actions[row.command] = action;
    }
    // Commands not named here only get their action; their work is connected from outside through
    // action(). sortByName is absent because it has no command and is reached from the header.
    const std::pair<PhotoListCommand, void (PhotoListPanel::*)()> ownCommands[] = {
        {C::SelectAll, &PhotoListPanel::selectAll},
        {C::MoveSelectedUp, &PhotoListPanel::moveSelectedUp},
        {C::MoveSelectedDown, &PhotoListPanel::moveSelectedDown},
        {C::RemoveSelected, &PhotoListPanel::removeSelected},
        {C::SortNaturally, &PhotoListPanel::sortNaturally},
        {C::SortByCaptureTime, &PhotoListPanel::sortByCaptureTime},
        {C::SavePhotoList, &PhotoListPanel::savePhotoList},
    };
    for (const auto& [command, method] : ownCommands) {
        m_guard.connect(action(command), &QAction::triggered, this, method);
    }
    for (QWidget* owner : {static_cast<QWidget*>(this), m_view->parentWidget(),
                           static_cast<QWidget*>(m_view), static_cast<QWidget*>(m_header)}) {
        attachMenu(owner);
    }
}

void PhotoListPanel::attachMenu(QWidget* widget) {
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    // A scroll area reports the position in its viewport's coordinates.
    QWidget* origin = widget;
    // This covers the header as well as the list, since QHeaderView is a scroll area too; the
    // group and the frame are their own origin.
    if (auto* scrollArea = qobject_cast<QAbstractScrollArea*>(widget)) {
        origin = scrollArea->viewport();
    }
    connect(widget, &QWidget::customContextMenuRequested, this,
            [this, origin](QPoint position) { m_menu->popup(origin->mapToGlobal(position)); });
}

ListState PhotoListPanel::listState() const {
    return ReadListState(*m_model, *m_view);
}

void PhotoListPanel::showListState(ListState list) {
    ShowListState(std::move(list), *m_model, *m_view);
}

// Moving changes nothing (and reports nothing) when no photo is selected, when the list has
// fewer than two photos, or when a selected photo is already at the edge.
void PhotoListPanel::moveSelectedUp() {
    // The work is done on a copy, so returning early leaves the model, the selection and the
    // scroll of the view untouched.
    ListState list = listState();
    if (!MoveSelectedUp(list)) {
        return;
    }
    showListState(std::move(list));
    emit orderChanged();
}

void PhotoListPanel::moveSelectedDown() {
    ListState list = listState();
    if (!MoveSelectedDown(list)) {
        return;
    }
    showListState(std::move(list));
    emit orderChanged();
}

void PhotoListPanel::removeSelected() {
    ListState list = listState();
    RemoveSelected(list);
    showListState(std::move(list));
    emit photosRemoved();
}

void PhotoListPanel::selectAll() {
    m_view->selectAll();
}

// Sorts by the whole path, although the section clicked is titled with the file name. orderChanged
// is emitted even when the photos were already in order.
void PhotoListPanel::sortByName() {
    ListState list = listState();
    SortByPath(list);
    showListState(std::move(list));
    emit orderChanged();
}

void PhotoListPanel::sortNaturally() {
    ListState list = listState();
    SortNaturally(list);
    showListState(std::move(list));
    emit orderChanged();
}

// Reads the metadata of the photos that have none yet, once: the records keep it.
void PhotoListPanel::sortByCaptureTime() {
    ListState list = listState();
    SortByCaptureTime(list);
    // Writing the state back also stores the metadata just read, which spares the next sort from
    // reading it again.
    showListState(std::move(list));
    emit orderChanged();
}

// Only the first section, "Nazwa pliku", sorts.
void PhotoListPanel::sectionClicked(int section) {
    if (section == 0) {
        sortByName();
    }
}

void PhotoListPanel::reportFocusedPhoto() {
    // This is the focus mark, not the selection; with no current row, as in an empty list, nothing
    // is emitted. The row number is the photo's index in photos().
    const QModelIndex focus = m_view->currentIndex();
    if (focus.isValid()) {
        emit photoFocused(photos().at(static_cast<std::size_t>(focus.row())).path);
    }
}

// An empty list is not saved. The dialog opens in the list folder; the name is used as typed,
// and an existing file is replaced without a question (and only once the new content is
// complete).
bool PhotoListPanel::saysListIsEmpty() const {
    // On true the message has already been shown, so the caller just stops.
    if (photoCount() > 0) {
        return false;
    }
    m_dialogs.showMessage(window(), MessageIcon::Information, QString::fromUtf8(kEmptyListCaption),
                          QString::fromUtf8(kEmptyListText));
    return true;
}

void PhotoListPanel::savePhotoList() {
    if (saysListIsEmpty()) {
        return;
    }
    // A reference, so the setup stays in the shared dialog memory between saves; only the start
    // folder is set anew each time.
    FileDialogSetup& setup = m_memory.savePhotoList;
    setup.startFolder = m_listFolder;
    // A folder "/a/lists" becomes "/a/lists/", one that already ends in a slash is kept, and an
    // empty one becomes "/".
    if (!setup.startFolder.endsWith(QLatin1Char('/'))) {
        setup.startFolder += QLatin1Char('/');
    }
    const QString chosen = RunSaveDialog(m_dialogs, window(), setup);
    // No name chosen means nothing is written.
    if (chosen.isEmpty()) {
        return;
    }
    // List files are opened by byte path, so the name is turned into the file system's encoding
    // first.
    WriteListFile(QFile::encodeName(chosen).toStdString(), photos());
}

} // namespace morvel
