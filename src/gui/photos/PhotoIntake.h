#pragma once

#include "gui/dialogs/ErrorGuard.h"
#include "picture/PhotoOptions.h"

#include <QObject>
#include <QString>
#include <deque>
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace morvel {

class BusyWork;
class Dialogs;
class PhotoListModel;
struct DialogMemory;

// A photo, a folder or a list file named for an intake (on the command line, for one).
struct PhotoSource {
    std::string path;
    bool isListFile = false; // the photos named in the file, not the file itself

    bool operator==(const PhotoSource&) const = default;
};

// Taking photos into the list: from the picture dialog, a folder tree, files and folders dropped
// on the window or named on the command line, and list files. The paths are collected and measured
// off the GUI thread through the window's long-work helper; the photos that read as such are
// appended to the list.
class PhotoIntake : public QObject {
    Q_OBJECT
public:
    PhotoIntake(ErrorGuard guard, Dialogs& dialogs, DialogMemory& memory, PhotoListModel& list,
                BusyWork& work, QWidget* window);

    void addPhotos();
    void addFolder();
    // Files and folders dropped on the window, in drop order. They are taken in once the drop
    // has ended and any long work under way has ended, one drop after another.
    void takeInDropped(std::vector<std::string> paths);
    // Photos, folders and list files, in order, taken in as one drop; a list file adds the photos
    // it names where it stands. A list file that cannot be read is reported once the rest have
    // come in.
    void takeInNamed(std::vector<PhotoSource> sources);
    // Empties the list, then takes in the paths of a list file.
    void loadPhotoList();
    // Empties the list, then takes in the paths (a project's), in order; afterwards, once the
    // photos are in the list and photosTakenIn has been emitted, tells onTakenIn how many of them
    // were taken in. Nothing when long work runs.
    void replaceWith(std::vector<std::string> paths, std::function<void(int takenIn)> onTakenIn);

    // Where each intake takes the photo options from as it starts (which formats are photos, and
    // whether sizes are upright); without it, the defaults.
    void setPhotoOptionsSource(std::function<PhotoOptions()> source) {
        m_photoOptions = std::move(source);
    }

    // The folder last chosen with addFolder, with a trailing "/"; empty at start.
    const QString& lastFolder() const { return m_lastFolder; }
    void forgetLastFolder() { m_lastFolder.clear(); }

signals:
    // An intake ended with its photos in the list.
    void photosTakenIn();
    // The list was emptied for a list file that could not be read.
    void listEmptied();

private:
    // Collects the paths to take in; a source that cannot be read but does not stop the others
    // (a list file named among them) leaves its failure in unreadable, reported after the intake.
    using Collect = std::function<void(std::vector<std::string>& pendingPaths,
                                       std::vector<std::exception_ptr>& unreadable)>;
    // Collects paths with collect and measures them off the GUI thread; onFailure runs when
    // either fails, before the failure is reported.
    // onTakenIn: told how many photos came in, after photosTakenIn.
    void takeIn(Collect collect, std::function<void()> onFailure = {},
                std::function<void(int)> onTakenIn = {});
    // Queues a drop's collection; it runs once the drop has ended and no long work runs.
    void queueDrop(Collect collect);
    void takeInNextDrop();

    ErrorGuard m_guard;
    Dialogs& m_dialogs;
    DialogMemory& m_memory;
    PhotoListModel& m_list;
    BusyWork& m_work;
    QWidget* m_window;
    QString m_lastFolder;
    std::deque<Collect> m_waitingDrops;
    std::function<PhotoOptions()> m_photoOptions;
};

} // namespace morvel
