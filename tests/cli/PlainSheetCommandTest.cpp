// The options that spell the look of a sheet in words, the colours they take, and the lines that
// point a user to the option that fixes a sheet: run through the real morvel-sheet executable.
#include "cli/SheetCommandRun.h"
#include "support/TestPhotos.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace morvel {
namespace {

using test::CommandResult;

// Checks the command's plain-word options by their results: a flag must give the same PNG bytes as
// the settings keys it stands for, a bad value must be refused with an exact message, and a
// doubtful layout or skipped files must be reported with the option that helps. Each test walks a
// table of cases through run(), which works in a fresh folder, so the names in a case can be
// relative. Standard error is compared whole or by its ending, so new wording in the command has
// to be matched here.
const std::string kOtherFormatsTail =
    " of other formats skipped: --all-formats takes PNG, GIF, TIFF, WebP, HEIC and AVIF\n";
// Both tails leave out the count that comes before them, so a case can put its own in front, as in
// "2 files", and the last test can search for a tail whatever the count.
const std::string kRawFormatsTail =
    " of camera RAW formats skipped: --raw takes CR2, CR3, NEF, ARW, "
    "DNG, RAF, ORF, RW2 and the others LibRaw reads\n";

class PlainSheetCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        test::WriteTestJpeg(path("a.jpg"), test::MakePattern(120, 90, 1));
        // A BMP is taken without --all-formats: sheetBytes() does not pass that option for b.bmp
        // and still expects an empty standard error.
        test::WriteTestBmp(path("b.bmp"), test::MakePattern(60, 80, 2));
    }

    std::string path(const std::string& name) const {
        return (m_dir.path() + "/").toStdString() + name;
    }

    CommandResult run(const QStringList& arguments) const {
        return test::RunSheetCommand(m_dir.path(), arguments);
    }

    // The bytes of the PNG sheet the options make of a.jpg and b.bmp.
    std::string sheetBytes(const QStringList& options, const std::string& name) const {
        // The 2x1 grid has one cell for each of the two pictures, so neither is left out and no
        // warning is due.
        const CommandResult result =
            run(options +
                QStringList{"--grid", "2x1", "-o", QString::fromStdString(name), "a.jpg", "b.bmp"});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.err, "") << options.join(' ').toStdString();
        // Callers compare sheets written under different names, such as flags.png and keys.png, so
        // the bytes must depend on the settings and not on the file name.
        return test::ReadBytes(path(name));
    }

    // n small photos, p1.jpg to pn.jpg, in their own folder.
    void writePhotos(const std::string& folder, int n) const {
        QDir(m_dir.path()).mkdir(QString::fromStdString(folder));
        for (int i = 1; i <= n; ++i) {
            test::WriteTestJpeg(path(folder + "/p" + std::to_string(i) + ".jpg"),
                                test::MakePattern(16, 12, unsigned(i)));
        }
    }

    QTemporaryDir m_dir;
};

