// Adding photos: the picture dialog, a folder tree, files and folders dropped on the window, and
// the measuring of the collected paths.
#include "gui/window/TForm1.h"

#include "photolist/FolderScan.h"
#include "photolist/Intake.h"
#include "gui/work/BusyCursor.h"
#include "gui/list/PhotoListModel.h"
#include "gui/work/RunKeepingWindowsPainted.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QScopeGuard>
#include <QUrl>
#include <filesystem>

namespace morvel {

namespace {

const char* const kFolderChooserTitle = "Wybierz katalog";

std::string FileSystemPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

std::string WithTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

// The local files and folders of a drop, in drop order.
std::vector<std::string> DroppedPaths(const QMimeData& dropped) {
    std::vector<std::string> paths;
    for (const QUrl& url : dropped.urls()) {
        if (url.isLocalFile())
            paths.push_back(FileSystemPath(url.toLocalFile()));
    }
    return paths;
}

} // namespace

// A drop anywhere on the window reaches it: no control inside takes drops of its own.
void TForm1::acceptDroppedFiles() {
    for (QWidget* control : findChildren<QWidget*>())
        control->setAcceptDrops(false);
    setAcceptDrops(true);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedPaths(*event->mimeData()).empty())
        event->acceptProposedAction();
}

// The drop is taken in after the drop itself has ended, so that the program the files come from
// is not kept waiting while folders are walked. A drop that arrives while an intake or a full
// composition is under way waits for it: intakes never run inside one another.
void TForm1::dropEvent(QDropEvent* event) {
    std::vector<std::string> dropped = DroppedPaths(*event->mimeData());
    if (dropped.empty())
        return;
    event->acceptProposedAction();
    m_droppedLater.push_back(std::move(dropped));
    QMetaObject::invokeMethod(this, &TForm1::takeInDroppedLater, Qt::QueuedConnection);
}

void TForm1::takeInDroppedLater() {
    while (!m_workLetsEventsThrough && !m_droppedLater.empty()) {
        const std::vector<std::string> dropped = std::move(m_droppedLater.front());
        m_droppedLater.erase(m_droppedLater.begin());
        runGuarded([&] { WMDropFiles(dropped); });
    }
}

// Called when such work ends: drops that came meanwhile are taken in next.
void TForm1::endWorkLettingEventsThrough() {
    m_workLetsEventsThrough = false;
    if (!m_droppedLater.empty())
        QMetaObject::invokeMethod(this, &TForm1::takeInDroppedLater, Qt::QueuedConnection);
}

void TForm1::BitBtn1Click() {
    const QStringList chosen = RunOpenDialog(*m_dialogs, this, OpenPictureDialog1);
    if (chosen.isEmpty())
        return;
    takeIn([this, &chosen] {
        for (const QString& file : chosen)
            PendingPaths.push_back(FileSystemPath(file));
    });
}

// A folder comes back from the chooser without a trailing "/" (the root with one); one is added.
void TForm1::BitBtn11Click() {
    const QString preselected = QFileInfo(LastFolder).isDir() ? LastFolder : QString();
    const QString chosen =
        m_dialogs->getExistingDirectory(this, QString::fromUtf8(kFolderChooserTitle), preselected);
    if (chosen.isEmpty())
        return;
    const std::string folder = WithTrailingSlash(FileSystemPath(chosen));
    LastFolder = QFile::decodeName(QByteArray::fromStdString(folder));
    takeIn([this, &folder] { ScanFolder(folder, PendingPaths); });
}

// Each folder is walked where it stands among the dropped items; any other item is taken as a
// file, whatever its extension. An item that no longer exists adds nothing.
void TForm1::WMDropFiles(const std::vector<std::string>& droppedPaths) {
    takeIn([this, &droppedPaths] {
        for (const std::string& path : droppedPaths) {
            std::error_code error;
            const std::filesystem::file_status status = std::filesystem::status(path, error);
            if (error)
                continue;
            if (std::filesystem::is_directory(status))
                ScanFolder(WithTrailingSlash(path), PendingPaths);
            else
                PendingPaths.push_back(path);
        }
    });
}

// The walk and the measuring run under the busy cursor while the window keeps painting; the
// user's input waits until the photos are in the list.
void TForm1::takeIn(const std::function<void()>& collect) {
    m_workLetsEventsThrough = true;
    const auto workEnds = qScopeGuard([this] { endWorkLettingEventsThrough(); });
    {
        const BusyCursor busy;
        try {
            RunKeepingWindowsPainted(collect);
        } catch (...) {
            PendingPaths.clear();
            throw;
        }
        ProcessPendingPaths();
    }
    AfterIntake();
}

void TForm1::ProcessPendingPaths() {
    std::vector<std::string> photos;
    RunKeepingWindowsPainted(
        [this, &photos] { morvel::ProcessPendingPaths(PendingPaths, photos); });
    m_photoList->append(photos);
}

} // namespace morvel
