#include "gui/photos/PhotoIntake.h"

#include "gui/dialogs/DialogMemory.h"
#include "gui/list/PhotoListModel.h"
#include "gui/longwork/BusyWork.h"
#include "photolist/FolderScan.h"
#include "photolist/Intake.h"
#include "photolist/ListFile.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <memory>

namespace morvel {

namespace {

const char* const kFolderChooserTitle = "Wybierz katalog";

std::string FileSystemPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

std::string WithTrailingSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// A folder is walked where it stands among the dropped items; any other item is taken as a
// file, whatever its extension. An item that no longer exists adds nothing.
void CollectDroppedItem(const std::string& path, std::vector<std::string>& pending) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error) {
        return;
    }
    if (std::filesystem::is_directory(status)) {
        ScanFolder(WithTrailingSlash(path), pending);
    } else {
        pending.push_back(path);
    }
}

void CollectDropped(const std::vector<std::string>& dropped, std::vector<std::string>& pending) {
    for (const std::string& path : dropped) {
        CollectDroppedItem(path, pending);
    }
}

// A list file's lines are taken as its photos are when the list is loaded. A list file that
// cannot be read adds nothing, and why is kept for the report; the rest come in all the same.
void CollectNamed(const std::vector<PhotoSource>& sources, std::vector<std::string>& pending,
                  std::vector<std::exception_ptr>& unreadable) {
    for (const PhotoSource& source : sources) {
        if (source.isListFile) {
            try {
                const std::vector<std::string> listed = ReadListFile(source.path);
                pending.insert(pending.end(), listed.begin(), listed.end());
            } catch (const std::exception&) {
                unreadable.push_back(std::current_exception());
            }
        } else {
            CollectDroppedItem(source.path, pending);
        }
    }
}

} // namespace

PhotoIntake::PhotoIntake(ErrorGuard guard, Dialogs& dialogs, DialogMemory& memory,
                         PhotoListModel& list, BusyWork& work, QWidget* window)
    : QObject(window), m_guard(guard), m_dialogs(dialogs), m_memory(memory), m_list(list),
      m_work(work), m_window(window) {
    // Drops that came during any long work are taken in when it ends.
    connect(&m_work, &BusyWork::idle, this, &PhotoIntake::takeInNextDrop, Qt::QueuedConnection);
}

void PhotoIntake::addPhotos() {
    if (m_work.isRunning()) {
        return;
    }
    // The picture dialog also chooses the background picture, which is a JPEG or a bitmap: its
    // filter is widened only while photos are added in every format.
    FileDialogSetup& setup = m_memory.openPictures;
    const QString ownFilter = setup.filter;
    if (m_photoOptions) {
        const PhotoOptions options = m_photoOptions();
        setup.filter = PhotoPictureFilter(ownFilter, options.allFormats, options.rawFiles);
    }
    const QStringList chosen = RunOpenDialog(m_dialogs, m_window, setup);
    setup.filter = ownFilter;
    if (chosen.isEmpty()) {
        return;
    }
    std::vector<std::string> files;
    for (const QString& file : chosen) {
        files.push_back(FileSystemPath(file));
    }
    takeIn([files](std::vector<std::string>& pending, std::vector<std::exception_ptr>&) {
        pending.insert(pending.end(), files.begin(), files.end());
    });
}

// A folder comes back from the chooser without a trailing "/" (the root with one); one is added.
void PhotoIntake::addFolder() {
    if (m_work.isRunning()) {
        return;
    }
    const QString preselected = QFileInfo(m_lastFolder).isDir() ? m_lastFolder : QString();
    const QString chosen = m_dialogs.getExistingDirectory(
        m_window, QString::fromUtf8(kFolderChooserTitle), preselected);
    if (chosen.isEmpty()) {
        return;
    }
    const std::string folder = WithTrailingSlash(FileSystemPath(chosen));
    m_lastFolder = QFile::decodeName(QByteArray::fromStdString(folder));
    takeIn([folder](std::vector<std::string>& pending, std::vector<std::exception_ptr>&) {
        ScanFolder(folder, pending);
    });
}

void PhotoIntake::takeInDropped(std::vector<std::string> paths) {
    if (paths.empty()) {
        return;
    }
    queueDrop([paths = std::move(paths)](std::vector<std::string>& pending,
                                         std::vector<std::exception_ptr>&) {
        CollectDropped(paths, pending);
    });
}

void PhotoIntake::takeInNamed(std::vector<PhotoSource> sources) {
    if (sources.empty()) {
        return;
    }
    queueDrop([sources = std::move(sources)](std::vector<std::string>& pending,
                                             std::vector<std::exception_ptr>& unreadable) {
        CollectNamed(sources, pending, unreadable);
    });
}

void PhotoIntake::queueDrop(Collect collect) {
    m_waitingDrops.push_back(std::move(collect));
    QMetaObject::invokeMethod(this, &PhotoIntake::takeInNextDrop, Qt::QueuedConnection);
}

void PhotoIntake::takeInNextDrop() {
    if (m_work.isRunning() || m_waitingDrops.empty()) {
        return;
    }
    Collect collect = std::move(m_waitingDrops.front());
    m_waitingDrops.pop_front();
    m_guard.run([&] { takeIn(std::move(collect)); });
}

// The list is emptied before the file is read. When the file cannot be read the list stays
// empty. Like every command, nothing happens while other long work runs.
void PhotoIntake::loadPhotoList() {
    if (m_work.isRunning()) {
        return;
    }
    const QStringList chosen = RunOpenDialog(m_dialogs, m_window, m_memory.openPhotoList);
    if (chosen.isEmpty()) {
        return;
    }
    const std::string listFile = FileSystemPath(chosen.front());
    m_list.setPhotos({});
    takeIn([listFile](std::vector<std::string>& pending,
                      std::vector<std::exception_ptr>&) { pending = ReadListFile(listFile); },
           [this] { emit listEmptied(); });
}

void PhotoIntake::replaceWith(std::vector<std::string> paths, std::function<void(int)> onTakenIn) {
    if (m_work.isRunning()) {
        return;
    }
    m_list.setPhotos({});
    takeIn([paths = std::move(paths)](std::vector<std::string>& pending,
                                      std::vector<std::exception_ptr>&) { pending = paths; },
           [this] { emit listEmptied(); }, std::move(onTakenIn));
}

void PhotoIntake::takeIn(Collect collect, std::function<void()> onFailure,
                         std::function<void(int)> onTakenIn) {
    auto photos = std::make_shared<std::vector<Photo>>();
    auto unreadable = std::make_shared<std::vector<std::exception_ptr>>();
    const PhotoOptions options = m_photoOptions ? m_photoOptions() : PhotoOptions{};
    const bool started = m_work.start(
        [collect = std::move(collect), photos, unreadable, options](WorkProgress&) {
            std::vector<std::string> pending;
            collect(pending, *unreadable);
            // What intake leaves out is passed over in silence.
            *photos = ProcessPendingPaths(pending, options).photos;
        },
        [this, photos, unreadable, onFailure, onTakenIn](std::exception_ptr failure) {
            m_guard.run([&] {
                if (failure) {
                    if (onFailure) {
                        onFailure();
                    }
                    std::rethrow_exception(failure);
                }
                m_list.append(*photos);
                emit photosTakenIn();
                if (onTakenIn) {
                    onTakenIn(static_cast<int>(photos->size()));
                }
            });
            for (const std::exception_ptr& listFailure : *unreadable) {
                m_guard.report(listFailure);
            }
        });
    if (!started && onFailure) {
        onFailure();
    }
}

} // namespace morvel
