// The version check at start-up, handed to the update library beside the executable.
#include "gui/window/TForm1.h"

#include "gui/window/UpdateCheck.h"

#include <QFile>

namespace morvel {

// True when the library's verdict is to end the program. A missing library is reported with a
// warning; a library without the entry point is passed over in silence.
bool TForm1::CheckForUpdate(int flag) {
    const QString libraryName = QString::fromLatin1(kUpdateLibraryName);
    const QString libraryPath = m_executableFolder + QLatin1Char('/') + libraryName;
    switch (RunUpdateCheck(QFile::encodeName(libraryPath).toStdString(), flag)) {
    case UpdateCheckResult::LibraryMissing:
        m_dialogs->showMessage(
            this, MessageIcon::Warning, QStringLiteral("Ostrzeżenie"),
            QStringLiteral("Nie znaleziono wymaganej biblioteki '%1'").arg(libraryName));
        return false;
    case UpdateCheckResult::NoEntry:
    case UpdateCheckResult::Continue:
        return false;
    case UpdateCheckResult::Quit:
        return true;
    }
    return false;
}

} // namespace morvel
