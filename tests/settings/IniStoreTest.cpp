/*
 * Pins down how a settings file is parsed, changed in memory and written back, often down to the
 * exact bytes. Tests put raw text in a file, open a store on it, then compare the values it
 * returns or the file after a save. Checks of written content call save first and then read the
 * bytes or open a second store, so that nothing is answered from the first store's memory. The
 * parameterised suites share the same fixture and feed one stored form per case.
 */
#include "settings/IniStore.h"

#include "settings/IniEncoding.h"
#include "settings/SettingsTestSupport.h"
#include "support/TestPhotos.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace morvel {
namespace {

using test::ReadBytes;
using test::WindowsLines;
using test::WriteBytes;

// Gives the tests one file path and stores built on it. The helpers are const although they write
// to disk, since they change the file and not the fixture. A later call on the same path replaces
// the content, which the tests that loop over several contents rely on.
class IniStoreTest : public test::SettingsFolderFixture {
protected:
    std::string iniPath() const { return pathOf("morvel.ini"); }

    // A store on a file that holds exactly these bytes.
    IniStore storeOn(const std::string& bytes) const {
        WriteBytes(iniPath(), bytes);
        return IniStore(iniPath());
    }

    // A store on a file with one key K in section S holding the raw value text.
    IniStore storeWithValue(const std::string& raw) const {
        // The raw text goes in unescaped, so quotes and blanks reach the parser as they stand. It
        // must not hold a line break, which would end the line of K early.
        return storeOn("[S]\r\nK=" + raw + "\r\n");
    }
};

// Opening a store on an absent path is no error: each read falls back to the caller's default, and
// reading alone must not leave a file behind.
TEST_F(IniStoreTest, MissingFileReadsDefaultsAndIsNotCreated) {
    const IniStore store(iniPath());
    EXPECT_EQ(store.fileState(), IniStore::FileState::Missing);
    EXPECT_EQ(store.readString("Parametry", "TytTresc", "brak"), "brak");
    EXPECT_EQ(store.readInteger("Parametry", "Szerokosc", 200), 200);
    EXPECT_TRUE(store.readBool("Ustawienia", "Wersja", true));
    EXPECT_FALSE(store.sectionExists("Parametry"));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(iniPath())));
}

TEST_F(IniStoreTest, SectionAndKeyNamesIgnoreLetterCase) {
    // Two of the names start with or contain Polish letters, so matching must fold case beyond
    // ASCII: "żÓŁW" has to find "Żółw".
    IniStore store = storeOn(WindowsLines("[Parametry]\nSzerokosc=300\n[Żółw]\nŁódź=1\n"));
    EXPECT_EQ(store.readString("PARAMETRY", "szerokosc", ""), "300");
    EXPECT_EQ(store.readString("żÓŁW", "łÓDŹ", ""), "1");
    EXPECT_TRUE(store.sectionExists("parametry"));

    // The write finds the existing line through the differently cased name and replaces its value.
    // The spelling already in the file wins, so the line becomes "Szerokosc=5" and no second key
    // appears.
    store.writeInteger("parametry", "SZEROKOSC", 5);
    store.save();
    EXPECT_EQ(ReadBytes(iniPath()), WindowsLines("[Parametry]\nSzerokosc=5\n[Żółw]\nŁódź=1\n"));
}

struct IntegerCase {
    const char* stored;
    int expected; // kDefault when the text is no integer
};
// Lies outside the expected results of all the valid forms below, so a fallback cannot be mistaken
// for a parsed number.
constexpr int kDefault = -99;

// Takes the store helpers from the base fixture and GetParam from gtest's interface, so one test
// body runs for each listed form.
class IniIntegerTest : public IniStoreTest, public ::testing::WithParamInterface<IntegerCase> {};

TEST_P(IniIntegerTest, ReadsTheIntegerFormsOfTheFile) {
    const IniStore store = storeWithValue(GetParam().stored);
    EXPECT_EQ(store.readInteger("S", "K", kDefault), GetParam().expected)
        << "stored \"" << GetParam().stored << "\"";
}

