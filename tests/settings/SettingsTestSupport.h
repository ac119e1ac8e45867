#pragma once

#include "index/SheetParameters.h"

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

// A parameter set in which every stored field differs from its default.
inline SheetParameters EveryFieldChanged() {
    SheetParameters p;
    p.cellWidth = 320;
    p.cellHeight = 240;
    p.columns = 7;
    p.rows = 9;
    p.margin = 0;
    p.enlargeSmall = true;
    p.addCaptions = true;
    p.infoName = false;
    p.infoDimensions = true;
    p.infoSize = true;
    p.infoDate = p.infoCamera = p.infoLens = true;
    p.infoExposure = p.infoTitle = p.infoRating = true;
    p.elideNames = true;
    p.captionFont = {
        QStringLiteral("DejaVu Sans"), 0, qRgb(0x12, 0x34, 0x56), 11, true, false, true, false};
    p.infoAlignment = TextAlignment::Right;
    p.backgroundColour = qRgb(0xFE, 0x01, 0x80);
    p.useBackgroundFile = true;
    p.backgroundFile = "/home/ala/Zdjęcia/tło 1.jpg";
    p.backgroundLayout = BackgroundLayout::StretchedProportional;
    p.addTitle = true;
    p.titleText = QStringLiteral("  Zażółć \"gęślą\" jaźń  ");
    p.titlePosition = TitlePosition::Bottom;
    p.titleAlignment = TextAlignment::Left;
    p.titleFont = {
        QStringLiteral("Liberation Serif"), 186, qRgb(0, 0, 0xFF), 24, false, true, false, true};
    p.photos = {true, true, true, true};
    p.pages = {true, PaperKind::Custom, 100, 150, true, 600, 5};
    p.photosInSketch = true;
    return p;
}

} // namespace morvel::test
