// Presets and project files given to the real morvel-sheet executable: what each layer of the
// parameters wins over, and a project's photos, grid and damage.
#include "cli/SheetCommandRun.h"
#include "settings/Presets.h"
#include "settings/ProjectFile.h"
#include "support/TestPhotos.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace morvel {
namespace {

using test::CommandResult;

// Runs the real morvel-sheet in a fresh temporary folder and checks its exit status, its error
// text and the sheets it saves. Each test first writes its presets, settings or projects, either
// through the program's own writers or as raw bytes. It then calls run(), which makes the folder
// both the working directory and the home of the configuration, so bare file names resolve there
// and presets saved by the test are found. The saved sheets are loaded back with sheet() and
// judged by size and corner pixel, or compared byte for byte.
class PresetAndProjectCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        test::WriteTestJpeg(path("a.jpg"), test::MakePattern(120, 90, 1));
        test::WriteTestBmp(path("b.bmp"), test::MakePattern(60, 80, 2));
    }

    std::string path(const std::string& name) const {
        return (m_dir.path() + "/").toStdString() + name;
    }
    // The user's presets, in the configuration folder the runs are given.
    std::string presets() const { return PresetFolder(path("config/Morvel/")); }

    // Only XDG_CONFIG_HOME is replaced in a copy of the caller's environment. It has to stay the
    // parent of the folder presets() names, or the command would not find what a test saved there.
    CommandResult run(const QStringList& arguments) const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", m_dir.path() + "/config");
        return test::RunSheetCommand(m_dir.path(), arguments, environment);
    }

    // A missing or unreadable file gives a null image of size 0 x 0, so a sheet that was not
    // written shows up as a wrong size.
    QImage sheet(const std::string& name) const {
        return QImage(QString::fromStdString(path(name)));
    }

    QTemporaryDir m_dir;
};

// Each layer wins over the one before it: preset, settings file, --set, the flags.
TEST_F(PresetAndProjectCommand, PresetComesFirstAndEveryOtherSourceWinsOverIt) {
    // Two keys are set so that they can be told apart later: the colour is overridden by the other
    // layers, the width is not.
    SheetParameters red;
    red.backgroundColour = qRgb(255, 0, 0);
    red.cellWidth = 150;
    SavePreset(presets(), "Czerwony", red);
    // 65280 is 0x00FF00, green whichever end of the number holds red. The file has no width, so a
    // run using it shows that the layers merge key by key.
    test::WriteBytes(path("green.ini"), "[Parametry]\r\nTlo=65280\r\n");
    struct Case {
        const char* meaning;
        QStringList options;
        QRgb background;
    };
    const std::vector<Case> cases{
        {"no preset", {}, qRgb(0, 0, 0)},
        {"the preset by name", {"--preset", "Czerwony"}, qRgb(255, 0, 0)},
        {"the preset as a file",
         {"--preset", QString::fromStdString(presets() + "Czerwony.ini")},
         qRgb(255, 0, 0)},
        {"a settings file over it", {"--preset", "Czerwony", "-s", "green.ini"}, qRgb(0, 255, 0)},
        {"--set over the settings file",
         {"--preset", "Czerwony", "-s", "green.ini", "--set", "Tlo=blue"},
         qRgb(0, 0, 255)},
        {"a flag over --set",
         {"--preset", "Czerwony", "--set", "Tlo=blue", "--background", "white"},
         qRgb(255, 255, 255)},
    };
    for (const Case& c : cases) {
        // Each run writes the same s.png. The assertion on the exit status ends the test before a
        // sheet of an earlier case could be read as this one's.
        const CommandResult result =
            run(c.options + QStringList{"--grid", "2x1", "-o", "s.png", "a.jpg", "b.bmp"});
        ASSERT_EQ(result.exitCode, 0) << c.meaning << ": " << result.err;
        const QImage drawn = sheet("s.png");
        // The corner lies outside both photos, so it shows the plain background.
        EXPECT_EQ(drawn.pixel(0, 0), c.background) << c.meaning;
        // The preset's other keys stay whatever overrides the colour.
        EXPECT_EQ(drawn.width(), c.options.isEmpty() ? 400 : 300) << c.meaning;
    }
}

