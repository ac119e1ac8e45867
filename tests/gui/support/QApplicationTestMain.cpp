// Test entry point of the window suites that need nothing but a QApplication (the offscreen
// platform in tests): the about box and the full-screen preview.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
