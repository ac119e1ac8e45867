#pragma once

#include "gui/dialogs/ErrorGuard.h"
#include "gui/photos/PhotoListCommand.h"
#include "photolist/Photo.h"

#include <QGroupBox>
#include <map>
#include <string>
#include <vector>

class QAction;
class QHeaderView;
class QMenu;

namespace morvel {

class PhotoListModel;
class PhotoListView;
struct DialogMemory;
struct ListState;

// The photo list group: the column header, the list, the side buttons and the list's menu. It
// reorders, prunes and sorts the list and saves it to a list file itself; adding photos and
// loading a list file are the intake's, which the window connects to the commands' actions.
class PhotoListPanel : public QGroupBox {
    Q_OBJECT
public:
    PhotoListPanel(ErrorGuard guard, Dialogs& dialogs, DialogMemory& memory, QString listFolder,
                   QWidget* parent = nullptr);

    PhotoListModel& model() const { return *m_model; }
    const std::vector<Photo>& photos() const;
    int photoCount() const;
    // With no photo in the list, says so ("Brak zdjęć na liście.") and returns true: an empty
    // list is saved neither as a list file nor as a project.
    bool saysListIsEmpty() const;
    QAction* action(PhotoListCommand command) const { return m_actions.at(command); }

    void moveSelectedUp();
    void moveSelectedDown();
    void removeSelected();
    void selectAll();
    void sortByName();
    void sortNaturally();
    void sortByCaptureTime();
    void savePhotoList();

signals:
    // The photos were reordered (moved or sorted).
    void orderChanged();
    // Selected photos were removed (also when none was selected).
    void photosRemoved();
    // The user put the focus mark on a photo.
    void photoFocused(const std::string& path);

private:
    void buildList();
    void buildCommands();
    void attachMenu(QWidget* widget);
    void reportFocusedPhoto();
    void sectionClicked(int section);
    ListState listState() const;
    void showListState(ListState list);

    ErrorGuard m_guard;
    Dialogs& m_dialogs;
    DialogMemory& m_memory;
    QString m_listFolder;
    PhotoListModel* m_model = nullptr;
    QHeaderView* m_header = nullptr;
    PhotoListView* m_view = nullptr;
    QMenu* m_menu = nullptr;
    std::map<PhotoListCommand, QAction*> m_actions;
};

} // namespace morvel
