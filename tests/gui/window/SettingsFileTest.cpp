// The settings file through the real main window: what a start reads into the controls and what
// a close writes back.
#include "StartupFixture.h"

#include "gui/longwork/BusyWork.h"
#include "gui/widgets/EditBox.h"
#include "gui/widgets/FontSample.h"
#include "gui/widgets/PathField.h"
#include "gui/widgets/PreviewArea.h"
#include "gui/widgets/Spinner.h"
#include "index/CellLayout.h"
#include "index/Composer.h"
#include "support/FileSizeLimit.h"
#include "support/PhotoRecords.h"
#include "support/TestPhotos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <cerrno>
#include <functional>
#include <future>
#include <mutex>
#include <sys/stat.h>
#include <system_error>

namespace morvel::test {
namespace {

using SettingsFileTest = StartupFixture;

// Puts settings files of known bytes on disk, starts the window over them and compares the
// controls, looked up by name with Find, with what those bytes should give. The order matters: the
// file has to be written before start(), because loading is part of the start, and closeWindow()
// has to come before the saved bytes are read. settingsBytes() serves the exact comparisons,
// savedSettings() the checks of single keys. The later tests turn to saves that cannot succeed and
// to a close asked for while long work is running.
const QByteArray kOptionOn = "[Ustawienia]\r\nWersja=1\r\n";

// A file that remembers the parameters, holding the given keys (CR LF lines).
QByteArray WithParameters(const QByteArray& keys) {
    // The section with the version key comes first, as it does in a saved file. That lets the same
    // text serve as input and, in the test of every key, as the exact bytes expected after a
    // close.
    return kOptionOn + "[Parametry]\r\n" + keys;
}

// Gets the label from the computed layout alone, without composing a picture, so a test can tell
// which parameters the window had when it last rewrote its size label.
QString SheetLabelFor(const SheetParameters& parameters) {
    const SheetLayout layout = ComputeSheetLayout(parameters, 0);
    return SheetSizeLabel(QSize(layout.sheetWidth, layout.sheetHeight));
}

TEST_F(SettingsFileTest, WithoutAFileTheVersionCheckIsOnAndTheDesignValuesStay) {
    const MainWindow& window = start();
    EXPECT_TRUE(Find<QCheckBox>(window, "checkForUpdates")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(window, "rememberParameters")->isChecked());
    EXPECT_EQ(window.sheetParameters(), SheetParameters{});
    EXPECT_EQ(Find<Spinner>(window, "cellWidth")->text(), "200");
    EXPECT_EQ(Find<Spinner>(window, "cellHeight")->text(), "200");
    EXPECT_EQ(Find<Spinner>(window, "columns")->text(), "1");
    EXPECT_EQ(Find<Spinner>(window, "rows")->text(), "1");
    EXPECT_EQ(Find<Spinner>(window, "margin")->text(), "10");
    // The window reports its folder with a trailing slash, while the fixture's path has none.
    EXPECT_EQ(window.settingsFolder(), home.programFolder() + "/");
    EXPECT_TRUE(QFileInfo(home.programFolder()).isDir()) << "the settings folder is created";
}

// The semicolon makes the width line a comment, so the section holds no key at all. A bare header
// does not count as remembered parameters: the box stays off, the width stays 200, and the close
// writes neither the header nor the comment back.
TEST_F(SettingsFileTest, ParametersHeaderWithoutKeysLoadsNothingAndIsDroppedAtClose) {
    writeSettings(kOptionOn + "[Parametry]\r\n; Szerokosc=300\r\n");
    const MainWindow& window = start();
    EXPECT_FALSE(Find<QCheckBox>(window, "rememberParameters")->isChecked());
    EXPECT_EQ(Find<Spinner>(window, "cellWidth")->value(), 200);
    closeWindow();
    EXPECT_EQ(settingsBytes(), kOptionOn);
}

// A number other than zero turns the check on, so 2 and -1 count like 1. Hexadecimal is read with
// either prefix, which makes $0 a zero, and blanks around the number are ignored, which makes " 0
// " one too. Text that is no number, or nothing at all, falls back to the default, which is on.
TEST_F(SettingsFileTest, VersionKeyDecidesWhetherTheUpdateLibraryIsAsked) {
    const struct {
        const char* stored;
        bool checks;
    } cases[] = {
        {"0", false}, {"1", true},   {"2", true}, {"0x1", true},  {"$0", false},
        {"-1", true}, {"abc", true}, {"", true},  {" 0 ", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        clearUpdateCalls();
        writeSettings(QByteArray("[Ustawienia]\r\nWersja=") + c.stored + "\r\n");
        const MainWindow& window = start();
        EXPECT_EQ(Find<QCheckBox>(window, "checkForUpdates")->isChecked(), c.checks);
        // With the check off the expected record is empty: the library must not be called at all,
        // rather than called and its answer dropped.
        EXPECT_EQ(updateCalls(), c.checks ? "morvel|1.1.0|Morvel|1\n" : "");
    }
}

// The stored number is first cut to a signed 16-bit value and then brought into the range 1 to
// 10000. 65736 is 65536 + 200 and shows 200; 65536 leaves 0, which becomes 1; 40000 turns into
// -25536 and also becomes 1; 20000 survives the cut and is held at 10000. Text that is not a whole
// number, such as 3e2, keeps the design value 200.
TEST_F(SettingsFileTest, CellWidthKeepsItsLow16BitsWithinTheSpinnersRange) {
    const struct {
        const char* stored;
        int shown;
    } cases[] = {
        {"300", 300},     {"0x12C", 300}, {"$12C", 300}, {"65536", 1}, {"65736", 200}, {"40000", 1},
        {"20000", 10000}, {"-5", 1},      {"0", 1},      {"abc", 200}, {"", 200},      {"3e2", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        writeSettings(WithParameters(QByteArray("Szerokosc=") + c.stored + "\r\n"));
        const MainWindow& window = start();
        EXPECT_EQ(Find<Spinner>(window, "cellWidth")->value(), c.shown);
    }
}

// 300 - 256 = 44 and 494 - 256 = 238. The cut value is also what the close writes, so the 300 does
// not come back to the file.
TEST_F(SettingsFileTest, CharacterSetsKeepTheirLow8Bits) {
    writeSettings(WithParameters("FontCharSet=300\r\nTytFontCharSet=494\r\n"));
    const MainWindow& window = start();
    EXPECT_EQ(Find<FontSample>(window, "captionFont")->fontSpec().charset, 44);
    EXPECT_EQ(Find<FontSample>(window, "titleFont")->fontSpec().charset, 238);
    closeWindow();
    // The fallback -1 differs from the expected value, so a key missing from the file fails here
    // instead of passing unnoticed.
    EXPECT_EQ(savedSettings().readInteger("Parametry", "FontCharSet", -1), 44);
}

// Alignment 7 and title position -1 lie outside their lists and leave the boxes with no selection,
// while layout 4 and title alignment 2 are valid and get selected. Captions and title are both
// switched on, so composing has to cope with the two missing choices.
TEST_F(SettingsFileTest, ListIndexOutsideTheListSelectsNothingAndSheetsStillCompose) {
    writeSettings(WithParameters("DopInfo=1\r\nWyrownanie=7\r\nRozlozenie=4\r\nDodajTyt=1\r\n"
                                 "TytTresc=Wakacje\r\nTytPoz=-1\r\nTytWyr=2\r\n"));
    MainWindow& window = start();
    EXPECT_EQ(Find<QComboBox>(window, "captionAlignment")->currentIndex(), -1);
    EXPECT_EQ(Find<QComboBox>(window, "backgroundLayout")->currentIndex(), 4);
    EXPECT_EQ(Find<QComboBox>(window, "titlePosition")->currentIndex(), -1);
    EXPECT_EQ(Find<QComboBox>(window, "titleAlignment")->currentIndex(), 2);

    // The window is shown before the photos are set, since the preview is asked for below with a
    // real mouse click on its button.
    show();
    std::vector<Photo> photos;
    for (int i = 0; i < 2; ++i) {
        const std::string path =
            QFile::encodeName(programFolder.filePath(QStringLiteral("photo%1.jpg").arg(i)))
                .toStdString();
        WriteTestJpeg(path, MakePattern(120, 90, i + 1));
        photos.push_back(test::PhotoRecord(path, 120, 90));
    }
    window.setPhotos(photos);
    QTest::mouseClick(Find<QPushButton>(window, "showRealPreview"),
                      Qt::LeftButton); // the full preview
    waitForWork();
    // Stops the test if no picture was made; the next check would otherwise compare the label with
    // the size of a null picture.
    ASSERT_FALSE(Find<PreviewArea>(window, "preview")->picture().isNull());
    EXPECT_EQ(Find<QLabel>(window, "sheetSize")->text(),
              SheetSizeLabel(Find<PreviewArea>(window, "preview")->picture().size()));

    closeWindow();
    // The close saves the index the box really has, so the 7 from the file becomes -1. The
    // fallback 0 would reveal a key that was not written.
    EXPECT_EQ(savedSettings().readInteger("Parametry", "Wyrownanie", 0), -1);
    EXPECT_EQ(savedSettings().readInteger("Parametry", "TytPoz", 0), -1);
}

// The test never creates this picture, so the field has to show the name and keep the path of a
// file that is not there. The non-ASCII letters also check that the path survives as UTF-8 through
// load, save and a second load.
TEST_F(SettingsFileTest, BackgroundPathShowsItsNameAndIsWrittenBackWhole) {
    const QString path = QString::fromUtf8("/home/ala/Zdjęcia/tło.jpg");
    writeSettings(WithParameters("PlikTla=1\r\nPlikTlaSc=" + path.toUtf8() + "\r\n"));
    start();
    EXPECT_TRUE(control<QCheckBox>("useBackgroundPicture")->isChecked());
    EXPECT_EQ(control<PathField>("backgroundPicture")->text(), QString::fromUtf8("tło.jpg"));
    EXPECT_EQ(control<PathField>("backgroundPicture")->toolTip(), path);

    closeWindow();
    EXPECT_EQ(savedSettings().readString("Parametry", "PlikTlaSc", ""), path.toStdString());
    const MainWindow& again = start();
    EXPECT_EQ(Find<PathField>(again, "backgroundPicture")->path(), path.toStdString());
}

// The two fonts use the same key names apart from a prefix. Each case styles one sample and checks
// that the other stays plain, which would catch a mix-up of the two sets of keys.
TEST_F(SettingsFileTest, FontStylesComeBackAfterARestart) {
    const struct {
        const char* styled; // the sample that gets the styles
        const char* plain;
        const char* boldKey;
        const char* underlineKey;
    } cases[] = {
        {"titleFont", "captionFont", "TytFontBold", "TytFontUnderline"},
        {"captionFont", "titleFont", "FontBold", "FontUnderline"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boldKey);
        // Starts each case without a file. Otherwise the second case would load the bold italic
        // title font saved by the first, and its check that the title font is plain would fail.
        QFile::remove(home.settingsFilePath());
        MainWindow& window = start();
        FontSpec boldItalic = Find<FontSample>(window, c.styled)->fontSpec();
        boldItalic.bold = boldItalic.italic = true;
        Find<FontSample>(window, c.styled)->setFontSpec(boldItalic);
        // Without this box the close would save the version key only, and the styles would be lost
        // on restart.
        Find<QCheckBox>(window, "rememberParameters")->setChecked(true);

        const MainWindow& again = restart();
        EXPECT_EQ(Find<FontSample>(again, c.styled)->fontSpec(), boldItalic);
        const FontSpec plain = Find<FontSample>(again, c.plain)->fontSpec();
        EXPECT_FALSE(plain.bold || plain.italic || plain.underline || plain.strikeOut);
        // Each fallback is the opposite of the expected value, so both keys must really be in the
        // file, including the underline key that stands for a style left off.
        EXPECT_TRUE(savedSettings().readBool("Parametry", c.boldKey, false));
        EXPECT_FALSE(savedSettings().readBool("Parametry", c.underlineKey, true));
    }
}

// Switching the option off removes the parameters already in the file instead of merely leaving
// them alone. The second start therefore shows the design width 200 and not the 300 stored
// earlier.
TEST_F(SettingsFileTest, ClosingWithTheOptionOffLeavesOnlyTheVersionKey) {
    writeSettings(WithParameters("Szerokosc=300\r\n"));
    MainWindow& window = start();
    ASSERT_TRUE(Find<QCheckBox>(window, "rememberParameters")->isChecked());
    Find<QCheckBox>(window, "rememberParameters")->setChecked(false);
    closeWindow();
    EXPECT_EQ(settingsBytes(), kOptionOn);

    const MainWindow& again = start();
    EXPECT_FALSE(Find<QCheckBox>(again, "rememberParameters")->isChecked());
    EXPECT_EQ(Find<Spinner>(again, "cellWidth")->value(), 200);
}

// Every key away from its design value, in the window and order a close writes them. Columns and
// rows disagree on purpose: an edit of a number box reported by loading would make one follow the
// other.
const char kEveryKey[] =
    "Szerokosc=310\r\nWysokosc=220\r\nKolumny=3\r\nRzedy=5\r\n"
    "Margines=12\r\nPowiekszanie=1\r\nDopInfo=1\r\nDopNazw=0\r\nDopWym=1\r\n"
    "DopRozm=1\r\nDopData=1\r\nDopAparat=0\r\nDopObiektyw=1\r\nDopEkspozycja=0\r\n"
    "DopTytul=1\r\nDopOcena=0\r\nSkracajNazwy=1\r\nFontName=Liberation Serif\r\nFontCharSet=0\r\n"
    "FontColor=255\r\nFontSize=11\r\nFontBold=1\r\nFontItalic=0\r\n"
    "FontUnderline=1\r\nFontStrikeOut=0\r\nWyrownanie=2\r\nTlo=16711680\r\n"
    "PlikTla=1\r\nPlikTlaSc=/srv/tla/płótno.jpg\r\nRozlozenie=3\r\n"
    "DodajTyt=1\r\nTytTresc=Wycieczka 2024\r\nTytPoz=1\r\nTytWyr=0\r\n"
    "TytFontName=Liberation Mono\r\nTytFontCharSet=204\r\n"
    "TytFontColor=65280\r\nTytFontSize=14\r\nTytFontBold=0\r\n"
    "TytFontItalic=1\r\nTytFontUnderline=0\r\nTytFontStrikeOut=1\r\n"
    "Orientacja=1\r\nProfilKolorow=0\r\nWygladzanie=1\r\nInneFormaty=1\r\n"
    "PlikiRaw=1\r\n"
    "Strony=0\r\nPapier=0\r\nPapierSzerokosc=210\r\nPapierWysokosc=297\r\n"
    "PapierPoziomo=0\r\nDpi=300\r\nMarginesStrony=10\r\nSzkicZeZdjeciami=1\r\n";

// Builds by hand what loading kEveryKey has to give. Fields not set here keep their
// SheetParameters defaults, so keys without a line below, such as Dpi=300, must hold the default;
// changing one in the text needs a matching line here.
SheetParameters EveryKeyParameters() {
    SheetParameters p;
    p.cellWidth = 310;
    p.cellHeight = 220;
    p.columns = 3;
    p.rows = 5;
    p.margin = 12;
    p.enlargeSmall = p.addCaptions = p.infoDimensions = p.infoSize = true;
    p.infoDate = p.infoLens = p.infoTitle = p.elideNames = true;
    p.infoName = false;
    // Colours are stored with red in the lowest byte: 255 is pure red, 65280 (0x00FF00) pure green
    // and 16711680 (0xFF0000) pure blue. After the size come bold, italic, underline and
    // strike-out, in the order of the keys.
    p.captionFont = {
        QStringLiteral("Liberation Serif"), 0, qRgb(255, 0, 0), 11, true, false, true, false};
    p.infoAlignment = TextAlignment::Right;
    p.backgroundColour = qRgb(0, 0, 255);
    p.useBackgroundFile = true;
    p.backgroundFile = "/srv/tla/płótno.jpg";
    p.backgroundLayout = BackgroundLayout::Stretched;
    p.addTitle = true;
    p.titleText = QStringLiteral("Wycieczka 2024");
    p.titlePosition = TitlePosition::Bottom;
    p.titleAlignment = TextAlignment::Left;
    p.titleFont = {
        QStringLiteral("Liberation Mono"), 204, qRgb(0, 255, 0), 14, false, true, false, true};
    p.photos.autoOrient = true;
    p.photos.smoothShrink = true;
    p.photos.allFormats = true;
    p.photosInSketch = true;
    p.photos.rawFiles = true;
    return p;
}

TEST_F(SettingsFileTest, EveryKeyReachesItsControlAndIsWrittenBackAsItWas) {
    const QByteArray file = WithParameters(kEveryKey);
    writeSettings(file);
    const MainWindow& window = start();
    EXPECT_EQ(window.sheetParameters(), EveryKeyParameters());
    EXPECT_EQ(Find<PathField>(window, "backgroundPicture")->text(),
              QString::fromUtf8("płótno.jpg"));
    closeWindow();
    // Compares whole files, so the order of the keys, the line ends and the spelling of each value
    // count as well. A key added to the save has to be added to kEveryKey at the same place.
    EXPECT_EQ(settingsBytes(), file);
}

// The title's bytes are not valid UTF-8: 0xBF, for one, can only continue a character there, never
// begin one. The third start reads nothing new in kind but proves that the rewritten file is taken
// as UTF-8 and not converted from the code page a second time.
TEST_F(SettingsFileTest, OldFileInTheCentralEuropeanCodePageIsReadAndRewrittenAsUtf8) {
    writeSettings(WithParameters("TytTresc=Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1\r\n"));
    const QString title = QString::fromUtf8("Zażółć gęślą jaźń");
    EXPECT_EQ(Find<EditBox>(start(), "titleText")->text(), title);
    closeWindow();
    EXPECT_TRUE(settingsBytes().contains("TytTresc=" + title.toUtf8() + "\r\n"));
    EXPECT_EQ(Find<EditBox>(start(), "titleText")->text(), title);
}

// A check box whose state changes during loading reports its edit, with the values loaded so far;
// nothing else loaded reports one. The edits seen here recompose the sketch, which rewrites the
// size label.
TEST_F(SettingsFileTest, OnlyCheckBoxesThatChangeReportAnEditWhileLoading) {
    // The label of a start without a file. It is the mark of a load that did not recompose the
    // sketch, even though the width in the controls is already 300 by then.
    const QString designLabel = Find<QLabel>(start(), "sheetSize")->text();
    SheetParameters widened;
    widened.cellWidth = 300;
    // DopNazw=1 repeats the design value, so the box does not change and reports nothing, while
    // DopNazw=0 flips it. The list, number, colour and font keys do change their controls and
    // still must stay silent.
    const struct {
        const char* keys;
        bool composes;
    } cases[] = {
        {"DopInfo=1\r\n", true},     {"DopNazw=0\r\n", true},  {"DopNazw=1\r\n", false},
        {"Wyrownanie=0\r\n", false}, {"Kolumny=3\r\n", false}, {"Tlo=255\r\n", false},
        {"FontSize=20\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        writeSettings(WithParameters(QByteArray("Szerokosc=300\r\n") + c.keys));
        const MainWindow& window = start();
        // Where an edit is reported, the label has to be the one for width 300, which shows that
        // the width was loaded before the check box.
        EXPECT_EQ(Find<QLabel>(window, "sheetSize")->text(),
                  c.composes ? SheetLabelFor(widened) : designLabel);
    }
}

// Being enabled depends on two things, the presence of photos and the group's master box. The
// start meets only the second for captions, so the controls come alive with the first photo; the
// title group shows that photos alone are not enough.
TEST_F(SettingsFileTest, CaptionGroupFollowsItsMasterLoadedFromTheFile) {
    writeSettings(WithParameters("DopInfo=1\r\n"));
    MainWindow& window = start();
    EXPECT_FALSE(Find<QCheckBox>(window, "captionName")->isEnabled())
        << "no photos yet: the start ends disabling it";
    show();
    const std::string path = QFile::encodeName(programFolder.filePath("a.jpg")).toStdString();
    WriteTestJpeg(path, MakePattern(40, 30));
    window.setPhotos({test::PhotoRecord(path, 40, 30)});
    EXPECT_TRUE(Find<QCheckBox>(window, "captionName")->isEnabled());
    EXPECT_TRUE(Find<QComboBox>(window, "captionAlignment")->isEnabled());
    EXPECT_FALSE(Find<EditBox>(window, "titleText")->isEnabled())
        << "the title group's master stayed off";
}

// Each value selects both how the test prepares the disk and which reason it expects. A new one
// needs a branch in ReasonFor and in the test's switch, a place in the instantiated list, and a
// decision in the count of files left at the end.
enum class Obstacle {
    FolderIsARegularFile, // where the settings folder should be
    PathIsAFolder,        // where the settings file should be
    NoRoomForTheNewFile,  // an older file is there
    ReadOnlyFile,         // an older file the user may not write (0444)
};

// The system's reason the report gives for each obstacle.
std::string ReasonFor(Obstacle obstacle) {
    // The texts come from the system's own error messages, so the comparison does not depend on
    // how a given C library words them.
    switch (obstacle) {
    case Obstacle::FolderIsARegularFile:
        return std::generic_category().message(ENOTDIR);
    case Obstacle::PathIsAFolder:
        return std::generic_category().message(EISDIR);
    case Obstacle::NoRoomForTheNewFile:
        return std::generic_category().message(EFBIG);
    case Obstacle::ReadOnlyFile:
        return std::generic_category().message(EACCES);
    }
    // Every enumerator returns above; this line serves only a value outside the enumeration.
    return {};
}

// One error report that names the settings file and the reason the save failed.
void ExpectOneFailedSaveReport(const std::vector<ScriptedDialogs::Message>& messages,
                               const std::string& settingsPath, const std::string& reason) {
    // Leaves the helper before messages[0] is read from an empty list. It ends only this helper,
    // not the test that called it.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages[0].title, "Morvel");
    EXPECT_EQ(messages[0].text.toStdString(),
              "Unable to write to " + settingsPath + ". " + reason + ".");
}

// Combines the two bases by hand because the fixture is already a test class; TestWithParam would
// bring in ::testing::Test a second time.
class UnwritableSettingsTest : public StartupFixture,
                               public ::testing::WithParamInterface<Obstacle> {};

TEST_P(UnwritableSettingsTest, FailedSaveIsReportedTheWindowClosesAndWhatWasThereStays) {
    QString keptPath;
    QByteArray keptBytes;
    switch (GetParam()) {
    case Obstacle::FolderIsARegularFile:
        // The file takes the very name of the settings folder, so no folder is created in this
        // case.
        keptPath = home.programFolder();
        keptBytes = "not a folder";
        break;
    case Obstacle::PathIsAFolder:
        ASSERT_TRUE(QDir().mkpath(home.settingsFilePath()));
        // The settings path itself becomes a folder. A file inside it shows afterwards that the
        // failed save did not clear the folder away to make room.
        keptPath = home.settingsFilePath() + "/inside";
        keptBytes = "kept";
        break;
    case Obstacle::NoRoomForTheNewFile:
        keptPath = home.settingsFilePath();
        keptBytes = WithParameters("Szerokosc=300\r\n");
        ASSERT_TRUE(QDir().mkpath(home.programFolder()));
        break;
    case Obstacle::ReadOnlyFile:
        keptPath = home.settingsFilePath();
        keptBytes = WithParameters("Szerokosc=300\r\n");
        ASSERT_TRUE(QDir().mkpath(home.programFolder()));
        break;
    }
    {
        // The scope closes the file, and so flushes it, before its mode is changed and the window
        // starts to read it.
        QFile kept(keptPath);
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        ASSERT_EQ(kept.write(keptBytes), keptBytes.size());
    }
    if (GetParam() == Obstacle::ReadOnlyFile) {
        // Also as the superuser, whom the bits do not stop: the file's own bits decide.
        ASSERT_EQ(chmod(QFile::encodeName(keptPath).constData(), 0444), 0);
    }

    MainWindow& window = start();
    // Also makes the save long enough for the size limit. The version section alone takes 24 bytes
    // and would fit into 64; with all the parameters the file is far larger.
    Find<QCheckBox>(window, "rememberParameters")->setChecked(true); // every key to write
    show();
    if (GetParam() == Obstacle::NoRoomForTheNewFile) {
        // The limit lives only around the close, so nothing the test does before or after is
        // subject to it.
        const test::FileSizeLimit limit(64);
        closeWindow();
    } else {
        closeWindow();
    }

    // The window has to close in spite of the failure, and the failure has to be told exactly
    // once.
    ExpectOneFailedSaveReport(takeMessages(), settingsPath(), ReasonFor(GetParam()));
    QFile kept(keptPath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), keptBytes);
    // Hidden files are counted too, so a leftover with a leading dot would show. One file is right
    // where an older settings file was there; with the other two obstacles there is no regular
    // file directly in the folder, hence 0.
    EXPECT_EQ(
        QDir(home.programFolder()).entryList(QDir::Files | QDir::Hidden).size(),
        GetParam() == Obstacle::NoRoomForTheNewFile || GetParam() == Obstacle::ReadOnlyFile ? 1 : 0)
        << "no temporary file is left behind";
}

INSTANTIATE_TEST_SUITE_P(Obstacles, UnwritableSettingsTest,
                         ::testing::Values(Obstacle::FolderIsARegularFile, Obstacle::PathIsAFolder,
                                           Obstacle::NoRoomForTheNewFile, Obstacle::ReadOnlyFile));

// Long work on the window's own helper that lasts until the test lets it go (at the latest when
// the object goes). onEnded runs where the window handles the work's end, on the GUI thread.
class HeldWork {
public:
    HeldWork(BusyWork& work, std::function<void()> onEnded) {
        // The work's function waits on a shared future because a std::function must be copyable,
        // which a plain std::future is not. The error handed to the second function is ignored:
        // only the moment of the end matters here.
        const bool started = work.start(
            [released = m_release.get_future().share()](WorkProgress&) { released.wait(); },
            [onEnded = std::move(onEnded)](std::exception_ptr) { onEnded(); });
        // An EXPECT, since the ASSERT macros return from the function and cannot be used in a
        // constructor.
        EXPECT_TRUE(started);
    }
    ~HeldWork() { release(); }
    HeldWork(const HeldWork&) = delete;
    HeldWork& operator=(const HeldWork&) = delete;

    void release() {
        // Setting a promise twice throws. The destructor calls release() again after the test has
        // done so, and an exception leaving a destructor would end the program; with the flag the
        // second call does nothing.
        std::call_once(m_releaseOnce, [this] { m_release.set_value(); });
    }

private:
    std::promise<void> m_release;
    std::once_flag m_releaseOnce;
};

// A close asked for while long work runs (twice, as an impatient user does) asks the work to stop
// and is kept: the window stays open until the work has ended and its end has been handled, then
// saves the settings and closes, reporting a failed save once.
TEST_F(SettingsFileTest, CloseAskedDuringLongWorkSavesAndClosesOnceTheWorkHasEnded) {
    const struct {
        const char* name;
        bool folderIsARegularFile;
    } cases[] = {{"writable settings folder", false}, {"settings folder is a regular file", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears whichever the previous case may have left: the first call removes a regular file
        // of that name, the second a real folder with its contents.
        QFile::remove(home.programFolder());
        QDir(home.programFolder()).removeRecursively();
        if (c.folderIsARegularFile) {
            QFile blocker(home.programFolder());
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        }
        MainWindow& window = start();
        // Away from the default, so the saved Wersja=0 proves that the state at the close was
        // written.
        Find<QCheckBox>(window, "checkForUpdates")->setChecked(false);
        show();
        // Declared outside the block because the callback writes to it through a reference, which
        // has to stay valid until the work's end is handled.
        bool openWhenTheWorkEnded = false;
        {
            HeldWork held(window.longWork(), [&] { openWhenTheWorkEnded = window.isVisible(); });
            // close() returns false when the window refuses the close event. The second call
            // checks that a repeated request neither closes the window nor leads to a second save
            // or report.
            EXPECT_FALSE(window.close());
            EXPECT_TRUE(window.longWork().cancelRequested()) << "the close stops the work";
            EXPECT_FALSE(window.close());
            EXPECT_TRUE(window.isVisible());
            EXPECT_FALSE(QFileInfo::exists(home.settingsFilePath()))
                << "nothing is saved while the work runs";
            EXPECT_TRUE(takeMessages().empty());
            held.release();
            // Waits with the event loop running, since the end of the work is handled on the GUI
            // thread; a plain sleep would keep it from ever being handled. The limit is ten
            // seconds.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window.isVisible(); }, 10000))
                << "the window did not close after the work";
        }
        // The window was still visible inside the work's end handler, so the kept close was
        // carried out after that handler and not before it.
        EXPECT_TRUE(openWhenTheWorkEnded);
        if (c.folderIsARegularFile) {
            ExpectOneFailedSaveReport(takeMessages(), settingsPath(),
                                      ReasonFor(Obstacle::FolderIsARegularFile));
        } else {
            EXPECT_EQ(settingsBytes(), "[Ustawienia]\r\nWersja=0\r\n");
        }
    }
}

} // namespace
} // namespace morvel::test
