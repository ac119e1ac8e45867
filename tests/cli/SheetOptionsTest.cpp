/*
 * Checks how the words of a command line become SheetOptions, and how those options then shape the
 * sheet's parameters. Most tests run a table of lines through Split and ParseSheetOptions, then
 * compare single fields, a one-line Summary or the message of the UsageError thrown. The caption
 * and grid tests go a step further and pass the parsed options to BuildParameters or ChooseGrid,
 * so that a value is followed to where the sheet takes it from. The tests share no state, and a
 * line meant to be accepted must name an output, even where the test is about something else.
 */
#include "cli/SheetOptions.h"
#include "cli/SheetJob.h"
#include "index/CellLayout.h"

#include <gtest/gtest.h>
#include <sstream>

namespace morvel::cli {
namespace {

// Cuts at white space only and knows no quotes, so no word in these tests can hold a space or be
// empty. An empty value has to be written after an equals sign, as in "--caption=". The program's
// name is not part of the words.
std::vector<std::string> Split(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        words.push_back(word);
    }
    return words;
}

TEST(SheetOptions, ParsesEveryOption) {
    const SheetOptions o = ParseSheetOptions(
        Split("-o out.jpg -s my.ini --set DopInfo=1 --set=Tlo=255 --columns 4 -q 75 --sketch "
              "--keep-going -j 3 --decode-memory 256 a.jpg dir @list.txt"));
    EXPECT_EQ(o.output, "out.jpg");
    EXPECT_EQ(o.settingsFile, "my.ini");
    ASSERT_EQ(o.settings.size(), 2u);
    // In --set=Tlo=255 the first equals sign ends the option's name and the second parts key from
    // value. Settings keep the order in which they were given, so this one is second.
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
    // Columns come first in 3x2. The -- is needed for -odd.jpg to be taken as an input and not as
    // -o with the value "dd.jpg".
    EXPECT_EQ(ParseSheetOptions(Split("-o x.png --grid 3x2 -- -odd.jpg")).grid,
              (std::pair<int, int>{3, 2}));
}

// The options that the spellings below set, as one line to compare.
std::string Summary(const SheetOptions& o) {
    // Indexed by the number of the format, so the order here must follow that of the enum. The
    // cases that use Summary write only these three formats.
    const char* formats[] = {"jpg", "png", "bmp"};
    std::string inputs;
    for (const std::string& input : o.inputs) {
        inputs += (inputs.empty() ? "" : ",") + input;
    }
    return "out=" + o.output + " format=" + formats[int(o.format)] +
           " q=" + std::to_string(o.quality) + " j=" + std::to_string(o.jobs) +
           " null=" + std::to_string(o.nullSeparated) + " quiet=" + std::to_string(o.quiet) +
           " strict=" + std::to_string(o.strict) + " in=" + inputs;
}

TEST(SheetOptions, TakesGetoptLongSpellings) {
    struct Case {
        const char* meaning;
        const char* line;
        const char* summary;
    };
    // Each summary also pins the options its line does not set, such as quality 90 and jobs 0. In
    // "-0j2" the flag 0 takes no value, so reading goes on to j, which takes the rest of the word,
    // 2. That line names no input, and -0 makes the list on standard input, "-", the default.
    const std::vector<Case> cases{
        {"a value glued to a short option", "-q50 -o x.jpg a",
         "out=x.jpg format=jpg q=50 j=0 null=0 quiet=0 strict=0 in=a"},
        {"a value in the next word", "-q 50 -o x.jpg a",
         "out=x.jpg format=jpg q=50 j=0 null=0 quiet=0 strict=0 in=a"},
        {"a long option's value after =", "--quality=50 --output=x.jpg a",
         "out=x.jpg format=jpg q=50 j=0 null=0 quiet=0 strict=0 in=a"},
        {"a long option's value in the next word", "--quality 50 --output x.jpg a",
         "out=x.jpg format=jpg q=50 j=0 null=0 quiet=0 strict=0 in=a"},
        {"an unambiguous prefix of a long option", "--qual=50 --out x.jpg --qui --stri a",
         "out=x.jpg format=jpg q=50 j=0 null=0 quiet=1 strict=1 in=a"},
        {"bundled flags ending in a glued value", "-0j2 -ox.jpg",
         "out=x.jpg format=jpg q=90 j=2 null=1 quiet=0 strict=0 in=-"},
        {"bundled flags ending in a value in the next word", "-0j 3 -o x.jpg @-",
         "out=x.jpg format=jpg q=90 j=3 null=1 quiet=0 strict=0 in=@-"},
        {"inputs among the options", "a -o x.jpg b -q 7 c",
         "out=x.jpg format=jpg q=7 j=0 null=0 quiet=0 strict=0 in=a,b,c"},
        {"-- makes every later word an input", "-o x.jpg -- -q50 --help -",
         "out=x.jpg format=jpg q=90 j=0 null=0 quiet=0 strict=0 in=-q50,--help,-"},
        {"a lone dash is the standard-input list", "-o x.jpg -",
         "out=x.jpg format=jpg q=90 j=0 null=0 quiet=0 strict=0 in=-"},
        {"-o - with --format", "-o - --format png a",
         "out=- format=png q=90 j=0 null=0 quiet=0 strict=0 in=a"},
        {"--format over the output's extension", "-o sheet.out --format=BMP a",
         "out=sheet.out format=bmp q=90 j=0 null=0 quiet=0 strict=0 in=a"},
        {"the format from the extension, any letter case", "-o SHEET.PNG a",
         "out=SHEET.PNG format=png q=90 j=0 null=0 quiet=0 strict=0 in=a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Summary(ParseSheetOptions(Split(c.line))), c.summary) << c.meaning;
    }
}

// A window box's range for --set: the largest and smallest values it shows are taken.
TEST(SheetOptions, TakesSettingsAtTheEndsOfTheWindowsRanges) {
    // The keys are taken in any letter case, as wysokosc shows. A value outside its range would
    // throw and fail the test, so counting the six settings is enough here.
    const SheetOptions o =
        ParseSheetOptions(Split("-o x.jpg --set Szerokosc=10000 --set wysokosc=1 --set Margines=0 "
                                "--set Wyrownanie=2 --set TytPoz=$0 --set Tlo=16777215 a"));
    EXPECT_EQ(o.settings.size(), 6u);
}

// Writing a PDF and laying out pages are separate answers: a .pdf name alone leaves pages false,
// while --paper sets it for a PNG as well. --format beats the name, so sheet.pdf with --format png
// is no PDF.
TEST(PageOptions, APaperImpliesPagesAndAPdfComesFromTheNameOrTheFormat) {
    const struct {
        const char* line;
        bool pdf;
        bool pages;
        std::string paper;
    } cases[] = {
        {"-o sheet.pdf a.jpg", true, false, ""},
        {"-o SHEET.PDF a.jpg", true, false, ""},
        {"-o - --format pdf a.jpg", true, false, ""},
        {"-o sheet.jpg --pages a.jpg", false, true, ""},
        {"-o sheet.png --paper letter a.jpg", false, true, "letter"},
        {"-o sheet.pdf --paper=100x150mm --landscape --dpi 600 --page-margin 0 a.jpg", true, true,
         "100x150mm"},
        {"-o sheet.pdf --format png a.jpg", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const SheetOptions options = ParseSheetOptions(Split(c.line));
        EXPECT_EQ(options.writesPdf(), c.pdf);
        EXPECT_EQ(options.pages, c.pages);
        EXPECT_EQ(options.paper, c.paper);
    }
    // A margin of 0 is the lowest value allowed and must come through as given, not be replaced as
    // if it were unset.
    const SheetOptions options =
        ParseSheetOptions(Split("-o s.pdf --paper A4 --dpi 600 --page-margin 0 a.jpg"));
    EXPECT_EQ(options.dpi, 600);
    EXPECT_EQ(options.pageMarginMm, 0);
}

// --caption names the lines in their order and turns the others off, over the settings.
TEST(CaptionOptions, GiveTheLinesInTheirOrder) {
    struct Case {
        const char* line;
        std::vector<CaptionLine> lines;
    };
    using L = CaptionLine;
    // The last case sets the captions through --set as well; --caption must win, leaving camera
    // and size alone and captions turned on.
    const std::vector<Case> cases{
        {"--caption name", {L::Name}},
        {"--caption date,name", {L::Date, L::Name}},
        {"--caption=rating,title,exposure,lens,camera,date,size,dimensions,name",
         {L::Rating, L::Title, L::Exposure, L::Lens, L::Camera, L::Date, L::Size, L::Dimensions,
          L::Name}},
        {"--set DopInfo=0 --set DopWym=1 --caption camera,size", {L::Camera, L::Size}},
    };
    for (const Case& c : cases) {
        const SheetOptions options = ParseSheetOptions(Split(std::string(c.line) + " -o x.jpg a"));
        ASSERT_TRUE(options.captionLines.has_value()) << c.line;
        EXPECT_EQ(*options.captionLines, c.lines) << c.line;
        // The lines are checked twice, first as parsed and then as read back from the parameters.
        // An order lost while the parameters are built would show only in the second check.
        const SheetParameters parameters = BuildParameters(options);
        EXPECT_TRUE(parameters.addCaptions) << c.line;
        EXPECT_EQ(EnabledCaptionLines(parameters), c.lines) << c.line;
    }
    // Without --caption the optional is empty, which is not the same as holding an empty list; a
    // list with no names is refused as an error.
    const SheetOptions plain = ParseSheetOptions(Split("-o x.jpg a"));
    EXPECT_FALSE(plain.captionLines.has_value());
    EXPECT_FALSE(plain.elideNames);
    EXPECT_EQ(plain.order, PhotoOrder::AsGiven);
    // Compares the whole structure, so an option that changes any compared parameter without being
    // asked for fails here.
    EXPECT_EQ(BuildParameters(plain), SheetParameters{}); // the options off: today's parameters
    EXPECT_TRUE(BuildParameters(ParseSheetOptions(Split("--elide-names -o x.jpg a"))).elideNames);
    EXPECT_EQ(ParseSheetOptions(Split("--sort date -o x.jpg a")).order, PhotoOrder::CaptureTime);
    EXPECT_EQ(ParseSheetOptions(Split("--sort=name -o x.jpg a")).order, PhotoOrder::Name);
    EXPECT_EQ(ParseSheetOptions(Split("--sort natural -o x.jpg a")).order, PhotoOrder::Natural);
    EXPECT_EQ(ParseSheetOptions(Split("--sort none -o x.jpg a")).order, PhotoOrder::AsGiven);
}

TEST(SheetOptions, RefusesWhatItCannotTakeAndSaysWhy) {
    struct Case {
        const char* line;
        const char* message; // a part of the message
    };
    // The numbers sit just outside their ranges or would fit if cut short. 70000 kept in 16 bits
    // becomes 4464, inside 1 to 10000, so the range must be checked on the full number. In "5x"
    // the digit must not be taken while the rest is dropped. --pa is ambiguous because --pages,
    // --paper and --page-margin all begin with it.
    const std::vector<Case> cases{
        {"a.jpg", "no output file"},
        {"-o x.jpg", "no input"},
        {"-o x.jpg -q 0 a.jpg", "--quality takes a whole number from 1 to 100, not \"0\""},
        {"-o x.jpg -q 101 a.jpg", "--quality takes a whole number from 1 to 100"},
        {"-o x.jpg -q5x a.jpg", "--quality takes a whole number from 1 to 100, not \"5x\""},
        {"-o x.jpg --columns abc a.jpg", "--columns takes a whole number"},
        {"-o x.jpg --grid 3 a.jpg", "--grid takes COLUMNSxROWS"},
        {"-o x.jpg --grid 0x2 a.jpg", "--grid takes a whole number from 1"},
        {"-o x.jpg --grid 2x2 --rows 2 a.jpg", "--grid cannot be combined"},
        {"-o x.jpg --columns 2 --rows 2 a.jpg", "not both"},
        {"-o x.jpg --set novalue a.jpg", "--set takes KEY=VALUE"},
        {"-o x.jpg --set Szerokosc=70000 a.jpg",
         "--set Szerokosc takes a whole number from 1 to 10000, not \"70000\""},
        {"-o x.jpg --set szerokosc=65536 a.jpg", "--set Szerokosc takes a whole number from 1"},
        {"-o x.jpg --set Wysokosc=0 a.jpg", "--set Wysokosc takes a whole number from 1 to 10000"},
        {"-o x.jpg --set Margines=-1 a.jpg", "--set Margines takes a whole number from 0 to 200"},
        {"-o x.jpg --set Wyrownanie=3 a.jpg", "--set Wyrownanie takes a whole number from 0 to 2"},
        {"-o x.jpg --frobnicate a.jpg", "unknown option --frobnicate"},
        {"-o x.jpg -x a.jpg", "unknown option -x"},
        {"-o x.jpg --s=1 a.jpg",
         "--s is ambiguous (--settings, --set, --sketch, --srgb, --smooth, --sort, --strict"},
        {"-o x.jpg --caption name,colour a.jpg",
         "--caption takes a list of name,dimensions,size,date,camera,lens,exposure,title,rating, "
         "not \"name,colour\""},
        {"-o x.jpg --caption name, a.jpg", "--caption takes a list of"},
        {"-o x.jpg --caption= a.jpg", "--caption takes a list of"},
        {"-o x.jpg --sort size a.jpg", "--sort takes name, natural, date or none, not \"size\""},
        {"--elide-names=1 -o x.jpg a.jpg", "--elide-names takes no value"},
        {"-o", "-o needs a value"},
        {"-o x.jpg -q", "-q needs a value"},
        {"--sketch=1 -o x.jpg a.jpg", "--sketch takes no value"},
        {"--keep-going=1 -o x.jpg a.jpg", "--keep-going takes no value"},
        {"-o x.jpg --decode-memory 15 a.jpg", "--decode-memory takes a whole number from 16"},
        {"-o x.gif a.jpg", "the output must end in .jpg, .jpeg, .png, .bmp or .pdf"},
        {"-o - a.jpg", "-o - needs --format jpg, png, bmp or pdf"},
        {"-o x.jpg --format gif a.jpg", "--format takes jpg, png, bmp or pdf, not \"gif\""},
        {"-o x.jpg -0 a.jpg", "--null reads a list from standard input"},
        {"-o x.jpg - @-", "standard input can be read only once"},
        {"-o s.pdf --paper A6 a.jpg", "--paper takes A4, A3, A5, Letter, Legal or WIDTHxHEIGHTmm"},
        {"-o s.pdf --paper 100x150 a.jpg", "--paper takes"},
        {"-o s.pdf --dpi 71 a.jpg", "--dpi takes a whole number from 72 to 1200"},
        {"-o s.pdf --dpi 1201 a.jpg", "--dpi takes a whole number from 72 to 1200"},
        {"-o s.pdf --page-margin 101 a.jpg", "--page-margin takes a whole number from 0 to 100"},
        {"-o s.jpg --pages --fit 100x100 a.jpg", "--fit writes one picture"},
        {"-o s.pdf --fit 100x100 a.jpg", "--fit writes one picture"},
        {"-o s.jpg --pa A4 a.jpg", "ambiguous"},
    };
    for (const Case& c : cases) {
        try {
            ParseSheetOptions(Split(c.line));
            // Reached only if the line was accepted. The loop then goes on, so one run names every
            // line that was wrongly taken.
            ADD_FAILURE() << "taken: " << c.line;
        } catch (const UsageError& error) {
            // Searching for a part leaves the words around it free to change. That is also why the
            // expected list for --s can stop at --strict.
            EXPECT_NE(error.message.find(c.message), std::string::npos) << c.line << "\n"
                                                                        << error.message;
        }
    }
}

TEST(SheetOptions, TheHelpFitsEightyColumns) {
    std::istringstream lines(UsageText());
    // getline drops the line break, so the limit of 80 applies to the text alone. The length is
    // counted in bytes.
    for (std::string line; std::getline(lines, line);) {
        EXPECT_LE(line.size(), 80u) << line;
    }
}

TEST(SheetGrid, FollowsTheWindowsCouplingRules) {
    struct Case {
        const char* options;
        int photos;
        int columns;
        int rows;
    };
    // The count not given is the photos divided by the one that is, rounded up: 7 photos in 3
    // columns need 3 rows, and in 2 rows need 4 columns. With --grid both are kept as given, even
    // though 5x9 has 45 cells for 7 photos. 100000 photos in 2 columns would need 50000 rows,
    // which is held at 32767.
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
        // The output and the input "a" are there only so that the line parses. The number of
        // photos comes from the case and not from the inputs.
        SheetOptions options = ParseSheetOptions(Split(std::string(c.options) + " -o x.jpg a"));
        // Fresh for each case, so that no count left by the case before can pass for a result of
        // ChooseGrid.
        SheetParameters parameters;
        ChooseGrid(options, c.photos, parameters);
        EXPECT_EQ(parameters.columns, c.columns) << c.options;
        EXPECT_EQ(parameters.rows, c.rows) << c.options;
    }
}

} // namespace
} // namespace morvel::cli
