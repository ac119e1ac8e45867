// Test entry point of the main window's suites: widgets need a QApplication (offscreen in tests).
#include "TestSettingsHome.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The windows keep their settings in a temporary folder, never the user's, and start there
    // without the version check.
    const morvel::test::TestSettingsHome settingsHome;
    if (!settingsHome.writeSettingsFile("[Ustawienia]\r\nWersja=0\r\n")) {
        return 1;
    }
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
