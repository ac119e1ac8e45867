// The settings file through the real main window: what a start reads into the controls and what
// a close writes back.
#include "StartupFixture.h"

#include "index/CellLayout.h"
#include "index/Composer.h"
#include "photolist/PhotoEntry.h"
#include "gui/widgets/EditBox.h"
#include "gui/widgets/FontSample.h"
#include "gui/widgets/PathField.h"
#include "gui/widgets/PreviewArea.h"
#include "gui/widgets/Spinner.h"
#include "support/FileSizeLimit.h"
#include "support/TestPhotos.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace morvel::test {
namespace {

using SettingsFileTest = StartupFixture;

// Also serves as the expected file after a close that does not remember the parameters, so its
// order and line ends have to match what the program writes.
const QByteArray kOptionOn = "[Ustawienia]\r\nWersja=1\r\n";

// A file that remembers the parameters, holding the given keys (CR LF lines).
QByteArray WithParameters(const QByteArray& keys) {
    return kOptionOn + "[Parametry]\r\n" + keys;
}

// Takes the size from the layout code, so the tests need no sheet dimensions of their own.
QString SheetLabelFor(const IndexParameters& parameters) {
    const SheetLayout layout = ComputeSheetLayout(parameters, 0);
    return SheetSizeLabel(QSize(layout.sheetWidth, layout.sheetHeight));
}

TEST_F(SettingsFileTest, WithoutAFileTheVersionCheckIsOnAndTheDesignValuesStay) {
    const TForm1& form = start();
    EXPECT_TRUE(form.CheckBox8->isChecked());
    EXPECT_FALSE(form.CheckBox9->isChecked());
    EXPECT_EQ(form.readIndexParameters(), IndexParameters{});
    EXPECT_EQ(form.Edit1->text(), "200");
    EXPECT_EQ(form.Edit2->text(), "200");
    EXPECT_EQ(form.Edit3->text(), "1");
    EXPECT_EQ(form.Edit4->text(), "1");
    EXPECT_EQ(form.Edit5->text(), "10");
    EXPECT_EQ(form.SettingsFolder, home.programFolder() + "/");
    EXPECT_TRUE(QFileInfo(home.programFolder()).isDir()) << "the settings folder is created";
}

// The only line under the header is a comment, so there is no key to read. The option to remember
// parameters therefore stays off, the width keeps its 200, and the close writes neither the header
// nor the comment back.
TEST_F(SettingsFileTest, ParametersHeaderWithoutKeysLoadsNothingAndIsDroppedAtClose) {
    writeSettings(kOptionOn + "[Parametry]\r\n; Szerokosc=300\r\n");
    const TForm1& form = start();
    EXPECT_FALSE(form.CheckBox9->isChecked());
    EXPECT_EQ(form.Edit1->value(), 200);
    closeWindow();
    EXPECT_EQ(settingsBytes(), kOptionOn);
}

// The value is read as an integer, with 0x or $ for hexadecimal and blanks around it ignored. Zero
// turns the check off and any other number, even -1, turns it on; a text that is no number, or an
// empty one, falls back to the default, which is on.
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
        // Each case must see only the calls of its own start.
        clearUpdateCalls();
        writeSettings(QByteArray("[Ustawienia]\r\nWersja=") + c.stored + "\r\n");
        const TForm1& form = start();
        EXPECT_EQ(form.CheckBox8->isChecked(), c.checks);
        EXPECT_EQ(updateCalls(), c.checks ? "morvel|1.1.0|Morvel|1\n" : "");
    }
}

// The low 16 bits are read as a signed number and then held between 1 and 10000. 65736 - 65536
// leaves 200; 65536 leaves 0, which is raised to 1; 40000 turns into -25536 and also ends at 1;
// 20000 is cut to 10000. Text that is no whole number, such as 3e2, keeps the design value of 200.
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
        const TForm1& form = start();
        EXPECT_EQ(form.Edit1->value(), c.shown);
    }
}