// Hexadecimal may start with "$" or "0x", with a sign in front. It is read as 32 bits, so
// "$FFFFFFFF" wraps to -1, while "$100000000" needs a 33rd bit and gives the default. Decimal does
// not wrap: 2147483647 is read, 2147483648 is refused. Blanks or a pair of quotes around the
// number are dropped first, but a leftover character refuses the whole text, as in "12abc" or "1
// 2". The minimum is written as a subtraction because 2147483648 does not fit an int literal.
INSTANTIATE_TEST_SUITE_P(
    Forms, IniIntegerTest,
    ::testing::Values(
        IntegerCase{"12", 12}, IntegerCase{"-5", -5}, IntegerCase{"+7", 7}, IntegerCase{"$1F", 31},
        IntegerCase{"$1f", 31}, IntegerCase{"0x1", 1}, IntegerCase{"0X1A", 26},
        IntegerCase{"-$10", -16}, IntegerCase{"$FFFFFFFF", -1},
        IntegerCase{"2147483647", 2147483647}, IntegerCase{"-2147483648", -2147483647 - 1},
        IntegerCase{" 7 ", 7}, IntegerCase{"\"12\"", 12}, IntegerCase{"007", 7},
        IntegerCase{"abc", kDefault}, IntegerCase{"", kDefault}, IntegerCase{"12abc", kDefault},
        IntegerCase{"1 2", kDefault}, IntegerCase{"$", kDefault}, IntegerCase{"0x", kDefault},
        IntegerCase{"$G1", kDefault}, IntegerCase{"$100000000", kDefault},
        IntegerCase{"2147483648", kDefault}, IntegerCase{"-2147483649", kDefault},
        IntegerCase{"+-5", kDefault}, IntegerCase{"1.5", kDefault}, IntegerCase{"x1F", kDefault}));

// The store holds K in S, so the two reads miss separately: once on the key in a section that
// exists, once on the section itself.
TEST_F(IniStoreTest, MissingKeyOrSectionGivesTheIntegerDefault) {
    const IniStore store = storeWithValue("5");
    EXPECT_EQ(store.readInteger("S", "Other", kDefault), kDefault);
    EXPECT_EQ(store.readInteger("Other", "K", kDefault), kDefault);
}

struct TruthCase {
    const char* stored;
    std::optional<bool> expected; // nothing: the default is kept, whichever it is
};

class IniTruthTest : public IniStoreTest, public ::testing::WithParamInterface<TruthCase> {};

TEST_P(IniTruthTest, ReadsAnyNonZeroIntegerAsTrue) {
    const IniStore store = storeWithValue(GetParam().stored);
    // Both defaults are tried because a single one could hide a fallback: with the default true,
    // "abc" and "1" would give the same answer.
    for (const bool defaultValue : {false, true}) {
        EXPECT_EQ(store.readBool("S", "K", defaultValue),
                  GetParam().expected.value_or(defaultValue))
            << "stored \"" << GetParam().stored << "\", default " << defaultValue;
    }
}

// Truth goes through the integer forms, so "$0" is false and "-1" is true. Text that is no
// integer, the empty one included, leaves the default and does not count as false.
INSTANTIATE_TEST_SUITE_P(Forms, IniTruthTest,
                         ::testing::Values(TruthCase{"0", false}, TruthCase{"1", true},
                                           TruthCase{"2", true}, TruthCase{"-1", true},
                                           TruthCase{"0x1", true}, TruthCase{"$0", false},
                                           TruthCase{"abc", std::nullopt},
                                           TruthCase{"", std::nullopt}));

struct StringCase {
    const char* stored;
    const char* expected;
};

class IniStringTest : public IniStoreTest, public ::testing::WithParamInterface<StringCase> {};

// The order matters: blanks outside go first, then one matching pair of quotes, and blanks inside
// the quotes stay.
TEST_P(IniStringTest, TrimsBlanksAndOnePairOfQuotes) {
    const IniStore store = storeWithValue(GetParam().stored);
    EXPECT_EQ(store.readString("S", "K", "default"), GetParam().expected);
}

// For example, a quoted " padded " with blanks around the quotes loses the outer blanks and the
// quotes but keeps its inner ones. Doubled quotes lose one layer only. A lone quote cannot both
// open and close, so it stays, as do two quotes of different kinds. An empty value is returned as
// empty, not as the default, because the key exists. Text after a second "=" or a ";" belongs to
// the value.
INSTANTIATE_TEST_SUITE_P(
    Forms, IniStringTest,
    ::testing::Values(StringCase{"plain", "plain"}, StringCase{"  a b \t", "a b"},
                      StringCase{"\"quoted\"", "quoted"}, StringCase{"'single'", "single"},
                      StringCase{" \" padded \" ", " padded "},
                      StringCase{"\"\"twice\"\"", "\"twice\""},
                      StringCase{"\"mismatched'", "\"mismatched'"}, StringCase{"\"", "\""},
                      StringCase{"\"\"", ""}, StringCase{"", ""}, StringCase{"a=b;c", "a=b;c"}));

