#pragma once

#include "ScriptedDialogs.h"
#include "TestSettingsHome.h"
#include "gui/window/MainWindow.h"
#include "support/FindControl.h"

#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace morvel::test {

// A shown, active main window with scripted dialogs and a temporary folder for photos and output.
// The window reads its settings from a temporary settings home that only turns the version check
// off, so every control starts at its default.
class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

public:
    // Writes photos as JPEG files and returns their records.
    std::vector<Photo> writePhotos(int count, const QImage& picture);
    std::vector<Photo> writePhotos(int count);
    // Puts that many photos (120 x 90) into the list, as an intake does.
    std::vector<Photo> addPhotos(int count);

    QString pathOf(const QString& fileName) const;
    // pathOf(fileName) as file-system bytes.
    std::string bytesOf(const QString& fileName) const;

    // The window's control with that object name.
    template <typename T = QWidget> T* control(const char* name) const {
        return Find<T>(*window, name);
    }
    // Waits until the window's long work (an intake, a real composition) and what its end
    // starts have ended; fails the test when it takes longer than a generous bound.
    void waitForWork();

    // As a user: focus the box, select its text, type.
    void typeInto(QWidget* box, const QString& text);
    // As a user: press Tab in the control, moving the focus to the next one.
    void pressTab(QWidget* control);
    void clickOn(QWidget* control, QPoint position = {});
    // Puts the focus on a control that has no handler, so that the next focus change runs none.
    void parkFocus();

    // Whether the action recomposes the sketch. The cell width is changed from the program first
    // (which recomposes nothing), so any composition afterwards rewrites the size label.
    bool recomposes(const std::function<void()>& action);

    // A pixel of the window as it is painted.
    QRgb windowPixel(QPoint position) const;

    TestSettingsHome settingsHome;
    QTemporaryDir folder;
    ScriptedDialogs* dialogs = nullptr;
    std::unique_ptr<MainWindow> window;
};

} // namespace morvel::test