// 300 - 256 = 44 and 494 - 256 = 238. The reduced number is also what the close writes, so the 300
// does not survive.
TEST_F(SettingsFileTest, CharacterSetsKeepTheirLow8Bits) {
    writeSettings(WithParameters("FontCharSet=300\r\nTytFontCharSet=494\r\n"));
    const TForm1& form = start();
    EXPECT_EQ(form.Label7->fontSpec().charset, 44);
    EXPECT_EQ(form.Label12->fontSpec().charset, 238);
    closeWindow();
    // The default of -1 can't be a stored character set, so a missing key would fail here.
    EXPECT_EQ(savedSettings().readInteger("Parametry", "FontCharSet", -1), 44);
}

// Index 7 is past the end of its list and -1 is before the start, so both leave nothing selected,
// while 4 and 2 are real entries and are kept. Composing must then cope with an alignment and a
// title position of -1.
TEST_F(SettingsFileTest, ListIndexOutsideTheListSelectsNothingAndSheetsStillCompose) {
    writeSettings(WithParameters("DopInfo=1\r\nWyrownanie=7\r\nRozlozenie=4\r\nDodajTyt=1\r\n"
                                 "TytTresc=Wakacje\r\nTytPoz=-1\r\nTytWyr=2\r\n"));
    TForm1& form = start();
    EXPECT_EQ(form.ComboBox2->currentIndex(), -1);
    EXPECT_EQ(form.ComboBox1->currentIndex(), 4);
    EXPECT_EQ(form.ComboBox4->currentIndex(), -1);
    EXPECT_EQ(form.ComboBox3->currentIndex(), 2);

    show();
    std::vector<std::string> photos;
    for (int i = 0; i < 2; ++i) {
        const std::string path =
            QFile::encodeName(programFolder.filePath(QStringLiteral("photo%1.jpg").arg(i)))
                .toStdString();
        // The third argument differs for each photo, so the two files are not made from the same
        // pattern call.
        WriteTestJpeg(path, MakePattern(120, 90, i + 1));
        photos.push_back(MakePhotoEntry(path, 120, 90));
    }
    form.setPhotoEntries(photos);
    QTest::mouseClick(form.BitBtn2, Qt::LeftButton); // the full preview
    ASSERT_FALSE(form.Image1->picture().isNull());
    // The label and the picture must agree, so the sheet was really composed and not left over
    // from the sketch.
    EXPECT_EQ(form.Label6->text(), SheetSizeLabel(form.Image1->picture().size()));

    closeWindow();
    // The out-of-range 7 comes back as -1, the empty selection. The default of 0 would expose a
    // missing key.
    EXPECT_EQ(savedSettings().readInteger("Parametry", "Wyrownanie", 0), -1);
    EXPECT_EQ(savedSettings().readInteger("Parametry", "TytPoz", 0), -1);
}

// The picture need not exist: loading only keeps its path. The field shows the last part and the
// tool tip all of it.
TEST_F(SettingsFileTest, BackgroundPathShowsItsNameAndIsWrittenBackWhole) {
    const QString path = QString::fromUtf8("/home/ala/Zdjęcia/tło.jpg");
    writeSettings(WithParameters("PlikTla=1\r\nPlikTlaSc=" + path.toUtf8() + "\r\n"));
    start();
    EXPECT_TRUE(window->CheckBox5->isChecked());
    EXPECT_EQ(window->Edit7->text(), QString::fromUtf8("tło.jpg"));
    EXPECT_EQ(window->Edit7->toolTip(), path);

    closeWindow();
    EXPECT_EQ(savedSettings().readString("Parametry", "PlikTlaSc", ""), path.toStdString());
    // A second start proves that the path, with its non-ASCII letters, reads back as the same
    // bytes.
    const TForm1& again = start();
    EXPECT_EQ(again.Edit7->path(), path.toStdString());
}

