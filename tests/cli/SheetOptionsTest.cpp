#include "cli/SheetOptions.h"
#include "cli/SheetJob.h"

#include <gtest/gtest.h>

namespace morvel::cli {
namespace {

std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

TEST(SheetOptions, ParsesEveryOption) {
    const SheetOptions o = ParseSheetOptions(
        Split("-o out.jpg -s my.ini --set DopInfo=1 --set=Tlo=255 --columns 4 -q 75 --sketch "
              "--keep-going -j 3 --decode-memory 256 a.jpg dir @list.txt"));
    EXPECT_EQ(o.output, "out.jpg");
    EXPECT_EQ(o.settingsFile, "my.ini");
    ASSERT_EQ(o.settings.size(), 2u);
    EXPECT_EQ(o.settings[1], (std::pair<std::string, std::string>{"Tlo", "255"}));
    EXPECT_EQ(o.columns, 4);
    EXPECT_EQ(o.quality, 75);
    EXPECT_TRUE(o.sketch);
    EXPECT_TRUE(o.keepGoing);
    EXPECT_FALSE(ParseSheetOptions(Split("-o x.jpg a.jpg")).keepGoing);
    EXPECT_EQ(o.jobs, 3);
    EXPECT_EQ(o.decodeMemoryMb, 256);
    EXPECT_EQ(ParseSheetOptions(Split("-o x.jpg a.jpg")).decodeMemoryMb, 1024);
    EXPECT_EQ(o.inputs, (std::vector<std::string>{"a.jpg", "dir", "@list.txt"}));
    EXPECT_EQ(ParseSheetOptions(Split("-o x.png --grid 3x2 -- -odd.jpg")).grid,
              (std::pair<int, int>{3, 2}));
}

TEST(SheetOptions, RefusesWhatItCannotTake) {
    const std::vector<std::string> bad{
        "a.jpg",                              // no output
        "-o x.jpg",                           // no input
        "-o x.jpg -q 0 a.jpg",                // quality out of range
        "-o x.jpg -q 101 a.jpg",              //
        "-o x.jpg --columns abc a.jpg",       // not a number
        "-o x.jpg --grid 3 a.jpg",            // no x
        "-o x.jpg --grid 0x2 a.jpg",          // zero columns
        "-o x.jpg --grid 2x2 --rows 2 a.jpg", // grid with rows
        "-o x.jpg --columns 2 --rows 2 a.jpg",
        "-o x.jpg --set novalue a.jpg",
        "-o x.jpg --frobnicate a.jpg",
        "-o",
        "--sketch=1 -o x.jpg a.jpg",
        "--keep-going=1 -o x.jpg a.jpg",
        "-o x.jpg --decode-memory 15 a.jpg", // below the least limit
    };
    for (const std::string& line : bad)
        EXPECT_THROW(ParseSheetOptions(Split(line)), UsageError) << line;
}

TEST(SheetGrid, FollowsTheWindowsCouplingRules) {
    struct Case {
        const char* options;
        int photos;
        int columns;
        int rows;
    };
    const std::vector<Case> cases{
        {"", 7, 1, 7},
        {"--columns 3", 7, 3, 3},
        {"--columns 50", 7, 7, 1}, // clamped to the photo count
        {"--rows 2", 7, 4, 2},
        {"--grid 5x9", 7, 5, 9},
        {"", 100000, 1, 32767}, // the counts stay 16-bit, as in the window
        {"--columns 2", 100000, 2, 32767},
    };
    for (const Case& c : cases) {
        SheetOptions options = ParseSheetOptions(Split(std::string(c.options) + " -o x.jpg a"));
        IndexParameters parameters;
        ChooseGrid(options, c.photos, parameters);
        EXPECT_EQ(parameters.columns, c.columns) << c.options;
        EXPECT_EQ(parameters.rows, c.rows) << c.options;
    }
}

} // namespace
} // namespace morvel::cli
