/*
 * Runs the check on the library in the executable's folder and reduces its outcome to one answer,
 * true only for Quit. The caller is left to end the program.
 */
#include "gui/window/UpdateVerdict.h"

#include "gui/dialogs/Dialogs.h"
#include "gui/window/UpdateCheck.h"

#include <QFile>

namespace morvel {

namespace {

// The flag the window passes at start-up.
constexpr int kStartupCheck = 1;

} // namespace

bool UpdateLibrarySaysEnd(Dialogs& dialogs, QWidget* window, const QString& executableFolder) {
    const QString libraryName = QString::fromLatin1(kUpdateLibraryName);
    const QString libraryPath = executableFolder + QLatin1Char('/') + libraryName;
    switch (RunUpdateCheck(QFile::encodeName(libraryPath).toStdString(), kStartupCheck)) {
    case UpdateCheckResult::LibraryMissing:
        // Shown before returning; the message names just the library file, not its full path.
        dialogs.showMessage(
            window, MessageIcon::Warning, QStringLiteral("Ostrzeżenie"),
            QStringLiteral("Nie znaleziono wymaganej biblioteki '%1'").arg(libraryName));
        return false;
    case UpdateCheckResult::NoEntry:
    case UpdateCheckResult::Continue:
        return false;
    case UpdateCheckResult::Quit:
        return true;
    }
    // Reached only for a value outside the enumeration. Having no default lets the compiler warn
    // about an enumerator not handled above.
    return false;
}

} // namespace morvel