TEST_F(IniStoreTest, MissingKeyOrSectionGivesTheTextDefault) {
    const IniStore store = storeWithValue("value");
    EXPECT_EQ(store.readString("S", "Other", "default"), "default");
    EXPECT_EQ(store.readString("Other", "K", "default"), "default");
}

TEST_F(IniStoreTest, ValuesAreCutTo2047Characters) {
    // The lengths sit just below, at and just above the limit, with one far beyond it.
    for (const std::size_t length : {2046, 2047, 2048, 3000}) {
        std::string stored;
        for (std::size_t i = 0; i < length; ++i) {
            stored += "ą"; // two bytes each: the limit counts characters
        }
        const IniStore store = storeWithValue(stored);
        const std::string value = store.readString("S", "K", "");
        // Counted in bytes the cut is at 4094: length 2048 stores 4096 bytes and loses one letter,
        // while length 2046 keeps its 4092. A limit applied to bytes would fail here and could
        // also split a letter.
        EXPECT_EQ(value, stored.substr(0, 2 * std::min<std::size_t>(length, 2047)))
            << "stored length " << length;
    }
}

struct SectionCase {
    const char* content;
    bool exists;
};

class IniSectionTest : public IniStoreTest, public ::testing::WithParamInterface<SectionCase> {};

// A header alone does not make a section exist, and neither do comments, blank lines or a line
// without "=".
TEST_P(IniSectionTest, ExistsOnlyWhenItHoldsAKey) {
    const IniStore store = storeOn(WindowsLines(GetParam().content));
    EXPECT_EQ(store.sectionExists("Parametry"), GetParam().exists) << GetParam().content;
}

// A key before the first header belongs to no section, so "Szerokosc=1" does not count for the
// sections after it. Blanks inside the brackets are ignored, and "a=" counts although its value is
// empty. When a header is repeated, the later copy is searched too.
INSTANTIATE_TEST_SUITE_P(
    Contents, IniSectionTest,
    ::testing::Values(SectionCase{"", false}, SectionCase{"[Parametry]\n", false},
                      SectionCase{"[Parametry]\n; komentarz\n\n", false},
                      SectionCase{"[Parametry]\nbez znaku rownosci\n", false},
                      SectionCase{"[Parametry]\n[Inne]\nA=1\n", false},
                      SectionCase{"Szerokosc=1\n[Inne]\n", false},
                      SectionCase{"[Parametry]\nA=1\n", true},
                      SectionCase{"[ parametry ]\na=\n", true},
                      SectionCase{"[Parametry]\n[Inne]\n[Parametry]\nA=1\n", true}));

// Covers the three places a write can go. An existing key is replaced on its own line, where
// "Szerokosc = 100" loses the blanks around "=". A new key goes after the last key of its section,
// ahead of the blank line that parts it from the next. A new section goes to the end of the file
// after an added blank line.
TEST_F(IniStoreTest, WritingKeepsCommentsUnknownKeysAndSectionsInPlace) {
    IniStore store = storeOn(WindowsLines("; Morvel\n"
                                          "[Ustawienia]\n"
                                          "Wersja=1\n"
                                          "; uwaga\n"
                                          "Obce=tak\n"
                                          "\n"
                                          "[Parametry]\n"
                                          "Szerokosc = 100\n"
                                          "\n"
                                          "[Inne]\n"
                                          "X=1\n"));
    store.writeBool("Ustawienia", "Wersja", false);
    store.writeInteger("Parametry", "Szerokosc", 300);
    store.writeInteger("Parametry", "Wysokosc", 400);
    store.writeString("Nowa", "Klucz", "v");
    store.save();
    EXPECT_EQ(ReadBytes(iniPath()), WindowsLines("; Morvel\n"
                                                 "[Ustawienia]\n"
                                                 "Wersja=0\n"
                                                 "; uwaga\n"
                                                 "Obce=tak\n"
                                                 "\n"
                                                 "[Parametry]\n"
                                                 "Szerokosc=300\n"
                                                 "Wysokosc=400\n"
                                                 "\n"
                                                 "[Inne]\n"
                                                 "X=1\n"
                                                 "\n"
                                                 "[Nowa]\n"
                                                 "Klucz=v\n"));
}

