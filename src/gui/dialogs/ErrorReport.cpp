/*
 * Finishes an error message with a full stop where needed and shows it through Dialogs.
 */
#include "gui/dialogs/ErrorReport.h"

#include "gui/AppInfo.h"
#include "gui/dialogs/Dialogs.h"

namespace morvel {

QString ErrorReportText(const QString& message) {
    // The empty test must come first, as back() needs a character.
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) {
        return message + QLatin1Char('.');
    }
    return message;
}

void ReportError(Dialogs& dialogs, QWidget* parent, const QString& message) {
    dialogs.showMessage(parent, MessageIcon::Error, ApplicationTitle(), ErrorReportText(message));
}

} // namespace morvel
