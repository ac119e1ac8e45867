/*
 * Checks how text turns into sheet parameters, one key and value at a time through
 * ApplyParameterSetting or as a whole file through ReadParameterFile. Tables of accepted and
 * refused settings drive the single-setting tests, which start from a default SheetParameters and
 * compare the complete object, so a setting that also touches another field fails. The file tests
 * first write their input into the fixture's folder, then look at the result, the parameters or
 * the exception. Columns and rows stand apart on both routes: a single setting for them is
 * refused, and their values in a file are passed over.
 */
#include "settings/BatchSettings.h"

#include "settings/ParameterKeys.h"
#include "settings/SettingsTestSupport.h"
#include "support/TestPhotos.h"

#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>

namespace morvel {
namespace {

// The title becomes part of the GoogleTest test name, so it must be unique within the table and
// hold no blanks or punctuation.
struct AcceptedCase {
    const char* title;
    const char* key;
    const char* value;
    // Applied to a default SheetParameters to build the expected object; a case thus names just
    // the field that should differ.
    std::function<void(SheetParameters&)> expectedChange;
};

class AcceptedSettingTest : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(AcceptedSettingTest, ChangesTheParameter) {
    const AcceptedCase& c = GetParam();
    SheetParameters parameters;
    std::string error;
    EXPECT_TRUE(ApplyParameterSetting(parameters, c.key, c.value, error)) << error;
    // A successful call must leave the error text empty, not merely return true.
    EXPECT_EQ(error, "");

