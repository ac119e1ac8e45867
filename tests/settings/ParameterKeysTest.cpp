/*
 * Checks how sheet parameters travel to and from the settings file through the table of parameter
 * keys. Writing goes through the table in order, and reading applies each key in that same order,
 * with values narrowed, clamped or ignored when they do not fit. Font styles are the exception to
 * plain assignment: a stored false does not clear a style, so a full read clears the styles first.
 * Tests compare whole parameter objects, so a change to an unrelated field fails them too.
 */
#include "settings/ParameterKeys.h"

#include "settings/SettingsTestSupport.h"
#include "support/TestPhotos.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace morvel {
namespace {

using test::EveryFieldChanged;
using test::ReadBytes;
using test::WindowsLines;
using test::WriteBytes;

// What a close writes when nothing was changed since start-up.
constexpr const char* kDesignValuesFile = "[Ustawienia]\n"
                                          "Wersja=1\n"
                                          "\n"
                                          "[Parametry]\n"
                                          "Szerokosc=200\n"
                                          "Wysokosc=200\n"
                                          "Kolumny=1\n"
                                          "Rzedy=1\n"
                                          "Margines=10\n"
                                          "Powiekszanie=0\n"
                                          "DopInfo=0\n"
                                          "DopNazw=1\n"
                                          "DopWym=0\n"
                                          "DopRozm=0\n"
                                          "DopData=0\n"
                                          "DopAparat=0\n"
                                          "DopObiektyw=0\n"
                                          "DopEkspozycja=0\n"
                                          "DopTytul=0\n"
                                          "DopOcena=0\n"
                                          "SkracajNazwy=0\n"
                                          "FontName=Arial\n"
                                          "FontCharSet=238\n"
                                          "FontColor=16777215\n"
                                          "FontSize=8\n"
                                          "FontBold=0\n"
                                          "FontItalic=0\n"
                                          "FontUnderline=0\n"
                                          "FontStrikeOut=0\n"
                                          "Wyrownanie=1\n"
                                          "Tlo=0\n"
                                          "PlikTla=0\n"
                                          "PlikTlaSc=\n"
                                          "Rozlozenie=0\n"
                                          "DodajTyt=0\n"
                                          "TytTresc=\n"
                                          "TytPoz=0\n"
                                          "TytWyr=1\n"
                                          "TytFontName=Arial\n"
                                          "TytFontCharSet=238\n"
                                          "TytFontColor=16777215\n"
                                          "TytFontSize=8\n"
                                          "TytFontBold=0\n"
                                          "TytFontItalic=0\n"
                                          "TytFontUnderline=0\n"
                                          "TytFontStrikeOut=0\n"
                                          "Orientacja=0\n"
                                          "ProfilKolorow=0\n"
                                          "Wygladzanie=0\n"
                                          "InneFormaty=0\n"
                                          "PlikiRaw=0\n"
                                          "Strony=0\n"
                                          "Papier=0\n"
                                          "PapierSzerokosc=210\n"
                                          "PapierWysokosc=297\n"
                                          "PapierPoziomo=0\n"
                                          "Dpi=300\n"
                                          "MarginesStrony=10\n"
                                          "SzkicZeZdjeciami=0\n";

// Turns on all four styles of both fonts in a copy, for use as a start value that a read has to
// clear. The loop runs over pointers because a list of the fonts themselves would hold copies, and
// the changes would be lost.
SheetParameters WithEveryStyle(SheetParameters p) {
    for (FontSpec* font : {&p.captionFont, &p.titleFont}) {
        font->bold = font->italic = font->underline = font->strikeOut = true;
    }
    return p;
}

// Adds a store on given text and a full write and read cycle to the folder fixture. Texts are
// given with plain line feeds and turned into Windows line ends on the way to disk.
class ParameterKeysTest : public test::SettingsFolderFixture {
protected:
    std::string iniPath() const { return pathOf("morvel.ini"); }

    IniStore storeOn(const std::string& text) const {
        WriteBytes(iniPath(), WindowsLines(text));
        return IniStore(iniPath());
    }

