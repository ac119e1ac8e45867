// The start-up sequence through the real main window: the version check with stand-in update
// libraries, and the state the window starts in.
#include "StartupFixture.h"

#include "gui/photos/PhotoIntake.h"
#include "gui/widgets/EditBox.h"
#include "gui/widgets/Spinner.h"

#include <QCheckBox>
#include <QPushButton>

namespace morvel::test {
namespace {

using StartupTest = StartupFixture;

// A width of 300 with the version check switched on. The same bytes serve as the input and as the
// expected file after an end without writing.
const QByteArray kRememberedWidth = "[Ustawienia]\r\nWersja=1\r\n[Parametry]\r\nSzerokosc=300\r\n";
const QByteArray kOneCall = "morvel|1.1.0|Morvel|1\n";

// Only the low 8 bits of the library's verdict count. When it says to end, the start-up stops
// after the check: the window takes no drops, and the program ends without writing.
TEST_F(StartupTest, UpdateVerdictEndsTheProgramOnlyWhenItsLowByteIsSet) {
    // 256 is 0x100, whose low byte is 0, so the start goes on; 257 is 0x101 and leaves 1; -1 has
    // all its low bits set and ends the program.
    const struct {
        int verdict;
        bool ends;
    } cases[] = {{0, false}, {1, true}, {256, false}, {257, true}, {-1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.verdict);
        clearUpdateCalls();
        writeSettings(kRememberedWidth);
        setUpdateVerdict(c.verdict);
        const MainWindow& window = start();
        EXPECT_EQ(updateCalls(), kOneCall);
        EXPECT_EQ(window.endRequested(), c.ends);
        EXPECT_EQ(window.acceptDrops(), !c.ends);
        EXPECT_EQ(Find<Spinner>(window, "cellWidth")->value(), 300)
            << "the settings are loaded before the check";
        // The window is destroyed without being closed, so nothing is saved. The bytes on disk
        // must then still be those written at the top of the loop.
        endProgram();
        EXPECT_EQ(settingsBytes(), kRememberedWidth);
    }
}

TEST_F(StartupTest, MissingUpdateLibraryIsReportedAndTheStartGoesOn) {
    placeUpdateLibrary(UpdateLibrary::Missing);
    const MainWindow& window = start();
    // Taking the messages also empties the dialogs' list; left there, the warning would fail the
    // test in TearDown.
    const auto messages = takeMessages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].icon, MessageIcon::Warning);
    EXPECT_EQ(messages[0].title, QString::fromUtf8("Ostrzeżenie"));
    EXPECT_EQ(messages[0].text, "Nie znaleziono wymaganej biblioteki 'update.so'");
    EXPECT_FALSE(window.endRequested());
    EXPECT_TRUE(window.acceptDrops());
}

// The silence is checked by the fixture: TearDown ends the program and fails on any message left
// in the dialogs.
TEST_F(StartupTest, UpdateLibraryWithoutItsEntryIsPassedOverInSilence) {
    placeUpdateLibrary(UpdateLibrary::WithoutEntry);
    const MainWindow& window = start();
    EXPECT_FALSE(window.endRequested());
    EXPECT_TRUE(window.acceptDrops());
}

// The first pass has a library that would end the program if asked, the second has none and would
// bring up the warning. An unasked library leaves the log empty, and a warning would be caught by
// the next start or by TearDown.
TEST_F(StartupTest, WithTheOptionOffTheLibraryIsNotLookedFor) {
    for (const UpdateLibrary library : {UpdateLibrary::AnsweringGoOn, UpdateLibrary::Missing}) {
        placeUpdateLibrary(library);
        setUpdateVerdict(1);
        writeSettings("[Ustawienia]\r\nWersja=0\r\n");
        const MainWindow& window = start();
        EXPECT_EQ(updateCalls(), "");
        EXPECT_FALSE(window.endRequested());
        EXPECT_TRUE(window.acceptDrops());
    }
}

// The controls that need photos are disabled at the end of the start, even when the settings
// ticked a master switch on the way.
TEST_F(StartupTest, WindowStartsWithAnEmptyListAndItsPhotoControlsDisabled) {
    // DopInfo and DodajTyt are the switches ticked here; the check on the disabled controls below
    // has to hold in spite of them.
    writeSettings("[Ustawienia]\r\nWersja=1\r\n[Parametry]\r\nDopInfo=1\r\nDodajTyt=1\r\n");
    const MainWindow& window = start();
    EXPECT_TRUE(window.photoList().empty());
    EXPECT_TRUE(window.intake().lastFolder().isEmpty());
    const QWidget* const needingPhotos[] = {Find<QPushButton>(window, "showRealPreview"),
                                            Find<QPushButton>(window, "saveSheet"),
                                            Find<Spinner>(window, "cellWidth"),
                                            Find<QCheckBox>(window, "addCaptions"),
                                            Find<QCheckBox>(window, "captionName"),
                                            Find<QCheckBox>(window, "addTitle"),
                                            Find<EditBox>(window, "titleText")};
    for (const QWidget* control : needingPhotos) {
        EXPECT_FALSE(control->isEnabled()) << control->metaObject()->className();
    }
    // These two do not depend on photos, which shows that the window has not simply disabled
    // everything.
    EXPECT_TRUE(Find<QCheckBox>(window, "checkForUpdates")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>(window, "rememberParameters")->isEnabled());
}

TEST_F(StartupTest, SecondStartReadsWhatTheFirstWroteAtItsClose) {
    MainWindow& window = start();
    Find<QCheckBox>(window, "rememberParameters")->setChecked(true);
    Find<QCheckBox>(window, "checkForUpdates")->setChecked(false);
    Find<Spinner>(window, "cellWidth")->setValue(321);
    // restart() closes the first window, which saves, and then destroys it, so the reference named
    // window must not be used from here on.
    const MainWindow& again = restart();
    EXPECT_TRUE(Find<QCheckBox>(again, "rememberParameters")->isChecked());
    EXPECT_FALSE(Find<QCheckBox>(again, "checkForUpdates")->isChecked());
    EXPECT_EQ(Find<Spinner>(again, "cellWidth")->value(), 321);
    // The log is not cleared between the starts. The second start reads the option as off and adds
    // no line, so the one line is from the first.
    EXPECT_EQ(updateCalls(), kOneCall) << "only the first start asked the library";
}

} // namespace
} // namespace morvel::test
