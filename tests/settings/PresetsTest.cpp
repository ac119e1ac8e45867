/*
 * Checks presets on real files in a temporary folder: the built-in parameter sets, a round of
 * saving, loading, replacing and deleting, the names refused, and the messages of failed loads.
 * Each test has a folder of its own, so what one saves is not listed in another. Whole parameter
 * sets are compared after a round trip, so a key lost on the way shows without a check of its own.
 */
#include "settings/Presets.h"

#include "settings/SettingsTestSupport.h"
#include "support/TestPhotos.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace morvel {
namespace {

using test::EveryFieldChanged;
using test::WriteBytes;

class PresetsTest : public test::SettingsFolderFixture {
protected:
    // PresetFolder gets the settings folder with its closing slash. Its own result serves as a
    // prefix too: file names are appended to it directly.
    std::string presets() const { return PresetFolder(folder() + "/"); }

    // The text of the runtime_error loading throws, or "" when it loads.
    std::string loadFailure(const std::string& nameOrFile) const {
        // Only runtime_error becomes text; another exception escapes and fails the test.
        try {
            LoadPreset(nameOrFile, presets());
        } catch (const std::runtime_error& failure) {
            return failure.what();
        }
        return {};
    }
};

TEST_F(PresetsTest, BuiltInsHoldTheirParameters) {
    EXPECT_EQ(LoadPreset("Jak dotąd", presets()), SheetParameters{});

    const SheetParameters print = LoadPreset("Zdjęcia do druku", presets());
    EXPECT_EQ(print.backgroundColour, kWhite);
    EXPECT_EQ(print.captionFont.colour, kBlack);
    EXPECT_EQ(print.titleFont.colour, kBlack);
    EXPECT_TRUE(print.pages.paged);
    EXPECT_EQ(print.pages.paper, PaperKind::A4);
    EXPECT_EQ(print.pages.dpi, 300);
    EXPECT_EQ(print.columns, 4);
    EXPECT_EQ(print.rows, 5);
    EXPECT_EQ(print.photos, (PhotoOptions{true, true, true, true, true}));
    EXPECT_TRUE(print.addCaptions);
    EXPECT_TRUE(print.infoName);
    EXPECT_TRUE(print.infoDate);
    EXPECT_FALSE(print.infoDimensions || print.infoSize);
}

TEST_F(PresetsTest, SavedPresetLoadsBackWithEveryKeyAndIsListedAfterTheBuiltIns) {
    const SheetParameters proofs = EveryFieldChanged();
    SavePreset(presets(), "Dla klienta", proofs);
    SavePreset(presets(), "Archiwum 2026", SheetParameters{});

    EXPECT_EQ(LoadPreset("Dla klienta", presets()), proofs);
    EXPECT_EQ(LoadPreset(presets() + "Dla klienta.ini", presets()), proofs); // as a file
    // "Archiwum 2026" was saved second yet comes first, so saved presets are not listed in the
    // order of saving.
    EXPECT_EQ(PresetNames(presets()), (std::vector<std::string>{"Jak dotąd", "Zdjęcia do druku",
                                                                "Archiwum 2026", "Dla klienta"}));

    // The defaults must come back in full: a value left over from the first file, such as 7
    // columns, would fail the comparison.
    SavePreset(presets(), "Dla klienta", SheetParameters{}); // replaced
    EXPECT_EQ(LoadPreset("Dla klienta", presets()), SheetParameters{});

    DeletePreset(presets(), "Dla klienta");
    EXPECT_EQ(UserPresetNames(presets()), std::vector<std::string>{"Archiwum 2026"});
    EXPECT_NE(loadFailure("Dla klienta"), "");
}

TEST_F(PresetsTest, NamesThatCannotBeAPresetsAreRefused) {
    for (const char* name : {"", "a/b", ".ukryty", "Jak dotąd", "Zdjęcia do druku"}) {
        EXPECT_NE(PresetNameProblem(name), "") << name;
        // Saving makes the name check itself, so a caller that skips PresetNameProblem still
        // cannot store such a name.
        EXPECT_THROW(SavePreset(presets(), name, SheetParameters{}), std::runtime_error) << name;
    }
    EXPECT_THROW(DeletePreset(presets(), "Jak dotąd"), std::runtime_error);
    EXPECT_EQ(PresetNameProblem("Ślub Ani i Jana"), "");
    // The limit counts bytes, not letters: the "Ś" above takes two in UTF-8.
    EXPECT_EQ(PresetNameProblem(std::string(101, 'x')), "a name has at most 100 bytes");
    EXPECT_FALSE(std::filesystem::exists(presets() + ".ukryty.ini"));
}

TEST_F(PresetsTest, WhatCannotBeLoadedSaysWhy) {
    SavePreset(presets(), "Mój", SheetParameters{});
    // The length is passed because the fifth byte is NUL; without it the string would end after
    // four bytes.
    WriteBytes(pathOf("picture.ini"), std::string("\xFF\xD8\xFF\xE0\0\x10JFIF", 10));
    WriteBytes(pathOf("empty.ini"), "[Ustawienia]\r\nWersja=1\r\n");

    // A bare name is looked up among the presets, while the full paths below are opened as files,
    // so a missing one gives the system's reason instead of this list.
    EXPECT_EQ(loadFailure("Nieznany"),
              "Unknown preset \"Nieznany\". The presets are Jak dotąd, Zdjęcia do druku, Mój");
    EXPECT_EQ(loadFailure(pathOf("picture.ini")),
              "Unable to read " + pathOf("picture.ini") + ". Not a preset file");
    EXPECT_EQ(loadFailure(pathOf("empty.ini")),
              "Unable to read " + pathOf("empty.ini") + ". It holds no parameters");
    EXPECT_EQ(loadFailure(pathOf("missing.ini")),
              "Unable to read " + pathOf("missing.ini") + ". No such file or directory");
}

} // namespace
} // namespace morvel
