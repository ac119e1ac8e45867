// List files: the paths of the photo list saved one per line, and loaded back through intake.
#include "gui/window/TForm1.h"

#include "photolist/ListFile.h"
#include "photolist/PhotoEntry.h"
#include "gui/list/PhotoListModel.h"

#include <QFile>

namespace morvel {

namespace {

const char* const kEmptyListCaption = "Informacja";
const char* const kEmptyListText = "Brak zdjęć na liście.";

std::string FileSystemPath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace

// The list is emptied before the file is read. When the file cannot be read the list stays empty
// and the controls follow it at once.
void TForm1::BitBtn9Click() {
    const QStringList chosen = RunOpenDialog(*m_dialogs, this, OpenDialog1);
    if (chosen.isEmpty())
        return;
    const std::string listFile = FileSystemPath(chosen.front());
    m_photoList->setEntries({});
    try {
        takeIn([this, &listFile] { PendingPaths = ReadListFile(listFile); });
    } catch (...) {
        UpdateControlStates();
        throw;
    }
}

// An empty list is not saved. The dialog opens in the program's folder; the name is used as
// typed, and an existing file is replaced without a question (and only once the new content is
// complete).
void TForm1::BitBtn10Click() {
    if (m_photoList->count() == 0) {
        m_dialogs->showMessage(this, MessageIcon::Information, QString::fromUtf8(kEmptyListCaption),
                               QString::fromUtf8(kEmptyListText));
        return;
    }
    SaveDialog1.startFolder = m_executableFolder;
    if (!SaveDialog1.startFolder.endsWith(QLatin1Char('/')))
        SaveDialog1.startFolder += QLatin1Char('/');
    const QString chosen = RunSaveDialog(*m_dialogs, this, SaveDialog1);
    if (chosen.isEmpty())
        return;
    std::vector<std::string> paths;
    paths.reserve(m_photoList->entries().size());
    for (const std::string& entry : m_photoList->entries())
        paths.push_back(EntryPath(entry));
    WriteListFile(FileSystemPath(chosen), paths);
}

} // namespace morvel