// The first section has no blank line in front, later ones do. An empty text is still written as a
// key with nothing after "=".
TEST_F(IniStoreTest, NewFileGetsSectionsInWritingOrderWithWindowsLineEnds) {
    IniStore store(iniPath());
    store.writeBool("Ustawienia", "Wersja", true);
    store.writeInteger("Parametry", "Szerokosc", 200);
    store.writeString("Parametry", "TytTresc", "");
    store.save();
    EXPECT_EQ(ReadBytes(iniPath()),
              "[Ustawienia]\r\nWersja=1\r\n\r\n[Parametry]\r\nSzerokosc=200\r\nTytTresc=\r\n");
}

TEST_F(IniStoreTest, UnixLineEndsAreReadAndRewrittenAsWindowsLineEnds) {
    // The last line has no line end, so the added key must not be glued to "B=2"; the save ends
    // that line too.
    IniStore store = storeOn("[S]\nA=1\nB=2");
    EXPECT_EQ(store.readInteger("S", "B", 0), 2);
    store.writeInteger("S", "C", 3);
    store.save();
    EXPECT_EQ(ReadBytes(iniPath()), "[S]\r\nA=1\r\nB=2\r\nC=3\r\n");
}

// The section occurs twice under different letter case. Both copies go, together with the comment
// and blank line inside them; the blank line before the first copy belongs to the previous section
// and stays to part it from the next.
TEST_F(IniStoreTest, ErasingASectionRemovesEveryCopyWithItsLines) {
    IniStore store = storeOn(WindowsLines("[Ustawienia]\n"
                                          "Wersja=1\n"
                                          "\n"
                                          "[Parametry]\n"
                                          "A=1\n"
                                          "; komentarz\n"
                                          "\n"
                                          "[Inne]\n"
                                          "X=1\n"
                                          "[parametry]\n"
                                          "B=2\n"));
    store.eraseSection("PARAMETRY");
    EXPECT_FALSE(store.sectionExists("Parametry"));
    EXPECT_EQ(store.readInteger("Inne", "X", 0), 1);
    store.save();
    EXPECT_EQ(ReadBytes(iniPath()), WindowsLines("[Ustawienia]\nWersja=1\n\n[Inne]\nX=1\n"));
}

// Here nothing follows the erased section, so the blank line before it is dropped as well and the
// file does not end in an empty line.
TEST_F(IniStoreTest, ErasingTheParametersLeavesOnlyTheOptions) {
    IniStore store = storeOn(WindowsLines("[Ustawienia]\nWersja=1\n\n[Parametry]\nA=1\nB=2\n"));
    store.eraseSection("Parametry");
    store.writeBool("Ustawienia", "Wersja", true);
    store.save();
    EXPECT_EQ(ReadBytes(iniPath()), WindowsLines("[Ustawienia]\nWersja=1\n"));
}

// The erase must not disturb the comment ahead of the first section or any other byte of the file.
TEST_F(IniStoreTest, ErasingAMissingSectionChangesNothing) {
    const std::string content = WindowsLines("; c\n[Ustawienia]\nWersja=0\n");
    IniStore store = storeOn(content);
    store.eraseSection("Parametry");
    store.save();
    EXPECT_EQ(ReadBytes(iniPath()), content);
}

// Reading trims blanks and strips one pair of quotes, so writing has to protect texts that begin
// or end with them. The text "[S]" must not be taken for a header, and the empty one must come
// back as empty, not as "missing".
TEST_F(IniStoreTest, WrittenTextsReadBackUnchanged) {
    const std::vector<std::string> texts = {
        " lead", "trail ", "\"quoted\"", "'q'", "a\"b", "", "x=y;z", "Zażółć gęślą jaźń", "[S]",
    };
    IniStore store(iniPath());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        store.writeString("S", "K" + std::to_string(i), texts[i]);
    }
    store.save();
    const IniStore reread(iniPath());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(reread.readString("S", "K" + std::to_string(i), "missing"), texts[i]);
    }
}

// Each carriage return and line feed becomes one space, which is why "one" and "two" end up two
// spaces apart. If a break got through, the rest of the title would be parsed as a section of its
// own with a key in it.
TEST_F(IniStoreTest, LineBreaksInAValueCannotSplitTheLine) {
    IniStore store(iniPath());
    store.writeString("S", "Title", "one\r\ntwo\n[Parametry]\nSzerokosc=1");
    store.save();
    const IniStore reread(iniPath());
    EXPECT_EQ(reread.readString("S", "Title", ""), "one  two [Parametry] Szerokosc=1");
    EXPECT_FALSE(reread.sectionExists("Parametry"));
}