TEST_F(SettingsFileTest, FontStylesComeBackAfterARestart) {
    // Pointers to members let one loop style either sample and check that the other one stays
    // plain, so mixed-up caption and title keys would be noticed.
    const struct {
        FontSample* TForm1::*styled;
        FontSample* TForm1::*plain;
        const char* boldKey;
        const char* underlineKey;
    } cases[] = {
        {&TForm1::Label12, &TForm1::Label7, "TytFontBold", "TytFontUnderline"},
        {&TForm1::Label7, &TForm1::Label12, "FontBold", "FontUnderline"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boldKey);
        // Without this the second case would start from the styles saved by the first.
        QFile::remove(home.settingsFilePath());
        TForm1& form = start();
        FontSpec boldItalic = (form.*c.styled)->fontSpec();
        boldItalic.bold = boldItalic.italic = true;
        (form.*c.styled)->setFontSpec(boldItalic);
        // The fonts are written only when the parameters are to be remembered.
        form.CheckBox9->setChecked(true);

        const TForm1& again = restart();
        EXPECT_EQ((again.*c.styled)->fontSpec(), boldItalic);
        const FontSpec plain = (again.*c.plain)->fontSpec();
        EXPECT_FALSE(plain.bold || plain.italic || plain.underline || plain.strikeOut);
        // The defaults here are the opposite of the expected values, so a key that was never
        // written fails the check as well.
        EXPECT_TRUE(savedSettings().readBool("Parametry", c.boldKey, false));
        EXPECT_FALSE(savedSettings().readBool("Parametry", c.underlineKey, true));
    }
}

// Switching the option off removes the whole parameter section, including the width of 300 that
// had been loaded from it. The next start then finds nothing to load and shows 200 again.
TEST_F(SettingsFileTest, ClosingWithTheOptionOffLeavesOnlyTheVersionKey) {
    writeSettings(WithParameters("Szerokosc=300\r\n"));
    TForm1& form = start();
    ASSERT_TRUE(form.CheckBox9->isChecked());
    form.CheckBox9->setChecked(false);
    closeWindow();
    EXPECT_EQ(settingsBytes(), kOptionOn);

    const TForm1& again = start();
    EXPECT_FALSE(again.CheckBox9->isChecked());
    EXPECT_EQ(again.Edit1->value(), 200);
}

// Every key away from its design value, in the form and order a close writes them. Columns and
// rows disagree on purpose: a spinner handler run by loading would make one follow the other.
const char kEveryKey[] = "Szerokosc=310\r\nWysokosc=220\r\nKolumny=3\r\nRzedy=5\r\n"
                         "Margines=12\r\nPowiekszanie=1\r\nDopInfo=1\r\nDopNazw=0\r\nDopWym=1\r\n"
                         "DopRozm=1\r\nFontName=Liberation Serif\r\nFontCharSet=0\r\n"
                         "FontColor=255\r\nFontSize=11\r\nFontBold=1\r\nFontItalic=0\r\n"
                         "FontUnderline=1\r\nFontStrikeOut=0\r\nWyrownanie=2\r\nTlo=16711680\r\n"
                         "PlikTla=1\r\nPlikTlaSc=/srv/tla/płótno.jpg\r\nRozlozenie=3\r\n"
                         "DodajTyt=1\r\nTytTresc=Wycieczka 2024\r\nTytPoz=1\r\nTytWyr=0\r\n"
                         "TytFontName=Liberation Mono\r\nTytFontCharSet=204\r\n"
                         "TytFontColor=65280\r\nTytFontSize=14\r\nTytFontBold=0\r\n"
                         "TytFontItalic=1\r\nTytFontUnderline=0\r\nTytFontStrikeOut=1\r\n";

