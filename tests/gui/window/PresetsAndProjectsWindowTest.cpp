// Presets on the "Inne" tab and project files in the list's menu: what they put into the tabs
// and the list, what they ask, and what they say.
#include "PhotoListFixture.h"

#include "gui/parameters/ParameterPanel.h"
#include "settings/Presets.h"
#include "settings/ProjectFile.h"
#include "support/TestPhotos.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <filesystem>

namespace morvel::test {
namespace {

// These tests work the window as a user would: they trigger menu entries and actions, then compare
// the panel, the photo list and the files on disk with what is expected. Answers to dialogs are
// queued in the fixture's dialogs object before the action that asks for them, and the questions
// and messages raised are read back from the same object. The preset helpers start from a freshly
// opened menu, so a preset saved or deleted in one step shows in the next. Opening a project runs
// as long work, so its results are read only after waitForWork.
class PresetsAndProjectsTest : public PhotoListFixture {
protected:
    ParameterPanel& panel() const { return *control<ParameterPanel>("parameterTabs"); }
    std::string presetFolder() const {
        return PresetFolder(QFile::encodeName(window->settingsFolder()).toStdString());
    }

    // The preset menu as it opens: its entries' texts, a separator as "".
    QMenu& openPresetMenu() const {
        QMenu* menu = control<QPushButton>("presets")->menu();
        EXPECT_NE(menu, nullptr);
        // Emitted by hand, this runs whatever is connected to the menu's opening without putting
        // the menu on screen.
        emit menu->aboutToShow();
        return *menu;
    }
    QStringList entries(const QMenu& menu) const {
        QStringList texts;
        for (const QAction* action : menu.actions()) {
            texts << action->text();
        }
        return texts;
    }
    // The whole text must match, including the "…" at the end of an entry. A missing entry is
    // recorded as a failure, but the calling test goes on.
    void choose(QMenu& menu, const QString& text) const {
        for (QAction* action : menu.actions()) {
            if (action->text() == text) {
                action->trigger();
                // Leaves at once, since what the entry triggers may change the menu being walked.
                return;
            }
        }
        ADD_FAILURE() << "no menu entry " << text.toStdString();
    }
    void chooseToDelete(const QString& name) const {
        QMenu& menu = openPresetMenu();
        QMenu* remove = menu.findChild<QMenu*>("deletePresetMenu");
        ASSERT_NE(remove, nullptr);
        choose(*remove, name);
    }
    void trigger(const char* actionName) const {
        QAction* action = window->findChild<QAction*>(actionName);
        ASSERT_NE(action, nullptr) << actionName;
        action->trigger();
    }
};

TEST_F(PresetsAndProjectsTest, PresetMenuAppliesSavesAndDeletesPresets) {
    addPhotos(3);
    EXPECT_EQ(entries(openPresetMenu()),
              (QStringList{"Jak dotąd", "Zdjęcia do druku", "", "Zapisz bieżące jako zestaw…",
                           "Usuń zestaw"}));

    // A preset with pages brings its page's grid, beyond the three photos.
    choose(openPresetMenu(), "Zdjęcia do druku");
    // A copy, kept as the reference for the saved preset after the panel has moved on to other
    // values.
    const SheetParameters print = panel().parameters();
    EXPECT_EQ(print.pages, ForPrintPreset().pages);
    EXPECT_EQ(print.photos, ForPrintPreset().photos);
    EXPECT_EQ(print.backgroundColour, kWhite);
    EXPECT_EQ(print.captionFont, ForPrintPreset().captionFont);
    // 4 x 5 gives 20 cells for three photos, so this grid can't have come from the list.
    EXPECT_EQ(print.columns, 4);
    EXPECT_EQ(print.rows, 5);

    // The spaces around the name must be trimmed: the preset is loaded below as "Dla klienta".
    dialogs->textAnswers.push_back(QStringLiteral(" Dla klienta "));
    choose(openPresetMenu(), "Zapisz bieżące jako zestaw…");
    EXPECT_EQ(LoadPreset("Dla klienta", presetFolder()), print);

    // One without pages leaves the grid to the photo list.
    choose(openPresetMenu(), "Jak dotąd");
    SheetParameters asBefore;
    // Three photos need three rows; everything else must equal a default SheetParameters.
    asBefore.rows = 3;
    EXPECT_EQ(panel().parameters(), asBefore);

    choose(openPresetMenu(), "Dla klienta");
    EXPECT_EQ(panel().parameters(), print);

    // Saving over a preset asks first; "Nie" keeps it.
    choose(openPresetMenu(), "Jak dotąd");
    // The panel now holds values other than those saved, so an overwrite despite the "no" would
    // make the loaded preset differ from print.
    dialogs->textAnswers.push_back(QStringLiteral("Dla klienta"));
    dialogs->questionAnswers.push_back(false);
    choose(openPresetMenu(), "Zapisz bieżące jako zestaw…");
    // Exactly one question: the first save, under a name not yet taken, must not have asked.
    ASSERT_EQ(dialogs->questions.size(), 1u);
    EXPECT_EQ(dialogs->questions[0].text, "Zestaw „Dla klienta” już istnieje. Zastąpić go?");
    EXPECT_EQ(LoadPreset("Dla klienta", presetFolder()), print);

    dialogs->questionAnswers.push_back(true);
    chooseToDelete("Dla klienta");
    EXPECT_EQ(dialogs->questions.back().text, "Usunąć zestaw „Dla klienta”?");
    EXPECT_EQ(UserPresetNames(presetFolder()), std::vector<std::string>{});
    // With the last user preset gone, the submenu is still there but disabled.
    EXPECT_FALSE(openPresetMenu().findChild<QMenu*>("deletePresetMenu")->isEnabled());
}

TEST_F(PresetsAndProjectsTest, ANameThatCannotBeAPresetIsExplained) {
    // A path separator, a leading dot, and the name of a preset the menu already offers by itself.
    for (const char* name : {"a/b", ".ukryty", "Jak dotąd"}) {
        dialogs->textAnswers.push_back(QString::fromUtf8(name));
        choose(openPresetMenu(), "Zapisz bieżące jako zestaw…");
        ASSERT_FALSE(dialogs->messages.empty()) << name;
        // Messages pile up over the passes, so the last one is checked for the name just tried.
        EXPECT_TRUE(dialogs->messages.back().text.startsWith(
            QStringLiteral("Nazwa „%1” nie może nazwać zestawu").arg(QString::fromUtf8(name))));
    }
    EXPECT_EQ(UserPresetNames(presetFolder()), std::vector<std::string>{});
    dialogs->messages.clear();
}

// A project saved from the window opens with the same list and tabs; photos gone since are
// counted, the others open.
TEST_F(PresetsAndProjectsTest, ProjectKeepsTheListAndTheParametersTogether) {
    const std::vector<std::string> photos{writePhoto("a.jpg"), writePhoto("b.bmp"),
                                          writePhoto("c.jpg", {90, 120})};
    // Neither the order of writing nor that of the names, so a project that sorted its photos
    // would be noticed.
    addFiles({photos[2], photos[0], photos[1]});
    SheetParameters set;
    set.columns = 2;
    set.rows = 2;
    set.cellWidth = 150;
    set.addCaptions = true;
    set.infoSize = true;
    set.backgroundColour = qRgb(10, 20, 30);
    set.addTitle = true;
    set.titleText = QStringLiteral("Sesja");
    set.photos.autoOrient = true;
    panel().applyParameters(set, true);
    // The panel has to take the values unchanged, or the comparison after reopening would prove
    // nothing.
    ASSERT_EQ(panel().parameters(), set);
    const std::vector<std::string> listed = paths();

    // The name is given without an extension; the file is expected as sesja.morvel.
    dialogs->saveAnswers.push_back(OnScreen(bytesOf("sesja")));
    trigger("saveProjectAction");
    const std::string project = bytesOf("sesja.morvel");
    ASSERT_TRUE(std::filesystem::exists(project));

    // Both the tabs and the list are emptied first, otherwise an open that did nothing would pass.
    panel().applyParameters(SheetParameters{}, false);
    window->setPhotos({});
    dialogs->openAnswers.push_back({OnScreen(project)});
    trigger("openProjectAction");
    waitForWork();
    EXPECT_EQ(paths(), listed);
    EXPECT_EQ(panel().parameters(), set);
    EXPECT_TRUE(dialogs->messages.empty());

    // This is a.jpg, second in the list. The project still names it, so the reopened list is
    // c.jpg, b.bmp and the message counts 1 of 3.
    std::filesystem::remove(photos[0]);
    dialogs->openAnswers.push_back({OnScreen(project)});
    trigger("openProjectAction");
    waitForWork();
    EXPECT_EQ(paths(), (std::vector<std::string>{photos[2], photos[1]}));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text,
              "Nie znaleziono lub nie można odczytać 1 z 3 zdjęć projektu; otwarto pozostałe.");
    dialogs->messages.clear();
}

TEST_F(PresetsAndProjectsTest, DamagedProjectChangesNothingAndAnEmptyListMakesNone) {
    trigger("saveProjectAction");
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, "Brak zdjęć na liście.");

    addFiles({writePhoto("a.jpg")});
    WriteBytes(bytesOf("zly.morvel"), "[Parametry]\nKolumny=1\nDopInfo=tak\n");
    dialogs->openAnswers.push_back({OnScreen(bytesOf("zly.morvel"))});
    trigger("openProjectAction");
    waitForWork();
    // The first message is still the one about the empty list, so the damaged project adds just
    // one.
    ASSERT_EQ(dialogs->messages.size(), 2u);
    EXPECT_TRUE(dialogs->messages[1].text.contains(
        "Line 3: invalid value \"tak\" for DopInfo: not a number"))
        << dialogs->messages[1].text.toStdString();
    EXPECT_EQ(names(), std::vector<std::string>{"a.jpg"});
    dialogs->messages.clear();
}

} // namespace
} // namespace morvel::test