TEST_F(PresetAndProjectCommand, PrintPresetLaysTwentyPhotosOnEachA4Page) {
    QStringList photos;
    // 21 is one more than a full page, the smallest count that needs a second page.
    for (int i = 1; i <= 21; ++i) {
        const std::string name = "p" + std::to_string(i) + ".jpg";
        test::WriteTestJpeg(path(name), test::MakePattern(40, 30, unsigned(i)));
        photos << QString::fromStdString(name);
    }
    // This preset is not saved by the test and no paging option is given: both the preset and its
    // pages come with the program.
    const CommandResult print =
        run(QStringList{"--preset", "Zdjęcia do druku", "-o", "druk.jpg"} + photos);
    ASSERT_EQ(print.exitCode, 0) << print.err;
    // The second page holds a single photo and still has the full page's size.
    EXPECT_EQ(sheet("druk-1.jpg").size(), sheet("druk-2.jpg").size());
    EXPECT_EQ(sheet("druk-1.jpg").pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_FALSE(std::filesystem::exists(path("druk-3.jpg")));
    EXPECT_GT(sheet("druk-1.jpg").height(), sheet("druk-1.jpg").width()); // A4 upright

    // A grid given on the command line is the page's instead: 21 photos in 6 pages of 2 x 2.
    const CommandResult grid = run(
        QStringList{"--preset", "Zdjęcia do druku", "--grid", "2x2", "-o", "siatka.jpg"} + photos);
    ASSERT_EQ(grid.exitCode, 0) << grid.err;
    // Five pages take 20 photos and the sixth takes the last one.
    EXPECT_TRUE(std::filesystem::exists(path("siatka-6.jpg")));
    EXPECT_FALSE(std::filesystem::exists(path("siatka-7.jpg")));
}

TEST_F(PresetAndProjectCommand, UnknownPresetIsRefusedNamingThePresets) {
    // A saved preset shows that the message lists the user's own presets after the built-in ones.
    SavePreset(presets(), "Mój", SheetParameters{});
    const CommandResult result = run({"--preset", "Brak", "-o", "s.png", "a.jpg"});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "morvel-sheet: Unknown preset \"Brak\". The presets are Jak dotąd, "
                          "Zdjęcia do druku, Mój\n");
    EXPECT_FALSE(std::filesystem::exists(path("s.png")));
}

// A project draws the sheet its parameters and photos name on the command line; a photo gone
// since is passed over and named.
TEST_F(PresetAndProjectCommand, ProjectDrawsItsPhotosWithItsGridAndPassesOverMissingOnes) {
    SheetParameters parameters;
    parameters.columns = 2;
    parameters.rows = 1;
    parameters.addCaptions = true;
    parameters.backgroundColour = qRgb(0, 0, 128);
    // gone.jpg is never written. It stands between the two others, so the photo after it has to be
    // drawn as well.
    WriteProjectFile(path("sesja.morvel"), parameters,
                     {path("a.jpg"), path("gone.jpg"), path("b.bmp")});

    const CommandResult byProject = run({"sesja.morvel", "-o", "project.png"});
    ASSERT_EQ(byProject.exitCode, 0) << byProject.err;
    EXPECT_EQ(byProject.err, "morvel-sheet: " + path("gone.jpg") +
                                 ": cannot be read: No such file or directory, skipped\n");
    // The same sheet spelt out in options: navy is 0, 0, 128, the project's background, and
    // gone.jpg is simply not given.
    const CommandResult byOptions = run({"--grid", "2x1", "--set", "DopInfo=1", "--background",
                                         "navy", "-o", "options.png", "a.jpg", "b.bmp"});
    ASSERT_EQ(byOptions.exitCode, 0) << byOptions.err;
    // Comparing the bytes covers the grid, captions, colour and photo order at once.
    EXPECT_EQ(test::ReadBytes(path("project.png")), test::ReadBytes(path("options.png")));

    // The options still apply over the project.
    ASSERT_EQ(run({"sesja.morvel", "--background", "white", "-o", "white.png"}).exitCode, 0);
    EXPECT_EQ(sheet("white.png").pixel(0, 0), qRgb(255, 255, 255));
    EXPECT_EQ(sheet("white.png").size(), sheet("project.png").size());
}

TEST_F(PresetAndProjectCommand, DamagedProjectOrTwoProjectsAreRefused) {
    // The third line has no equals sign, so it cannot be a key; the error has to give that line's
    // number.
    test::WriteBytes(path("zly.morvel"), "[Parametry]\nKolumny=2\nkawałek\n");
    test::WriteBytes(path("drugi.morvel"), "[Parametry]\n");

    const CommandResult damaged = run({"zly.morvel", "-o", "s.png"});
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_EQ(damaged.err, "morvel-sheet: Unable to read zly.morvel. Line 3: neither a section, "
                           "a key nor a comment\n");
    const CommandResult two = run({"zly.morvel", "drugi.morvel", "-o", "s.png"});
    EXPECT_EQ(two.exitCode, 2);
    EXPECT_NE(two.err.find("one project file makes a sheet"), std::string::npos) << two.err;
    EXPECT_FALSE(std::filesystem::exists(path("s.png")));
}

} // namespace
} // namespace morvel
