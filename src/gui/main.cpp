#include "gui/AppInfo.h"
#include "gui/dialogs/ErrorReport.h"
#include "gui/dialogs/QtDialogs.h"
#include "gui/window/MainWindow.h"
#include "gui/window/QtTranslations.h"
#include "gui/window/StartArguments.h"

#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int kUsageError = 2;

std::string CurrentFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::current_path(error);
    return error ? std::string() : folder.string();
}

morvel::StartArguments ReadCommandLine(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    return morvel::ParseStartArguments(arguments, CurrentFolder());
}

// The window with the named photos. The version check may end the program before the window is
// shown, and then the settings are not written and nothing is taken in.
void RunWindow(const std::string& project, std::vector<morvel::PhotoSource> sources) {
    try {
        morvel::MainWindow mainWindow;
        if (mainWindow.endRequested()) {
            return;
        }
        if (!project.empty()) {
            mainWindow.openProjectAtStart(project);
        }
        mainWindow.takeInAtStart(std::move(sources));
        mainWindow.show();
        QApplication::exec();
    } catch (const std::exception& error) {
        morvel::QtDialogs dialogs;
        morvel::ReportError(dialogs, nullptr, QString::fromUtf8(error.what()));
    } catch (...) {
        morvel::QtDialogs dialogs;
        morvel::ReportError(dialogs, nullptr, QString());
    }
}

} // namespace

// The command line is read here, before Qt starts: --help and --version need no display, and
// Qt's own options (-style, -reverse...) are refused rather than handed to Qt. The window's exit
// code is 0 on every path.
int main(int argc, char** argv) {
    morvel::StartArguments start = ReadCommandLine(argc, argv);
    switch (start.action) {
    case morvel::StartAction::ShowHelp:
        std::fputs(morvel::StartUsageText(), stdout);
        return 0;
    case morvel::StartAction::ShowVersion:
        std::printf("%s\n", morvel::StartVersionText().c_str());
        return 0;
    case morvel::StartAction::Refuse:
        std::fputs(morvel::StartRefusalText(start).c_str(), stderr);
        return kUsageError;
    case morvel::StartAction::OpenWindow:
        break;
    }
    int qtArgumentCount = 1; // not even Qt's own options are taken
    QApplication application(qtArgumentCount, argv);
    QApplication::setApplicationName(morvel::ApplicationTitle());
    QApplication::setApplicationVersion(QStringLiteral(MORVEL_VERSION));
    // The desktop entry and icon an install puts in place: task bars match the window to them.
    QGuiApplication::setDesktopFileName(QStringLiteral("io.github.morvel.Morvel"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("io.github.morvel.Morvel")));
    morvel::LoadQtTranslations(application);
    RunWindow(start.project, std::move(start.sources));
    return 0;
}