// Each flag draws the sheet its settings keys draw, and a sheet other than the default one.
TEST_F(PlainSheetCommand, FlagsDrawWhatTheirSettingsKeysDraw) {
    // An empty settings list stands for the default sheet; it serves the case whose flags cancel
    // each other out.
    struct Case {
        const char* meaning;
        QStringList flags;
        QStringList settings;
    };
    // A colour number keeps red in the lowest byte, then green, then blue: red is 255, lime 255 *
    // 256 = 65280, #00f 255 * 65536 = 16711680, and navy, with a blue of 128, is 128 * 65536 =
    // 8388608.
    const std::vector<Case> cases{
        {"a title",
         {"--title", "Wakacje %n"},
         {"--set", "DodajTyt=1", "--set", "TytTresc=Wakacje %n"}},
        {"a background as #rrggbb", {"--background", "#ff0000"}, {"--set", "Tlo=255"}},
        {"a background as #rgb", {"--background", "#00f"}, {"--set", "Tlo=16711680"}},
        {"a background by its CSS name", {"--background", "White"}, {"--set", "Tlo=16777215"}},
        {"a background as the settings file's number",
         {"--background", "65280"},
         {"--set", "Tlo=65280"}},
        {"a --set colour key by name", {"--set", "Tlo=lime"}, {"--set", "Tlo=65280"}},
        {"a --set colour key as #rgb", {"--set", "tlo=#0f0"}, {"--set", "Tlo=65280"}},
        {"the text colour of captions and title",
         {"--text-colour", "navy", "--title", "T", "--set", "DopInfo=1"},
         {"--set", "FontColor=8388608", "--set", "TytFontColor=8388608", "--set", "DodajTyt=1",
          "--set", "TytTresc=T", "--set", "DopInfo=1"}},
        {"the font and size of captions and title",
         {"--font", "DejaVu Serif:14", "--title", "T", "--set", "DopInfo=1"},
         {"--set", "FontName=DejaVu Serif", "--set", "FontSize=14", "--set",
          "TytFontName=DejaVu Serif", "--set", "TytFontSize=14", "--set", "DodajTyt=1", "--set",
          "TytTresc=T", "--set", "DopInfo=1"}},
        {"the flags win over --set", {"--set", "Tlo=255", "--background", "black"}, {}},
    };
    const std::string plain = sheetBytes({}, "plain.png");
    ASSERT_FALSE(plain.empty());
    for (const Case& c : cases) {
        const std::string byFlags = sheetBytes(c.flags, "flags.png");
        const std::string byKeys = sheetBytes(c.settings, "keys.png");
        // Two empty results would compare equal, so the sheet is first checked for content.
        EXPECT_FALSE(byFlags.empty()) << c.meaning;
        // Comparing inside EXPECT_TRUE makes a failure print the case's meaning instead of the
        // bytes of two PNG files.
        EXPECT_TRUE(byFlags == byKeys) << c.meaning;
        // Flags and keys that were both ignored would still match each other, so the sheet must
        // also differ from the default one. The last case is exempt: --background black overrides
        // Tlo=255 and brings back the default black.
        if (!c.settings.isEmpty()) {
            EXPECT_FALSE(byFlags == plain) << c.meaning << ": the flags changed nothing";
        }
    }
    // The colour the background was given is the one on the sheet, where no photo lies.
    ASSERT_EQ(run({"--background", "#0000ff", "--grid", "2x1", "-o", "blue.png", "a.jpg", "b.bmp"})
                  .exitCode,
              0);
    // PNG keeps pixels exactly, so the corner can be compared without a tolerance. Blue also shows
    // the byte order: with red and blue swapped it would come out red.
    EXPECT_EQ(QImage(QString::fromStdString(path("blue.png"))).pixel(0, 0), qRgb(0, 0, 255));
}