struct Windows1250Case {
    const char* bytes;
    const char* text;
};

class IniWindows1250Test : public IniStoreTest,
                           public ::testing::WithParamInterface<Windows1250Case> {};

// Bytes that do not form valid UTF-8 make the store fall back to Windows-1250; readString returns
// UTF-8 in either case.
TEST_P(IniWindows1250Test, FileThatIsNotUtf8IsReadAsWindows1250) {
    const IniStore store =
        storeOn(std::string("[Parametry]\r\nTytTresc=") + GetParam().bytes + "\r\n");
    EXPECT_EQ(store.readString("Parametry", "TytTresc", ""), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, IniWindows1250Test,
    ::testing::Values(Windows1250Case{"Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1",
                                      "Zażółć gęślą jaźń"},
                      Windows1250Case{"\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF", "ĄĆĘŁŃÓŚŹŻ"},
                      Windows1250Case{"\x80 \x84x\x94 \x96 \xA7\xB0", "€ „x” – §°"},
                      Windows1250Case{"\xE4\xFC\xDF \x8A\x9A\x8E\x9E", "äüß ŠšŽž"}));

// A mark left in front of the bracket would stay in the saved file. Nothing is changed before the
// save, so this also shows that saving writes the normalised text without any write call.
TEST_F(IniStoreTest, RepeatedByteOrderMarksAreAllDroppedSoTheSavedFileReadsTheSame) {
    IniStore store = storeOn("\xEF\xBB\xBF\xEF\xBB\xBF[S]\r\nK=1\r\n");
    EXPECT_EQ(store.readInteger("S", "K", 0), 1);
    store.save();
    EXPECT_EQ(ReadBytes(iniPath()), "[S]\r\nK=1\r\n");
}

TEST_F(IniStoreTest, FileEndingInsideAUtf8SequenceIsReadAsWindows1250) {
    // The endings stop after the first of two bytes, the first of three, the second of three and
    // the third of four. A check that looks only at lead bytes, or reads past the end for the
    // rest, would get these wrong.
    for (const char* end : {"\xC5", "\xEF", "\xE2\x82", "\xF0\x9F\x98"}) {
        IniStore store = storeOn(std::string("[Parametry]\r\nTytTresc=Za") + end);
        const std::string read = store.readString("Parametry", "TytTresc", "");
        EXPECT_EQ(read, "Za" + Windows1250ToUtf8(end));
        store.save();
        // The saved text is valid UTF-8 now, so the second read takes the other decoding path and
        // must still give the same value.
        EXPECT_EQ(IniStore(iniPath()).readString("Parametry", "TytTresc", ""), read)
            << "the saved file reads differently";
    }
}

// The whole file is converted, including the title line that no write touched; a file mixing both
// encodings could not be read back.
TEST_F(IniStoreTest, Windows1250FileIsRewrittenAsUtf8) {
    IniStore store =
        storeOn("[Parametry]\r\nTytTresc=Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1\r\n");
    store.writeInteger("Parametry", "Szerokosc", 300);
    store.save();
    EXPECT_EQ(ReadBytes(iniPath()),
              "[Parametry]\r\nTytTresc=Zażółć gęślą jaźń\r\nSzerokosc=300\r\n");
}

TEST_F(IniStoreTest, Utf8FileWithByteOrderMarkIsReadAsUtf8) {
    const IniStore store = storeOn("\xEF\xBB\xBF[Parametry]\r\nTytTresc=Zażółć\r\n");
    EXPECT_EQ(store.readString("Parametry", "TytTresc", ""), "Zażółć");
}

// The encoding is chosen for the file as a whole. Bytes FF and FE never occur in UTF-8, so writing
// them raw would make the next read treat everything as Windows-1250 and garble the title as well.
TEST_F(IniStoreTest, InvalidUtf8InAValueDoesNotSpoilTheOtherTexts) {
    IniStore store(iniPath());
    store.writeString("Parametry", "TytTresc", "Zażółć");
    store.writeString("Parametry", "PlikTlaSc", "/zdj\xFF\xFE.jpg");
    store.save();
    EXPECT_TRUE(IsValidUtf8(ReadBytes(iniPath())));
    const IniStore reread(iniPath());
    EXPECT_EQ(reread.readString("Parametry", "TytTresc", ""), "Zażółć");
}

} // namespace
} // namespace morvel