    SheetParameters expected;
    c.expectedChange(expected);
    EXPECT_EQ(parameters, expected) << c.key << '=' << c.value;
}

// Keys are given in varied letter case on purpose. The width 65536 is 0x10000, whose low 16 bits
// are 0, and the expected width is 1. Colour numbers carry red in the low byte, so 0xFF is red and
// $FF0000 is blue, while the # forms run red, green, blue. Blanks around a number are dropped, but
// those around a title are part of it. An alignment of 7 is not refused; it gives
// TextAlignment::None.
INSTANTIATE_TEST_SUITE_P(
    Forms, AcceptedSettingTest,
    ::testing::Values(
        AcceptedCase{"Width", "szerokosc", "300", [](SheetParameters& p) { p.cellWidth = 300; }},
        AcceptedCase{"WidthLow16Bits", "SZEROKOSC", "65536",
                     [](SheetParameters& p) { p.cellWidth = 1; }},
        AcceptedCase{"MarginWithBlanks", "Margines", " 20 ",
                     [](SheetParameters& p) { p.margin = 20; }},
        AcceptedCase{"TitleKeepsItsBlanks", "TYTTRESC", " Tytuł ",
                     [](SheetParameters& p) { p.titleText = QStringLiteral(" Tytuł "); }},
        AcceptedCase{"BackgroundPath", "PlikTlaSc", "/zdjęcia/tło.jpg",
                     [](SheetParameters& p) { p.backgroundFile = "/zdjęcia/tło.jpg"; }},
        AcceptedCase{"RedBackground", "Tlo", "0xFF",
                     [](SheetParameters& p) { p.backgroundColour = qRgb(255, 0, 0); }},
        AcceptedCase{"BlueBackground", "tlo", "$FF0000",
                     [](SheetParameters& p) { p.backgroundColour = qRgb(0, 0, 255); }},
        AcceptedCase{"HexadecimalBackground", "Tlo", "#ffffff",
                     [](SheetParameters& p) { p.backgroundColour = qRgb(255, 255, 255); }},
        AcceptedCase{"ShortHexadecimalCaptionColour", "FontColor", "#f00",
                     [](SheetParameters& p) { p.captionFont.colour = qRgb(255, 0, 0); }},
        AcceptedCase{"NamedTitleColour", "TytFontColor", "navy",
                     [](SheetParameters& p) { p.titleFont.colour = qRgb(0, 0, 128); }},
        AcceptedCase{"AlignmentOutOfList", "Wyrownanie", "7",
                     [](SheetParameters& p) { p.infoAlignment = TextAlignment::None; }},
        AcceptedCase{"Bold", "FontBold", "1",
                     [](SheetParameters& p) { p.captionFont.bold = true; }},
        AcceptedCase{"FlagOff", "DopNazw", "0", [](SheetParameters& p) { p.infoName = false; }}),
    [](const auto& info) { return std::string(info.param.title); });

TEST(ParameterSetting, UnknownKeyListsEveryKeyButTheGrid) {
    SheetParameters parameters;
    std::string error;
    ASSERT_FALSE(ApplyParameterSetting(parameters, "Title", "1", error));
    EXPECT_EQ(error, "unknown setting 'Title'; the settings are " + SettableKeyNames());
    for (const ParameterKey& key : ParameterKeys()) {
        // This is a substring search, so a grid key whose name lay inside a listed key's name
        // would count as listed.
        const bool listed = SettableKeyNames().find(std::string(key.name)) != std::string::npos;
        EXPECT_EQ(listed, !IsGridKey(key)) << key.name;
    }
}

TEST(ParameterSetting, CanTakeAStyleAway) {
    SheetParameters parameters;
    // The style is switched on first so that the "0" has to clear it; code that could only add
    // styles would leave it true.
    parameters.titleFont.bold = true;
    std::string error;
    ASSERT_TRUE(ApplyParameterSetting(parameters, "TytFontBold", "0", error)) << error;
    EXPECT_FALSE(parameters.titleFont.bold);
}

struct RefusedCase {
    const char* title;
    const char* key;
    const char* value;
    // A fragment, not the whole message: mostly the offending key or value, so the wording around
    // it may change without breaking the case.
    const char* errorNames; // a text the error must contain
};

class RefusedSettingTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedSettingTest, ChangesNothingAndSaysWhy) {
    const RefusedCase& c = GetParam();
    SheetParameters parameters;
    std::string error;
    EXPECT_FALSE(ApplyParameterSetting(parameters, c.key, c.value, error));
    EXPECT_NE(error.find(c.errorNames), std::string::npos) << error;
    // Compared with a fresh object, so a refusal that had already stored part of the value would
    // show.
    EXPECT_EQ(parameters, SheetParameters{});
}

// Kolumny and rzedy are real parameter keys, refused here because they set the grid. An empty
// number is an error and does not count as 0. The colour 16777216 is 0x1000000, one more than the
// largest 24-bit value 0xFFFFFF.
INSTANTIATE_TEST_SUITE_P(
    Errors, RefusedSettingTest,
    ::testing::Values(RefusedCase{"UnknownKey", "Nieznany", "1", "Nieznany"},
                      RefusedCase{"OptionKey", "Wersja", "0", "Wersja"},
                      RefusedCase{"NotANumber", "Szerokosc", "abc", "abc"},
                      RefusedCase{"EmptyNumber", "DopInfo", "", "DopInfo"},
                      RefusedCase{"Columns", "Kolumny", "3", "Kolumny"},
                      RefusedCase{"Rows", "rzedy", "3", "rzedy"},
                      RefusedCase{"NegativeColour", "Tlo", "-1", "-1"},
                      RefusedCase{"ColourBeyond24Bits", "FontColor", "16777216", "16777216"},
                      RefusedCase{"UnknownColourName", "Tlo", "notacolour",
                                  "is not a colour: give #rrggbb"},
                      RefusedCase{"ShortHexadecimal", "Tlo", "#12", "3 or 6 hexadecimal digits"}),
    [](const auto& info) { return std::string(info.param.title); });

class ParameterFileTest : public test::SettingsFolderFixture {};

TEST_F(ParameterFileTest, ReadsEverythingButTheGrid) {
    const std::string path = pathOf("ustawienia.ini");
    test::WriteBytes(path, test::WindowsLines("[Ustawienia]\nWersja=0\n"
                                              "[Parametry]\nKolumny=5\nRzedy=7\nSzerokosc=300\n"
                                              "TytFontBold=1\n"));
    SheetParameters parameters;
    // The grid starts at 3 by 4 while the file says 5 by 7, so a grid taken from the file cannot
    // go unnoticed. Italic is set because the file does not mention it: loading must clear it.
    parameters.columns = 3;
    parameters.rows = 4;
    parameters.captionFont.italic = true;
    EXPECT_TRUE(ReadParameterFile(path, parameters));

    SheetParameters expected;
    expected.columns = 3;
    expected.rows = 4;
    expected.cellWidth = 300;
    expected.titleFont.bold = true; // and no stored italic: loading starts without styles
    EXPECT_EQ(parameters, expected);
}

TEST_F(ParameterFileTest, FileWithoutParametersChangesNothing) {
    const std::string path = pathOf("ustawienia.ini");
    test::WriteBytes(path, test::WindowsLines("[Ustawienia]\nWersja=0\n[Parametry]\n"));
    SheetParameters parameters;
    // Loading a file that has parameters clears the styles it does not name. With bold set
    // beforehand, this shows that a file without parameters does not even do that, and the false
    // result tells the caller so.
    parameters.captionFont.bold = true;
    const SheetParameters before = parameters;
    EXPECT_FALSE(ReadParameterFile(path, parameters));
    EXPECT_EQ(parameters, before);
}

// A file that is missing or holds no text is an error naming the file and the reason; a text
// file with no parameters at all is not (it reads as no setting, as the window reads it).
struct ParameterFileErrorCase {
    std::string name;
    // Gets the test folder, not the file's path, and has to create whatever the case needs there;
    // the first case creates nothing.
    std::function<void(const std::string& folder)> make;
    std::string path; // in the test folder
    // The text expected after "Unable to read", the full path and a full stop.
    std::string reason;
};

// Leaves photo.jpg behind in the folder as well as returning its bytes.
std::string JpegBytes(const std::string& folder) {
    const std::string path = folder + "/photo.jpg";
    test::WriteTestJpeg(path, test::MakePattern(32, 24));
    return test::ReadBytes(path);
}

// The first two reasons are the system's own error texts. In the second case "plik" is a regular
// file, so a path that goes through it as a folder fails with "Not a directory". The last case
// shows that a single escape character (0x1B) is enough to reject otherwise plain text.
const std::vector<ParameterFileErrorCase> kParameterFileErrors = {
    {"missing", [](const std::string&) {}, "brak.ini", "No such file or directory"},
    {"below a file",
     [](const std::string& folder) { test::WriteBytes(folder + "/plik", "[Parametry]\r\n"); },
     "plik/ustawienia.ini", "Not a directory"},
    {"a JPEG",
     [](const std::string& folder) { test::WriteBytes(folder + "/j.ini", JpegBytes(folder)); },
     "j.ini", "Not a settings file"},
    {"binary data with a parameter line",
     [](const std::string& folder) {
         // The length is needed because a string built from a bare literal would end at the NUL.
         // It counts 13 bytes for the section line, 11 for the key line and 3 control bytes: 27.
         // Change it together with the text.
         test::WriteBytes(folder + "/b.ini",
                          std::string("[Parametry]\r\nKolumny=5\r\n\0\x01\x02", 27));
     },
     "b.ini", "Not a settings file"},
    {"one control character",
     [](const std::string& folder) { test::WriteBytes(folder + "/c.ini", "[Parametry]\x1b\r\n"); },
     "c.ini", "Not a settings file"},
};

TEST_F(ParameterFileTest, FileMissingOrNotTextIsAnErrorWithTheReason) {
    for (const ParameterFileErrorCase& c : kParameterFileErrors) {
        // The cases share one folder and earlier files stay in it, so each case needs a file name
        // of its own.
        c.make(folder());
        const std::string path = pathOf(c.path);
        SheetParameters parameters;
        parameters.cellWidth = 123;
        try {
            ReadParameterFile(path, parameters);
            // Records the failure without leaving the test, so the remaining cases still run.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), "Unable to read " + path + ". " + c.reason)
                << c.name;
        }
        // The width set before the call must survive the exception: a failed read leaves the
        // caller's parameters as they were.
        EXPECT_EQ(parameters.cellWidth, 123) << c.name;
    }
}

TEST_F(ParameterFileTest, TextWithTabsFormFeedAndEndMarkIsRead) {
    const std::string path = pathOf("tekst.ini");
    // The control characters that do count as text: a form feed before the section header, tabs
    // around the key line and a closing 0x1A. None of them may hide the section or spoil the
    // number 300.
    test::WriteBytes(path, "\f[Parametry]\r\n\tSzerokosc=300\t\r\n\x1a");
    SheetParameters parameters;
    EXPECT_TRUE(ReadParameterFile(path, parameters));
    EXPECT_EQ(parameters.cellWidth, 300);
}

} // namespace
} // namespace morvel