// The values of kEveryKey as parameters, written out by hand so that an error in reading cannot
// hide; the two have to be changed together.
IndexParameters EveryKeyParameters() {
    IndexParameters p;
    p.cellWidth = 310;
    p.cellHeight = 220;
    p.columns = 3;
    p.rows = 5;
    p.margin = 12;
    p.enlargeSmall = p.addInfo = p.infoDimensions = p.infoSize = true;
    p.infoName = false;
    // In field order: name, character set, colour, size, bold, italic, underline, strike-out.
    // Stored colours keep red in the lowest byte, so FontColor=255 is pure red.
    p.infoFont = {
        QStringLiteral("Liberation Serif"), 0, qRgb(255, 0, 0), 11, true, false, true, false};
    // List entries are stored by position: here 2 is Right, and further down 3 is Stretched, 1 is
    // Bottom and 0 is Left.
    p.infoAlignment = TextAlignment::Right;
    // 16711680 is 0xFF0000, and with blue in the highest byte that is pure blue.
    p.backgroundColor = qRgb(0, 0, 255);
    p.useBackgroundFile = true;
    p.backgroundFile = "/srv/tla/płótno.jpg";
    p.backgroundLayout = BackgroundLayout::Stretched;
    p.addTitle = true;
    p.titleText = QStringLiteral("Wycieczka 2024");
    p.titlePosition = TitlePosition::Bottom;
    p.titleAlignment = TextAlignment::Left;
    p.titleFont = {
        QStringLiteral("Liberation Mono"), 204, qRgb(0, 255, 0), 14, false, true, false, true};
    return p;
}

TEST_F(SettingsFileTest, EveryKeyReachesItsControlAndIsWrittenBackAsItWas) {
    const QByteArray file = WithParameters(kEveryKey);
    writeSettings(file);
    const TForm1& form = start();
    EXPECT_EQ(form.readIndexParameters(), EveryKeyParameters());
    EXPECT_EQ(form.Edit7->text(), QString::fromUtf8("płótno.jpg"));
    closeWindow();
    // Compares bytes, so the order of the keys, the number format and the line ends all count.
    EXPECT_EQ(settingsBytes(), file);
}

TEST_F(SettingsFileTest, OldFileInTheCentralEuropeanCodePageIsReadAndRewrittenAsUtf8) {
    // Windows-1250 bytes, which do not form valid UTF-8: 0xBF, for instance, cannot follow a plain
    // letter there. In this code page it is ż.
    writeSettings(WithParameters("TytTresc=Za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1\r\n"));
    const QString title = QString::fromUtf8("Zażółć gęślą jaźń");
    EXPECT_EQ(start().Edit8->text(), title);
    closeWindow();
    EXPECT_TRUE(settingsBytes().contains("TytTresc=" + title.toUtf8() + "\r\n"));
    // This start reads the rewritten file, so the title has to survive as UTF-8 too.
    EXPECT_EQ(start().Edit8->text(), title);
}

// A check box whose state changes during loading runs its handler, with the values loaded so far;
// nothing else loaded runs one. The handlers seen here recompose the sketch, which rewrites the
// size label.
TEST_F(SettingsFileTest, OnlyCheckBoxesThatChangeRunTheirHandlersWhileLoading) {
    // The label of a start without a file, for the cases where no handler may run.
    const QString designLabel = start().Label6->text();
    IndexParameters widened;
    // Only the width differs, because it is the first key in each file and already loaded when the
    // check box changes. The design value of DopInfo is 0 and that of DopNazw is 1, so DopInfo=1
    // and DopNazw=0 change a box and recompose at a width of 300, whereas DopNazw=1 changes
    // nothing and the old label stays.
    widened.cellWidth = 300;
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
        const TForm1& form = start();
        EXPECT_EQ(form.Label6->text(), c.composes ? SheetLabelFor(widened) : designLabel);
    }
}

