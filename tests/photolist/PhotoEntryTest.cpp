/*
 * Checks how a photo's path, width and height are joined into one tagged text and taken apart
 * again. Extraction is pinned first with tags chosen by each case, missing and overlapping ones
 * included; the field readers are then run on texts from MakePhotoEntry and on hand-made texts
 * with awkward numbers. A number that does not convert must raise a runtime_error quoting the
 * text. The last test covers FileNamePart, which works on a plain path rather than an entry.
 */
#include "photolist/PhotoEntry.h"
#include "photolist/FileNamePart.h"

#include <climits>
#include <gtest/gtest.h>
#include <optional>
#include <stdexcept>

namespace morvel {
namespace {

struct TaggedCase {
    const char* name;
    std::string text;
    std::string openTag;
    std::string closeTag;
    std::string expected;
};

// kTaggedCases copies this text while statics are being initialised, so it has to stay defined
// above the table. Its spaces and multi-byte letters must come through extraction untouched.
const std::string kLato = "<n>/home/ala/Zdjęcia/lato nad morzem/łódź 1.jpg</n><w>640</w><h>480</h>";

// The odd results follow from counting positions from 1, with 0 for a tag not found. For
// "abcd</n>" the start is 0 + 3 and the closing tag stands at 5, so 5 - 3 = 2 characters from
// position 3 give "cd". For the empty opening tag the start is 0 and the closing tag stands at 4,
// which gives four characters, "abc<".
const std::vector<TaggedCase> kTaggedCases = {
    {"PathOfEntry", kLato, "<n>", "</n>", "/home/ala/Zdjęcia/lato nad morzem/łódź 1.jpg"},
    {"WidthOfEntry", kLato, "<w>", "</w>", "640"},
    {"HeightOfEntry", kLato, "<h>", "</h>", "480"},
    {"SpacesAroundPathKept", "<n> /a b/c.jpg </n><w>1</w>", "<n>", "</n>", " /a b/c.jpg "},
    {"ClosingTagMissing", "<n>/a/b.jpg<w>1</w>", "<n>", "</n>", ""},
    {"BothTagsMissing", "/a/b.jpg", "<n>", "</n>", ""},
    // Without the opening tag the text starts at the opening tag's length (position 3 here).
    {"OpeningTagMissing", "abcd</n>", "<n>", "</n>", "cd"},
    // An empty tag never occurs; a start before the text is taken as its first character.
    {"EmptyOpeningTag", "abc</n>", "", "</n>", "abc<"},
    {"EmptyClosingTag", "<n>abc", "<n>", "", ""},
    {"ClosingTagBeforeOpeningTag", "</n>abc<n>def", "<n>", "</n>", ""},
    {"FirstClosingTagCountsEvenBeforeOpening", "</n><n>abc</n>", "<n>", "</n>", ""},
    {"ClosingTagOverlapsOpeningTag", "<n>abc", "<n>", "n>", ""},
    {"NothingBetweenTags", "<n></n><w>1</w>", "<n>", "</n>", ""},
    {"OpeningTagAtEndOfText", "ab<n>", "<n>", "b", ""},
    {"FirstOccurrencesCount", "<n>a</n><n>b</n>", "<n>", "</n>", "a"},
    {"EmptyText", "", "<n>", "</n>", ""},
    {"SingleCharacterBetween", "<w>7</w>", "<w>", "</w>", "7"},
};

class ExtractTaggedTest : public ::testing::TestWithParam<TaggedCase> {};

TEST_P(ExtractTaggedTest, GivesTheTextBetweenTheTags) {
    const TaggedCase& c = GetParam();
    EXPECT_EQ(ExtractTagged(c.text, c.openTag, c.closeTag), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExtractTaggedTest, ::testing::ValuesIn(kTaggedCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct EntryCase {
    std::string path;
    int width;
    int height;
};

TEST(PhotoEntryTest, EntryTextJoinsTheTaggedPieces) {
    EXPECT_EQ(MakePhotoEntry("/Zdjęcia/lato.jpg", 640, 480),
              "<n>/Zdjęcia/lato.jpg</n><w>640</w><h>480</h>");
}

TEST(PhotoEntryTest, FieldsComeBackUnchanged) {
    // The sizes go past 32767 and 65535, so a 16-bit field would show up here. One path holds
    // bytes that are not valid UTF-8, and the empty path must not disturb the numbers after it.
    const std::vector<EntryCase> cases = {
        {"/home/ala/Zdjęcia/łąka żółta.JPG", 1, 1},
        {"/a/b c/ d .jpeg", 32767, 40000},
        {"relative/x.bmp", 7, 100000},
        {"/with\xff\xfe bytes/p.jpg", 12, 34},
        {"", 5, 6},
    };
    for (const EntryCase& c : cases) {
        const std::string entry = MakePhotoEntry(c.path, c.width, c.height);
        EXPECT_EQ(EntryPath(entry), c.path);
        EXPECT_EQ(EntryWidth(entry), c.width) << entry;
        EXPECT_EQ(EntryHeight(entry), c.height) << entry;
        EXPECT_EQ(EntryWidthText(entry), std::to_string(c.width));
        EXPECT_EQ(EntryHeightText(entry), std::to_string(c.height));
    }
}

struct ConversionCase {
    std::string text;
    std::optional<int> expected; // nullopt: the conversion fails
};

TEST(PhotoEntryTest, NumbersConvertLikeThePlatformConversion) {
    // A dollar sign marks hexadecimal and may follow a minus: "-$10" is -16. Values past the int
    // range fail instead of wrapping, so "$80000000", which is 2^31, does not become INT_MIN.
    // Spaces are refused on either side.
    const std::vector<ConversionCase> cases = {
        {"640", 640},
        {"+5", 5},
        {"-3", -3},
        {"007", 7},
        {"$1F", 31},
        {"$ff", 255},
        {"-$10", -16},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"$7FFFFFFF", INT_MAX},
        {"", std::nullopt},
        {" 640", std::nullopt},
        {"640 ", std::nullopt},
        {"6 40", std::nullopt},
        {"1.5", std::nullopt},
        {"1,000", std::nullopt},
        {"abc", std::nullopt},
        {"+", std::nullopt},
        {"$", std::nullopt},
        {"$G", std::nullopt},
        {"0x10", std::nullopt},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"$80000000", std::nullopt},
    };
    for (const ConversionCase& c : cases) {
        // Width and height get the same text, so one row of the table exercises both readers.
        const std::string entry = "<n>/p.jpg</n><w>" + c.text + "</w><h>" + c.text + "</h>";
        if (c.expected) {
            EXPECT_EQ(EntryWidth(entry), *c.expected) << c.text;
            EXPECT_EQ(EntryHeight(entry), *c.expected) << c.text;
            continue;
        }
        const std::string message = "'" + c.text + "' is not a valid integer value";
        try {
            EntryWidth(entry);
            ADD_FAILURE() << "no error for '" << c.text << "'";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(std::string(error.what()), message);
        }
        // The message was compared for the width; for the height the exception type is enough.
        EXPECT_THROW(EntryHeight(entry), std::runtime_error) << c.text;
    }
}

TEST(PhotoEntryTest, MissingFieldFailsConversionWithEmptyText) {
    try {
        // The height is present on purpose: a reader that took the wrong field would return 5
        // instead of failing.
        EntryWidth("<n>/p.jpg</n><h>5</h>");
        ADD_FAILURE() << "no error for a missing width";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()), "'' is not a valid integer value");
    }
}

TEST(PhotoEntryTest, FileNamePartIsTheTextAfterTheLastSlash) {
    // Only the forward slash separates folders: a backslash stays part of the name, a dot in a
    // folder name has no effect, and a path ending in a slash has an empty name.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"/home/ala/łódź.jpg", "łódź.jpg"},
        {"plik.jpg", "plik.jpg"},
        {"/a.b/c", "c"},
        {"/folder/", ""},
        {"/", ""},
        {"", ""},
        {"a\\b.jpg", "a\\b.jpg"},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(FileNamePart(path), expected) << path;
    }
}

} // namespace
} // namespace morvel
