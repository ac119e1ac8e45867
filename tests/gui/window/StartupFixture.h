#pragma once

#include "ScriptedDialogs.h"
#include "TestSettingsHome.h"
#include "gui/window/MainWindow.h"
#include "settings/IniStore.h"
#include "support/FindControl.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace morvel::test {

// The main window started as the program starts it, with its own settings home and its own
// program folder, where a stand-in update library may lie.
class StartupFixture : public ::testing::Test {
protected:
    enum class UpdateLibrary { Missing, AnsweringGoOn, WithoutEntry };

    // The program folder starts with the stand-in library, which answers "go on" and logs its
    // calls, so that a start is quiet unless a test asks otherwise.
    void SetUp() override;
    void TearDown() override;

    void placeUpdateLibrary(UpdateLibrary library);
    // The number the stand-in library's entry returns.
    void setUpdateVerdict(int verdict);
    // Every call the stand-in library received, one line each.
    QByteArray updateCalls() const;
    void clearUpdateCalls() const;

    // The running window's control with that object name.
    template <typename T = QWidget> T* control(const char* name) const {
        return Find<T>(*window, name);
    }
    // Waits until the window's long work has ended; fails the test when it does not.
    void waitForWork() const;

    // Constructs the window, which runs its start-up sequence; the window is not shown yet.
    MainWindow& start();
    // Shows the started window as the program does when the start-up did not end it.
    void show();
    // Closes the window as the user does, which saves the settings.
    void closeWindow();
    // Destroys the window without closing it, as the program does when the version check ends
    // it; fails the test on messages that no test took.
    void endProgram();
    // Closes the window and starts the program again in the same places.
    MainWindow& restart();

    void writeSettings(const QByteArray& bytes);
    QByteArray settingsBytes() const;
    std::string settingsPath() const;
    IniStore savedSettings() const { return IniStore(settingsPath()); }

    // The dialogs of the running window (renewed by every start).
    ScriptedDialogs& dialogs() { return *m_dialogs; }
    // The messages the window has shown, then forgets them.
    std::vector<ScriptedDialogs::Message> takeMessages();

public:
    TestSettingsHome home;
    QTemporaryDir programFolder;
    std::unique_ptr<MainWindow> window;

private:
    QString updateLogPath() const;
    void expectNoMessagesLeft();

    ScriptedDialogs* m_dialogs = nullptr;
};

} // namespace morvel::test