// A group needs both photos in the list and its master ticked. The loaded master alone is not
// enough; once a photo arrives the caption controls wake up, and the title box stays disabled.
TEST_F(SettingsFileTest, CaptionGroupFollowsItsMasterLoadedFromTheFile) {
    writeSettings(WithParameters("DopInfo=1\r\n"));
    TForm1& form = start();
    EXPECT_FALSE(form.CheckBox2->isEnabled()) << "no photos yet: the start ends disabling it";
    show();
    const std::string path = QFile::encodeName(programFolder.filePath("a.jpg")).toStdString();
    WriteTestJpeg(path, MakePattern(40, 30));
    form.setPhotoEntries({MakePhotoEntry(path, 40, 30)});
    EXPECT_TRUE(form.CheckBox2->isEnabled());
    EXPECT_TRUE(form.ComboBox2->isEnabled());
    EXPECT_FALSE(form.Edit8->isEnabled()) << "the title group's master stayed off";
}

enum class Obstacle {
    FolderIsARegularFile, // where the settings folder should be
    PathIsAFolder,        // where the settings file should be
    NoRoomForTheNewFile,  // an older file is there
};

class UnwritableSettingsTest : public StartupFixture,
                               public ::testing::WithParamInterface<Obstacle> {};

// A failed save must not keep the window open, and must not cost the user what was on the disk.
// Each obstacle leaves a file with known bytes, which is read again after the close.
TEST_P(UnwritableSettingsTest, FailedSaveIsReportedTheWindowClosesAndWhatWasThereStays) {
    QString keptPath;
    QByteArray keptBytes;
    switch (GetParam()) {
    case Obstacle::FolderIsARegularFile:
        // A regular file takes the folder's place, so neither the folder nor anything in it can be
        // created.
        keptPath = home.programFolder();
        keptBytes = "not a folder";
        break;
    case Obstacle::PathIsAFolder:
        // mkpath creates a folder under the settings file's own name; the file inside it would
        // reveal a save that cleared the folder away.
        ASSERT_TRUE(QDir().mkpath(home.settingsFilePath()));
        keptPath = home.settingsFilePath() + "/inside";
        keptBytes = "kept";
        break;
    case Obstacle::NoRoomForTheNewFile:
        keptPath = home.settingsFilePath();
        keptBytes = WithParameters("Szerokosc=300\r\n");
        ASSERT_TRUE(QDir().mkpath(home.programFolder()));
        break;
    }
    {
        // The block closes the file, so the bytes are on the disk before the program starts.
        QFile kept(keptPath);
        ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
        ASSERT_EQ(kept.write(keptBytes), keptBytes.size());
    }

    TForm1& form = start();
    form.CheckBox9->setChecked(true); // every key to write
    show();
    if (GetParam() == Obstacle::NoRoomForTheNewFile) {
        // Lives only for the close. The full set of keys is longer than 64 bytes, so writing the
        // new file breaks off part way, and the older one must still be whole afterwards.
        const test::FileSizeLimit limit(64);
        closeWindow();
    } else {
        closeWindow();
    }

    const auto messages = takeMessages();
    // Exactly one message: the failure is neither passed over nor reported twice. Taking the
    // messages also lets the test look at them after the window has closed.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages[0].title, "Morvel");
    EXPECT_EQ(messages[0].text,
              "Unable to write to " + QString::fromStdString(settingsPath()) + ".");
    QFile kept(keptPath);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), keptBytes);
    // Only the third obstacle has a file in the settings folder, the older one. In the first case
    // there is no folder to list, and in the second its sole entry is a folder, which QDir::Files
    // leaves out.
    EXPECT_EQ(QDir(home.programFolder()).entryList(QDir::Files | QDir::Hidden).size(),
              GetParam() == Obstacle::NoRoomForTheNewFile ? 1 : 0)
        << "no temporary file is left behind";
}

INSTANTIATE_TEST_SUITE_P(Obstacles, UnwritableSettingsTest,
                         ::testing::Values(Obstacle::FolderIsARegularFile, Obstacle::PathIsAFolder,
                                           Obstacle::NoRoomForTheNewFile));

} // namespace
} // namespace morvel::test