    // Writes the parameters into a new file and reads them back into the given start values.
    SheetParameters roundTrip(const SheetParameters& written, SheetParameters start) const {
        IniStore store(iniPath());
        WriteParameters(store, written);
        store.save();
        // A second store is opened on the path, so the values come from the saved file and not
        // from the memory of the store that wrote them.
        ReadParameters(IniStore(iniPath()), start);
        return start;
    }
};

// The option is written before the parameters because a new file keeps sections in writing order,
// and the expected text starts with the options. The comparison is byte for byte, so adding,
// renaming or moving a key in the table needs the same change in the expected text above.
TEST_F(ParameterKeysTest, DesignValuesAreWrittenInTableOrder) {
    IniStore store(iniPath());
    store.writeBool(kOptionsSection, kCheckForUpdatesKey, true);
    WriteParameters(store, SheetParameters{});
    store.save();
    EXPECT_EQ(ReadBytes(iniPath()), WindowsLines(kDesignValuesFile));
}

TEST_F(ParameterKeysTest, WrittenParametersReadBackEqual) {
    // The None values have no entry of their own in the lists, so they get a round trip separate
    // from the ordinary choices.
    SheetParameters noSelection = EveryFieldChanged();
    noSelection.infoAlignment = TextAlignment::None;
    noSelection.backgroundLayout = BackgroundLayout::None;
    noSelection.titlePosition = TitlePosition::None;
    noSelection.titleAlignment = TextAlignment::None;

    // Two different start values are needed. If defaults were read back over defaults, a field
    // that is never read would go unnoticed; over the changed values it shows up. Both starts have
    // all styles on, so a read that failed to clear them would leave a style the written
    // parameters lack. Later passes find the file of the earlier one, so old values have to be
    // replaced.
    for (const SheetParameters& written : {SheetParameters{}, EveryFieldChanged(), noSelection}) {
        EXPECT_EQ(roundTrip(written, WithEveryStyle(SheetParameters{})), written);
        EXPECT_EQ(roundTrip(written, WithEveryStyle(EveryFieldChanged())), written);
    }
}

// The file holds one key, so one field changes and the rest keep the values they had. Styles are
// the exception: they are cleared before the keys are read, so a missing style key means off.
TEST_F(ParameterKeysTest, MissingKeysKeepTheCurrentValues) {
    const IniStore store = storeOn("[Parametry]\nSzerokosc=300\n");
    SheetParameters loaded = EveryFieldChanged();
    ReadParameters(store, loaded);

    SheetParameters expected = EveryFieldChanged();
    expected.cellWidth = 300;
    // Applies to the expected values the same clearing a full read does; without it the comparison
    // would fail on the styles.
    ClearFontStyles(expected);
    EXPECT_EQ(loaded, expected);
}

// One stored value and what it makes of the default parameters.
struct StoredValueCase {
    // Becomes part of the test name, so gtest needs it to be unique and made of letters and
    // digits.
    const char* title;
    const char* key;
    const char* stored;
    // Applied to default parameters to give the expected result, so a case states just the
    // difference and not a whole object.
    std::function<void(SheetParameters&)> expectedChange;
};

class StoredValueTest : public ParameterKeysTest,
                        public ::testing::WithParamInterface<StoredValueCase> {};

// All other keys are missing from the file, so anything beyond the expected change means that the
// key touched a field it should not.
TEST_P(StoredValueTest, IsReadIntoTheParameter) {
    const StoredValueCase& c = GetParam();
    const IniStore store = storeOn(std::string("[Parametry]\n") + c.key + '=' + c.stored + '\n');
    SheetParameters loaded;
    // Sizes are cut to 16 signed bits first and clamped afterwards, in that order. 65836 leaves
    // 65836 - 65536 = 300, which is kept. 65536 leaves 0 and is raised to 1. 40000 turns into
    // 40000 - 65536 = -25536 and is raised to 1 as well, not lowered to the maximum. 20000 fits 16
    // bits and is clamped to 10000.
    ReadParameters(store, loaded);

    SheetParameters expected;
    c.expectedChange(expected);
    EXPECT_EQ(loaded, expected) << c.key << '=' << c.stored;
}

using Change = std::function<void(SheetParameters&)>;
// For stored values that are refused, such as text in a number key, and for the empty title, which
// equals the default.
const Change kNoChange = [](SheetParameters&) {};

// Character sets keep their low 8 bits: 300 - 256 = 44, and -1 gives 255. Colours are stored with
// red in the lowest byte, then green, then blue: 32768 = 128 * 256 is green 128, and 16711680 =
// 255 * 65536 is full blue. Colours that are negative or need more than 24 bits are ignored and
// not masked. Numbers follow the store's integer forms, so "$12C" is 256 + 32 + 12 = 300. An empty
// font name leaves the default name.
INSTANTIATE_TEST_SUITE_P(
    Values, StoredValueTest,
    ::testing::Values(
        StoredValueCase{"WidthLow16BitsZero", "Szerokosc", "65536",
                        [](SheetParameters& p) { p.cellWidth = 1; }},
        StoredValueCase{"WidthLow16BitsKept", "Szerokosc", "65836",
                        [](SheetParameters& p) { p.cellWidth = 300; }},
        StoredValueCase{"WidthNegativeAs16Bits", "Szerokosc", "40000",
                        [](SheetParameters& p) { p.cellWidth = 1; }},
        StoredValueCase{"WidthAboveRange", "Szerokosc", "20000",
                        [](SheetParameters& p) { p.cellWidth = 10000; }},
        StoredValueCase{"WidthHex", "Szerokosc", "$12C",
                        [](SheetParameters& p) { p.cellWidth = 300; }},
        StoredValueCase{"WidthNotANumber", "Szerokosc", "abc", kNoChange},
        StoredValueCase{"HeightNegative", "Wysokosc", "-5",
                        [](SheetParameters& p) { p.cellHeight = 1; }},
        StoredValueCase{"ColumnsAboveMaximum", "Kolumny", "5000",
                        [](SheetParameters& p) { p.columns = 1000; }},
        StoredValueCase{"RowsZero", "Rzedy", "0", [](SheetParameters& p) { p.rows = 1; }},
        StoredValueCase{"MarginNegative", "Margines", "-3",
                        [](SheetParameters& p) { p.margin = 0; }},
        StoredValueCase{"MarginAboveRange", "Margines", "250",
                        [](SheetParameters& p) { p.margin = 200; }},
        StoredValueCase{"CharsetLow8Bits", "FontCharSet", "300",
                        [](SheetParameters& p) { p.captionFont.charset = 44; }},
        StoredValueCase{"CharsetNegative", "TytFontCharSet", "-1",
                        [](SheetParameters& p) { p.titleFont.charset = 255; }},
        StoredValueCase{"FontSize", "FontSize", "12",
                        [](SheetParameters& p) { p.captionFont.size = 12; }},
        StoredValueCase{"AlignmentOutOfList", "Wyrownanie", "7",
                        [](SheetParameters& p) { p.infoAlignment = TextAlignment::None; }},
        StoredValueCase{"AlignmentNegative", "Wyrownanie", "-1",
                        [](SheetParameters& p) { p.infoAlignment = TextAlignment::None; }},
        StoredValueCase{"AlignmentRight", "Wyrownanie", "2",
                        [](SheetParameters& p) { p.infoAlignment = TextAlignment::Right; }},
        StoredValueCase{"LayoutLastEntry", "Rozlozenie", "4",
                        [](SheetParameters& p) {
                            // Index 4 is the last entry of the list and still valid, while 5 is
                            // one past it and gives None. List choices are not clamped to the
                            // nearest entry: numbers outside the list, below or above, mean that
                            // nothing is selected.
                            p.backgroundLayout = BackgroundLayout::StretchedProportional;
                        }},
        StoredValueCase{"LayoutOutOfList", "Rozlozenie", "5",
                        [](SheetParameters& p) { p.backgroundLayout = BackgroundLayout::None; }},
        StoredValueCase{"TitleBottom", "TytPoz", "1",
                        [](SheetParameters& p) { p.titlePosition = TitlePosition::Bottom; }},
        StoredValueCase{"TitlePositionOutOfList", "TytPoz", "2",
                        [](SheetParameters& p) { p.titlePosition = TitlePosition::None; }},
        StoredValueCase{"TitleAlignmentLeft", "TytWyr", "0",
                        [](SheetParameters& p) { p.titleAlignment = TextAlignment::Left; }},
        StoredValueCase{"BackgroundRed", "Tlo", "255",
                        [](SheetParameters& p) { p.backgroundColour = qRgb(255, 0, 0); }},
        StoredValueCase{"BackgroundGreen", "Tlo", "32768",
                        [](SheetParameters& p) { p.backgroundColour = qRgb(0, 128, 0); }},
        StoredValueCase{"BackgroundBlue", "Tlo", "16711680",
                        [](SheetParameters& p) { p.backgroundColour = qRgb(0, 0, 255); }},
        StoredValueCase{"BackgroundSystemColour", "Tlo", "-2147483643", kNoChange},
        StoredValueCase{"BackgroundBeyond24Bits", "Tlo", "16777216", kNoChange},
        StoredValueCase{"FontColourBlack", "FontColor", "0",
                        [](SheetParameters& p) { p.captionFont.colour = qRgb(0, 0, 0); }},
        StoredValueCase{"EmptyFaceName", "FontName", "", kNoChange},
        StoredValueCase{"FaceName", "FontName", "Verdana",
                        [](SheetParameters& p) { p.captionFont.name = QStringLiteral("Verdana"); }},
        StoredValueCase{
            "TitleFaceName", "TytFontName", "Times New Roman",
            [](SheetParameters& p) { p.titleFont.name = QStringLiteral("Times New Roman"); }},
        StoredValueCase{"BackgroundPath", "PlikTlaSc", "C:\\Zdjecia\\tlo.jpg",
                        [](SheetParameters& p) { p.backgroundFile = "C:\\Zdjecia\\tlo.jpg"; }},
        StoredValueCase{
            "TitleText", "TytTresc", "Zażółć gęślą jaźń",
            [](SheetParameters& p) { p.titleText = QStringLiteral("Zażółć gęślą jaźń"); }},
        StoredValueCase{"TitleTextEmpty", "TytTresc", "", kNoChange},
        StoredValueCase{"FlagOff", "DopNazw", "0", [](SheetParameters& p) { p.infoName = false; }},
        StoredValueCase{"FlagHex", "DopInfo", "0x1",
                        [](SheetParameters& p) { p.addCaptions = true; }},
        StoredValueCase{"FlagNotANumber", "DopNazw", "abc", kNoChange},
        StoredValueCase{"StyleOn", "FontUnderline", "2",
                        [](SheetParameters& p) { p.captionFont.underline = true; }}),
    [](const auto& info) { return std::string(info.param.title); });

// The title font has no underline or strike-out keys here, yet both must end up off. They start
// on, so it is the clearing before the read that turns them off, while the bold and italic keys
// turn their styles on again.
TEST_F(ParameterKeysTest, StoredStylesGiveBoldItalicFonts) {
    const IniStore store = storeOn("[Parametry]\n"
                                   "FontBold=1\nFontItalic=1\nFontUnderline=0\nFontStrikeOut=0\n"
                                   "TytFontBold=1\nTytFontItalic=1\n");
    SheetParameters loaded = WithEveryStyle(SheetParameters{});
    ReadParameters(store, loaded);
    for (const FontSpec& font : {loaded.captionFont, loaded.titleFont}) {
        EXPECT_TRUE(font.bold);
        EXPECT_TRUE(font.italic);
        EXPECT_FALSE(font.underline);
        EXPECT_FALSE(font.strikeOut);
    }
}

// Reading a single key skips the clearing that a full read does first. A style key can only switch
// its style on, so the stored 0 leaves bold as it was; callers that want it off have to clear it
// beforehand.
TEST_F(ParameterKeysTest, StyleKeyReadAsFalseLeavesTheStyle) {
    const IniStore store = storeOn("[Parametry]\nTytFontBold=0\n");
    SheetParameters loaded;
    loaded.titleFont.bold = true;
    // The lookup returns a pointer that is null for an unknown name; this name is in the table, so
    // it can be dereferenced.
    ReadParameterKey(store, *FindParameterKey("TytFontBold"), loaded);
    EXPECT_TRUE(loaded.titleFont.bold);
}

// The caller's maxima replace the default limits for columns and rows: 20 is clamped to 8 and to
// 5. The two differ so that mixing them up would show.
TEST_F(ParameterKeysTest, GridSpinnersKeepWithinTheirMaxima) {
    const IniStore store = storeOn("[Parametry]\nKolumny=20\nRzedy=20\n");
    SheetParameters loaded;
    ReadParameters(store, loaded, GridMaxima{8, 5});
    EXPECT_EQ(loaded.columns, 8);
    EXPECT_EQ(loaded.rows, 5);
}

// A handler may react to a key while later ones are still unread, so the order of keys is part of
// the contract. The empty braces leave the grid maxima at their defaults.
TEST_F(ParameterKeysTest, HandlerSeesEachKeyAppliedBeforeTheNextIsRead) {
    const IniStore store = storeOn("[Parametry]\nDopInfo=1\nPlikTla=1\nPlikTlaSc=/tlo.jpg\n");
    std::vector<std::string> names;
    SheetParameters loaded;
    ReadParameters(store, loaded, {}, [&](const ParameterKey& key, SheetParameters& p) {
        names.emplace_back(key.name);
        if (key.name == "PlikTla") {
            EXPECT_TRUE(p.useBackgroundFile);
            // PlikTla comes before PlikTlaSc in the table, so at this call the flag is already set
            // but the path has not been read, although the file holds it.
            EXPECT_EQ(p.backgroundFile, "");
        }
        if (key.name == "DopInfo") {
            // The file has no title key, so nothing read later replaces this text and it must
            // still be there at the end.
            p.titleText = QStringLiteral("z reakcji"); // as a window's handler may change things
        }
    });

    std::vector<std::string> tableOrder;
    for (const ParameterKey& key : ParameterKeys()) {
        tableOrder.emplace_back(key.name);
    }
    // The file stores three keys, but the handler is called for the missing ones too, once for
    // each table entry and in table order.
    EXPECT_EQ(names, tableOrder);
    EXPECT_EQ(loaded.backgroundFile, "/tlo.jpg");
    EXPECT_EQ(loaded.titleText, QStringLiteral("z reakcji"));
}

TEST(ParameterKeyLookup, FindsKeysWithoutLetterCase) {
    // Stops the test on a null result, since the next line dereferences the same lookup.
    ASSERT_NE(FindParameterKey("tytfontstrikeout"), nullptr);
    EXPECT_EQ(FindParameterKey("tytfontstrikeout")->name, "TytFontStrikeOut");
    EXPECT_EQ(FindParameterKey("SZEROKOSC")->name, "Szerokosc");
    // Letter case is ignored but accents are not, so the name with Polish letters is a different
    // key. "Wersja" is kept in the options section and is not part of this table; an empty name
    // finds nothing.
    EXPECT_EQ(FindParameterKey("Szerokość"), nullptr);
    EXPECT_EQ(FindParameterKey("Wersja"), nullptr);
    EXPECT_EQ(FindParameterKey(""), nullptr);
}

// These two are the keys that the maxima passed to a read apply to. A further grid key in the
// table would have to be added here as well.
TEST(ParameterKeyLookup, OnlyColumnsAndRowsAreGridKeys) {
    std::vector<std::string> gridKeys;
    for (const ParameterKey& key : ParameterKeys()) {
        if (IsGridKey(key)) {
            gridKeys.emplace_back(key.name);
        }
    }
    // The names are gathered in table order, so this comparison also fixes that columns come
    // before rows.
    EXPECT_EQ(gridKeys, (std::vector<std::string>{"Kolumny", "Rzedy"}));
}

} // namespace
} // namespace morvel
