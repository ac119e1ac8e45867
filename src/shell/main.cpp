/*
 * Starts the application, shows the main window and runs the event loop. An exception that escapes
 * is shown in a dialog without a parent.
 */
#include "shell/AppInfo.h"
#include "shell/ErrorReport.h"
#include "shell/QtDialogs.h"
#include "shell/TForm1.h"

#include <QApplication>
#include <exception>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(morvel::ApplicationTitle());
    QApplication::setApplicationVersion(QStringLiteral(MORVEL_VERSION));
    try {
        // Declared inside the try, the window is already destroyed when a handler runs, while the
        // application object still exists for the dialog.
        morvel::TForm1 mainWindow;
        mainWindow.show();
        QApplication::exec();
    } catch (const std::exception& error) {
        morvel::QtDialogs dialogs;
        morvel::ReportError(dialogs, nullptr, QString::fromUtf8(error.what()));
    } catch (...) {
        morvel::QtDialogs dialogs;
        morvel::ReportError(dialogs, nullptr, QString());
    }
    return 0;
}
