#pragma once

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace morvel::test {

// A temporary folder for settings files, removed with its content at the end of the test.
class SettingsFolderFixture : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }
    std::string folder() const { return m_folder.path().toStdString(); }
    std::string pathOf(std::string_view name) const { return folder() + '/' + std::string(name); }

private:
    QTemporaryDir m_folder;
};

// The text with every "\n" written as a Windows line end, as the store writes its files.
inline std::string WindowsLines(std::string_view text) {
    std::string lines;
    for (const char c : text) {
        if (c == '\n') {
            lines += '\r';
        }
        lines += c;
    }
    return lines;
}

} // namespace morvel::test
