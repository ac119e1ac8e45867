#include "gui/AppInfo.h"
#include "gui/dialogs/ErrorReport.h"
#include "gui/dialogs/QtDialogs.h"
#include "gui/window/MainWindow.h"

#include <QApplication>
#include <exception>

// Command-line arguments are not read; the exit code is 0 on every path. The version check may
// end the program before the window is shown, and then the settings are not written.
int main(int, char** argv) {
    int qtArgumentCount = 1; // not even Qt's own options (-style, -reverse...) are taken
    QApplication application(qtArgumentCount, argv);
    QApplication::setApplicationName(morvel::ApplicationTitle());
    QApplication::setApplicationVersion(QStringLiteral(MORVEL_VERSION));
    try {
        morvel::MainWindow mainWindow;
        if (mainWindow.endRequested()) {
            return 0;
        }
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
