// The window program's command line: photos, folders and @lists in order, --help, --version, the
// end of options, and what is refused.
#include "gui/window/StartArguments.h"

#include <gtest/gtest.h>
#include <ostream>

namespace morvel {

// Runs the command line parser over a table of argument lists and compares the action, the photo
// sources, the project and the refusal with each row. This function gives sources a readable form
// in failure messages; GoogleTest finds it by the type of its argument, so it has to stay in the
// namespace of PhotoSource and not in the test one. Separate tests check the usage, the version
// and the wording of a refusal in both languages.
void PrintTo(const PhotoSource& source, std::ostream* out) {
    *out << (source.isListFile ? "@" : "") << source.path;
}

namespace test {
namespace {

// For a refused row the sources and the project are expected to be empty even if valid photos came
// first: nothing from a refused command line is handed on.
struct StartCase {
    const char* meaning;
    std::vector<std::string> arguments;
    StartAction action;
    std::vector<PhotoSource> sources;
    std::string refusalHolds; // with Refuse: a part of the refusal
    // Has its own default so that rows without a project can leave it out.
    std::string project = {};
};

// Passed to the parser as an argument, so the results do not depend on where the tests run. Names
// starting with a slash are not joined to it.
constexpr const char* kCurrentFolder = "/home/ala/Zdjęcia";

// The order inside the arguments matters in several rows: --bogus before --help is refused, and
// --help after -- is a file name. An @ is looked at before the ending, so @lista.morvel is a list,
// while sesja.MORVEL shows that the project ending may be in capitals.
const StartCase kStartCases[] = {
    {"no arguments open an empty window", {}, StartAction::OpenWindow, {}, {}},
    {"photos, folders and lists keep their order; relative names are from the current folder",
     {"b.jpg", "/srv/Wakacje/", "@listy/lato.txt", "a.jpg", "@/tmp/x.txt"},
     StartAction::OpenWindow,
     {{"/home/ala/Zdjęcia/b.jpg"},
      {"/srv/Wakacje/"},
      {"/home/ala/Zdjęcia/listy/lato.txt", true},
      {"/home/ala/Zdjęcia/a.jpg"},
      {"/tmp/x.txt", true}},
     {}},
    {"a name given twice is taken twice",
     {"a.jpg", "a.jpg"},
     StartAction::OpenWindow,
     {{"/home/ala/Zdjęcia/a.jpg"}, {"/home/ala/Zdjęcia/a.jpg"}},
     {}},
    {"after -- names starting with - or @ are files",
     {"--", "-zdjęcie.jpg", "@plik.jpg", "--help"},
     StartAction::OpenWindow,
     {{"/home/ala/Zdjęcia/-zdjęcie.jpg"},
      {"/home/ala/Zdjęcia/@plik.jpg"},
      {"/home/ala/Zdjęcia/--help"}},
     {}},
    {"an empty argument is passed over",
     {"", "a.jpg"},
     StartAction::OpenWindow,
     {{"/home/ala/Zdjęcia/a.jpg"}},
     {}},
    {"--help shows the usage", {"--help"}, StartAction::ShowHelp, {}, {}},
    {"-h shows the usage", {"-h"}, StartAction::ShowHelp, {}, {}},
    {"--help among photos shows the usage and takes nothing in",
     {"a.jpg", "--help", "b.jpg"},
     StartAction::ShowHelp,
     {},
     {}},
    {"--version shows the version", {"--version"}, StartAction::ShowVersion, {}, {}},
    {"-V shows the version", {"a.jpg", "-V"}, StartAction::ShowVersion, {}, {}},
    {"an unknown long option is refused by name",
     {"a.jpg", "--fullscreen"},
     StartAction::Refuse,
     {},
     "unknown option \"--fullscreen\""},
    {"Qt's own options are refused, never handed to Qt",
     {"-style", "fusion"},
     StartAction::Refuse,
     {},
     "unknown option \"-style\""},
    {"an option with a value it does not take is refused",
     {"--version=2"},
     StartAction::Refuse,
     {},
     "unknown option \"--version=2\""},
    {"a lone - is refused: standard input is not read",
     {"-"},
     StartAction::Refuse,
     {},
     "unknown option \"-\""},
    {"an unknown option before --help is refused",
     {"--bogus", "--help"},
     StartAction::Refuse,
     {},
     "\"--bogus\""},
    {"@ without a name is refused", {"@"}, StartAction::Refuse, {}, "@LIST"},
    {"a project is set apart from the photos around it",
     {"a.jpg", "sesja.MORVEL", "b.jpg"},
     StartAction::OpenWindow,
     {{"/home/ala/Zdjęcia/a.jpg"}, {"/home/ala/Zdjęcia/b.jpg"}},
     {},
     "/home/ala/Zdjęcia/sesja.MORVEL"},
    {"a list file named like a project is a list file",
     {"@lista.morvel"},
     StartAction::OpenWindow,
     {{"/home/ala/Zdjęcia/lista.morvel", true}},
     {}},
    {"two projects are refused",
     {"a.morvel", "/tmp/b.morvel"},
     StartAction::Refuse,
     {},
     "only one project"},
};

class StartArgumentsTest : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartArgumentsTest, ReadsTheCommandLine) {
    const StartCase& expected = GetParam();
    SCOPED_TRACE(expected.meaning);
    const StartArguments parsed = ParseStartArguments(expected.arguments, kCurrentFolder);
    EXPECT_EQ(parsed.action, expected.action);
    EXPECT_EQ(parsed.sources, expected.sources);
    EXPECT_EQ(parsed.project, expected.project);
    if (expected.action == StartAction::Refuse) {
        // Looks for a part of the text only. A refused row must fill in refusalHolds, because an
        // empty string is found in any text and the check would prove nothing.
        EXPECT_NE(parsed.refusal.find(expected.refusalHolds), std::string::npos)
            << "refusal: " << parsed.refusal;
    } else {
        // The opposite rule: an accepted command line must not carry a refusal text.
        EXPECT_TRUE(parsed.refusal.empty()) << parsed.refusal;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, StartArgumentsTest, ::testing::ValuesIn(kStartCases),
                         [](const ::testing::TestParamInfo<StartCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // descriptions cannot be used. The number is the row's place counted
                             // from zero, case5 being the --help row; a row inserted in the middle
                             // renumbers those after it.
                             return "case" + std::to_string(info.index);
                         });

TEST(StartTextsTest, TheUsageNamesEveryOptionAndTheVersionIsTheProgramsOwn) {
    const std::string usage = StartUsageText();
    // The commas after -h and -V tie the match to the option list, where the short form stands
    // before the long one. Both languages must be present, hence two usage lines and two names for
    // the list file.
    for (const char* part : {"Usage: morvel ", "Użycie: morvel ", "--help", "-h,", "--version",
                             "-V,", "@LIST", "@LISTA", "\n  --  "}) {
        EXPECT_NE(usage.find(part), std::string::npos) << part;
    }
    EXPECT_EQ(StartVersionText(), std::string("morvel ") + MORVEL_VERSION);
}

// The texts are whole, with the hint and the closing line feeds, because the two are joined and
// compared exactly.
struct RefusalCase {
    std::vector<std::string> arguments;
    const char* polish;
    const char* english;
};

// Standard error says it first in Polish, as the window does, then in English, as --help does.
TEST(StartTextsTest, ARefusalIsSaidInPolishThenInEnglish) {
    const RefusalCase cases[] = {
        {{"a.jpg", "--bogus"},
         "morvel: nieznana opcja \"--bogus\"\nZobacz \"morvel --help\".\n",
         "morvel: unknown option \"--bogus\"\nTry \"morvel --help\".\n"},
        {{"@"},
         "morvel: po \"@\" brak nazwy pliku listy (@LISTA)\nZobacz \"morvel --help\".\n",
         "morvel: \"@\" needs a list file name after it (@LIST)\nTry \"morvel --help\".\n"},
    };
    for (const RefusalCase& refusal : cases) {
        const StartArguments parsed = ParseStartArguments(refusal.arguments, kCurrentFolder);
        // The refusal text has a meaning only for refused arguments, so the test stops here if the
        // parser accepted them.
        ASSERT_EQ(parsed.action, StartAction::Refuse);
        EXPECT_EQ(StartRefusalText(parsed), std::string(refusal.polish) + refusal.english);
    }
}

} // namespace
} // namespace test
} // namespace morvel