TEST_F(PlainSheetCommand, RefusesWhatNamesNoColourOrFontAndSaysWhy) {
    struct Case {
        const char* meaning;
        QStringList options;
        std::string message; // the first line of standard error
    };
    // Text that begins with # gets the advice on digits; a word that is not a known colour gets
    // the list of accepted forms.
    const std::string hexDigits = "after # come 3 or 6 hexadecimal digits (#rgb or #rrggbb)";
    const std::string forms =
        "give #rrggbb, #rgb, a CSS colour name or a number from 0 to 16777215";
    // 16777216 is 2 to the power 24, one past the largest colour number. The --set case gives the
    // same reason as the flags but names the key. The settings list in the last case is compared
    // in full and in order, so a new key must be added to it.
    const std::vector<Case> cases{
        {"two hexadecimal digits",
         {"--background", "#12"},
         "--background: \"#12\" is not a colour: " + hexDigits},
        {"no hexadecimal digits",
         {"--text-colour", "#gggggg"},
         "--text-colour: \"#gggggg\" is not a colour: " + hexDigits},
        {"an unknown name",
         {"--background", "notacolour"},
         "--background: \"notacolour\" is not a colour: " + forms},
        {"a number past 24 bits",
         {"--background", "16777216"},
         "--background: \"16777216\" is not a colour: not a colour number from 0 to 16777215"},
        {"a --set colour key",
         {"--set", "TytFontColor=#12"},
         "invalid value '#12' for 'TytFontColor': \"#12\" is not a colour: " + hexDigits},
        {"a font without a family",
         {"--font", ":12"},
         "--font takes FAMILY or FAMILY:SIZE, not \":12\""},
        {"a font size of nothing",
         {"--font", "Arial:0"},
         "--font's size takes a whole number from 1 to 1000, not \"0\""},
        {"an unknown --set key lists the keys",
         {"--set", "Title=1"},
         "unknown setting 'Title'; the settings are Szerokosc, Wysokosc, Margines, Powiekszanie, "
         "DopInfo, DopNazw, DopWym, DopRozm, DopData, DopAparat, DopObiektyw, DopEkspozycja, "
         "DopTytul, DopOcena, SkracajNazwy, FontName, FontCharSet, FontColor, FontSize, "
         "FontBold, FontItalic, FontUnderline, FontStrikeOut, Wyrownanie, Tlo, PlikTla, "
         "PlikTlaSc, Rozlozenie, DodajTyt, TytTresc, TytPoz, TytWyr, TytFontName, "
         "TytFontCharSet, TytFontColor, TytFontSize, TytFontBold, TytFontItalic, "
         "TytFontUnderline, TytFontStrikeOut, Orientacja, ProfilKolorow, Wygladzanie, "
         "InneFormaty, PlikiRaw, Strony, Papier, PapierSzerokosc, PapierWysokosc, PapierPoziomo, "
         "Dpi, MarginesStrony, SzkicZeZdjeciami"},
    };
    for (const Case& c : cases) {
        const CommandResult result = run(c.options + QStringList{"-o", "x.png", "a.jpg"});
        EXPECT_EQ(result.exitCode, 2) << c.meaning;
        // The whole of standard error is compared, so an extra message or a missing hint line
        // fails too.
        EXPECT_EQ(result.err, "morvel-sheet: " + c.message + "\nTry 'morvel-sheet --help'.\n")
            << c.meaning;
        // The cases share the name x.png, so one that wrote it would make the cases after it fail
        // as well.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(path("x.png")))) << c.meaning;
    }
}

TEST_F(PlainSheetCommand, WarnsOfALayoutAndNamesTheOptionThatFixesIt) {
    // Twenty and 21 photos lie on either side of the limit for the one-column warning.
    writePhotos("twenty", 20);
    writePhotos("many", 21);
    struct Case {
        const char* meaning;
        QStringList arguments; // before the output and the input
        const char* input;
        std::string err;
    };
    // The suggested 5x5 has 25 cells, enough for all 21 photos; the A4 case below expects 4x5,
    // which is twenty cells a page.
    const std::string oneColumn = "morvel-sheet: 21 photos in one column (21 rows): --grid CxR "
                                  "lays them out in more columns, e.g. --grid 5x5\n";
    // Giving --columns or --grid silences the one-column warning, so 1x30 on paper gets only the
    // warning about cell size. That one turns at 32 pixels: Wysokosc=31 warns and 32 does not. The
    // 5x4 grid holds exactly twenty photos, so no message about photos left out joins the expected
    // text.
    const std::vector<Case> cases{
        {"21 photos in one column without a grid", {}, "many", oneColumn},
        {"20 photos in one column", {}, "twenty", ""},
        {"one column asked for", {"--columns", "1"}, "many", ""},
        {"a grid given", {"--grid", "3x7"}, "many", ""},
        {"one column on paper",
         {"--paper", "A4"},
         "many",
         "morvel-sheet: 21 photos in one column (21 rows): --grid CxR lays them out in more "
         "columns, e.g. --grid 4x5\n"},
        // 190 x 277 mm at 72 pixels an inch is 539 x 785 pixels: 26 for each of 30 rows.
        {"cells under 32 pixels on paper",
         {"--paper", "A4", "--dpi", "72", "--grid", "1x30"},
         "twenty",
         "morvel-sheet: the cells come out 539x26 pixels on the paper, under 32 a side: --grid CxR "
         "with fewer cells a page makes them larger\n"},
        {"cells under 32 pixels without paper",
         {"--set", "Wysokosc=31", "--grid", "5x4"},
         "twenty",
         "morvel-sheet: the cells are 200x31 pixels, under 32 a side: --set Szerokosc=W --set "
         "Wysokosc=H makes them larger\n"},
        {"cells of 32 pixels", {"--set", "Wysokosc=32", "--grid", "5x4"}, "twenty", ""},
    };
    for (const Case& c : cases) {
        const CommandResult result =
            run(c.arguments + QStringList{"--sketch", "-o", "sheet.pdf", c.input});
        // These are warnings only, so the run must still succeed.
        EXPECT_EQ(result.exitCode, 0) << c.meaning << "\n" << result.err;
        EXPECT_EQ(result.err, c.err) << c.meaning;
    }
}

