/*
 * Checks that a project file gives back the parameters and photo list written to it, and that
 * damaged text is refused with a reason. The round trip goes through WriteProjectFile and
 * ReadProjectFile, while hand-written texts go through readFailure, which stores them under the
 * same path and returns the error message. Photos inside the project's folder are stored relative
 * to it and come back as full paths, which lets the folder be moved. The photos themselves are
 * never created, so neither writing nor reading may depend on their existence.
 */
#include "settings/ProjectFile.h"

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
using test::ReadBytes;
using test::WriteBytes;

class ProjectFileTest : public test::SettingsFolderFixture {
protected:
    std::string projectPath() const { return pathOf("sesja.morvel"); }

    // The text of the runtime_error reading throws, or "" when it reads.
    std::string readFailure(const std::string& text) const {
        // Overwrites the project of an earlier call, so a test can try several texts in turn.
        WriteBytes(projectPath(), text);
        try {
            ReadProjectFile(projectPath());
        } catch (const std::runtime_error& failure) {
            return failure.what();
        }
        return {};
    }
};

TEST_F(ProjectFileTest, EveryKeyAndTheWholeListReadBack) {
    std::vector<std::string> photos;
    // The entries are numbered from 1, so IMG_0 becomes entry 1 and the four photos added after
    // the loop become 20001 to 20004.
    for (int i = 0; i < 20000; ++i) {
        photos.push_back(pathOf("zdjęcia/IMG_" + std::to_string(i) + ".jpg")); // inside: relative
    }
    // The path holds a "=" itself, so a line must be split at its first one only: the key ends
    // there and the rest is path.
    photos.push_back("/mnt/dysk/inny folder/a=b.jpg");    // outside: absolute
    photos.push_back(pathOf(" spacje na końcach .jpg ")); // blanks kept
    photos.push_back(pathOf("latin2-\xB1\xE6\xEA.jpg"));  // not UTF-8: bytes kept
    photos.push_back(pathOf("zdjęcia/IMG_0.jpg"));        // twice in the list
    const SheetParameters parameters = EveryFieldChanged();

    WriteProjectFile(projectPath(), parameters, photos);
    const Project read = ReadProjectFile(projectPath());

    EXPECT_EQ(read.parameters, parameters);
    EXPECT_EQ(read.photos, photos);
    const std::string text = ReadBytes(projectPath());
    // The leading line end ties the match to the start of a line, so it proves both the number 1
    // and the relative path.
    EXPECT_NE(text.find("\r\n1=zdjęcia/IMG_0.jpg\r\n"), std::string::npos);
    EXPECT_NE(text.find("=/mnt/dysk/inny folder/a=b.jpg\r\n"), std::string::npos);
}

TEST_F(ProjectFileTest, AMovedFolderOpensWithItsPhotos) {
    std::filesystem::create_directories(pathOf("stary"));
    WriteProjectFile(pathOf("stary/p.morvel"), {},
                     {pathOf("stary/a.jpg"), pathOf("stary/b/c.jpg")});
    // The whole folder is renamed after writing, so "b/c.jpg" must be joined to the folder the
    // project is read from, giving "nowy/b/c.jpg". A stored absolute path would still point into
    // "stary".
    std::filesystem::rename(pathOf("stary"), pathOf("nowy"));

    EXPECT_EQ(ReadProjectFile(pathOf("nowy/p.morvel")).photos,
              (std::vector<std::string>{pathOf("nowy/a.jpg"), pathOf("nowy/b/c.jpg")}));
}

TEST_F(ProjectFileTest, KeysNotWrittenKeepTheirDefaultsAndUnknownOnesArePassedOver) {
    // One text covers what a hand edit may bring: a byte order mark, bare "\n" line ends, section
    // names in another case, an unknown key, and an unknown section whose odd key "?" is not an
    // error.
    WriteBytes(projectPath(), "\xEF\xBB\xBF; z ręki\n[parametry]\nKolumny=3\nTlo=#ffffff\n"
                              "NowyKlucz=x\n[Inne]\n?=\n[ZDJECIA]\n1=/a.jpg\n");
    const Project read = ReadProjectFile(projectPath());
    SheetParameters expected;
    expected.columns = 3;
    expected.backgroundColour = kWhite;
    EXPECT_EQ(read.parameters, expected);
    EXPECT_EQ(read.photos, std::vector<std::string>{"/a.jpg"});
}

// The title becomes part of the test's name, so it must be unique and hold only letters, digits
// and underscores. The text ends at its first NUL, so a case with a NUL inside cannot be listed
// here.
struct DamagedCase {
    const char* title;
    const char* text;
    const char* reason; // after "Unable to read <path>. "
};

// ProjectFileTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DamagedProjectTest : public ProjectFileTest,
                           public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedProjectTest, IsRefusedNamingTheLine) {
    EXPECT_EQ(readFailure(GetParam().text),
              "Unable to read " + projectPath() + ". " + GetParam().reason);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedProjectTest,
    ::testing::Values(
        DamagedCase{"LineWithoutKey", "[Parametry]\r\nKolumny=2\r\nzgubiony tekst\r\n",
                    "Line 3: neither a section, a key nor a comment"},
        DamagedCase{"KeyBeforeAnySection", "Kolumny=2\n[Parametry]\n",
                    "Line 1: neither a section, a key nor a comment"},
        DamagedCase{"UnclosedSection", "[Parametry]\n[Zdjecia\n1=/a.jpg\n",
                    "Line 2: a section's name has no closing \"]\""},
        DamagedCase{"NotANumber", "[Parametry]\nSzerokosc=szeroko\n",
                    "Line 2: invalid value \"szeroko\" for Szerokosc: not a number"},
        DamagedCase{"NotAColour", "; x\n[Parametry]\nTlo=#12345\n",
                    "Line 3: invalid value \"#12345\" for Tlo: \"#12345\" is not a colour: after # "
                    "come 3 or 6 hexadecimal digits (#rgb or #rrggbb)"},
        DamagedCase{"TitleNotUtf8", "[Parametry]\nTytTresc=\xB1\n",
                    "Line 2: the value of TytTresc is not UTF-8"},
        DamagedCase{"PhotoLost", "[Parametry]\n[Zdjecia]\n1=/a.jpg\n3=/c.jpg\n",
                    "Line 4: photo 2 expected, found \"3\""},
        DamagedCase{"PhotoNotNumbered", "[Parametry]\n[Zdjecia]\nplik=/a.jpg\n",
                    "Line 3: photo 1 expected, found \"plik\""},
        DamagedCase{"PhotoWithoutPath", "[Parametry]\n[Zdjecia]\n1=\n",
                    "Line 3: photo 1 has no path"},
        DamagedCase{"NoParameters", "[Zdjecia]\n1=/a.jpg\n", "It holds no [Parametry] section"},
        DamagedCase{"Binary", "GIF89a\x10\x01\xF7", "Not a project file"}),
    [](const auto& info) { return std::string(info.param.title); });

TEST_F(ProjectFileTest, BinaryTextIsNotCutAtItsFirstNul) {
    // 14 is 11 characters of section name with its brackets, a line end, the NUL and a last line
    // end. Cut at the NUL, the text would be a well-formed section and the damage would go unseen.
    EXPECT_EQ(readFailure(std::string("[Parametry]\n\0\n", 14)),
              "Unable to read " + projectPath() + ". Not a project file");
}

TEST_F(ProjectFileTest, AMissingFileSaysWhy) {
    EXPECT_THROW(
        {
            try {
                ReadProjectFile(pathOf("brak.morvel"));
            } catch (const std::runtime_error& failure) {
                EXPECT_EQ(std::string(failure.what()), "Unable to read " + pathOf("brak.morvel") +
                                                           ". No such file or directory");
                // Thrown on so that EXPECT_THROW sees it. The outer check is needed because a read
                // that throws nothing would skip the message comparison.
                throw;
            }
        },
        std::runtime_error);
}

TEST_F(ProjectFileTest, APathWithALineBreakLeavesTheOldFile) {
    WriteProjectFile(projectPath(), {}, {"/a.jpg"});
    const std::string before = ReadBytes(projectPath());

    // Entries take one line each, so a line break would split the path in two. The good first
    // photo shows that the refusal must come before the old file is touched.
    EXPECT_THROW(WriteProjectFile(projectPath(), {}, {"/a.jpg", "/b\n.jpg"}), std::runtime_error);
    EXPECT_EQ(ReadBytes(projectPath()), before);
}

TEST(ProjectFileName, IsKnownByItsExtension) {
    EXPECT_TRUE(IsProjectFileName("a/sesja.morvel"));
    EXPECT_TRUE(IsProjectFileName("SESJA.MORVEL"));
    // Only the end of the whole path counts, not a folder's name.
    EXPECT_FALSE(IsProjectFileName(".morvel/x.jpg"));
    EXPECT_FALSE(IsProjectFileName("sesja.morvel.jpg"));
}

} // namespace
} // namespace morvel