TEST_F(PlainSheetCommand, SaysOnceThatFilesOfOtherFormatsAndRawFilesWereSkipped) {
    QDir(m_dir.path()).mkdir("mixed");
    test::WriteTestJpeg(path("mixed/a.jpg"), test::MakePattern(40, 30, 1));
    for (const char* name : {"mixed/x.png", "mixed/y.png"}) {
        // QImage picks the format from the extension, so these are real PNG files that
        // --all-formats can read.
        ASSERT_TRUE(test::MakePattern(20, 20, 3).save(QString::fromStdString(path(name))));
    }
    // The text file belongs to neither group, so the counts expected below stay at two.
    test::WriteBytes(path("mixed/notes.txt"), "not a photo");
    // Both RAW files hold plain text, so it is their extension that gets them counted as RAW.
    test::WriteBytes(path("mixed/shot.cr2"), "not read without --raw");
    test::WriteBytes(path("mixed/shot.nef"), "not read without --raw");
    struct Case {
        const char* meaning;
        QStringList options;
        std::string summary; // the last lines of standard error; empty: no summary
    };
    // The first case also fixes the order of the two lines: other formats first, then RAW.
    const std::vector<Case> cases{
        {"two PNG files, two RAW files and a text",
         {},
         "morvel-sheet: 2 files" + kOtherFormatsTail + "morvel-sheet: 2 files" + kRawFormatsTail},
        {"--all-formats takes the PNG files",
         {"--all-formats"},
         "morvel-sheet: 2 files" + kRawFormatsTail},
        {"--raw takes the RAW files", {"--raw"}, "morvel-sheet: 2 files" + kOtherFormatsTail},
        {"--quiet says nothing", {"--quiet"}, ""},
    };
    for (const Case& c : cases) {
        const CommandResult result = run(c.options + QStringList{"-o", "sheet.jpg", "mixed"});
        EXPECT_EQ(result.exitCode, 0) << c.meaning << "\n" << result.err;
        // Only the ending is compared, which leaves room for other messages before the summary. An
        // empty summary matches any ending, so for --quiet the real check is the search for both
        // tails below.
        EXPECT_TRUE(result.err.ends_with(c.summary)) << c.meaning << "\n" << result.err;
        for (const std::string& tail : {kOtherFormatsTail, kRawFormatsTail}) {
            const bool said = result.err.find(tail) != std::string::npos;
            EXPECT_EQ(said, c.summary.find(tail) != std::string::npos) << c.meaning << "\n"
                                                                       << result.err;
            // The first and last positions agree when the tail occurs once, and also when it is
            // absent, since both searches then return npos.
            EXPECT_EQ(result.err.find(tail), result.err.rfind(tail)) << "said more than once";
        }
    }
}

} // namespace
} // namespace morvel
