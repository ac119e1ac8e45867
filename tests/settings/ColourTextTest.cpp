/*
 * Checks the reading of a colour typed as text: # with hexadecimal digits, a CSS name, or a number
 * as the settings file holds it. ReadColourText returns either a colour and an empty problem or no
 * colour and a full sentence saying why, and the two tables cover one outcome each. The last test
 * sends colours through ColourNumber and back. Byte order is the thing to watch: numbers have red
 * in the low byte, # forms have it first.
 */
#include "settings/ColourText.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace morvel {
namespace {

TEST(ColourText, TakesEveryFormAUserTypes) {
    struct Case {
        const char* meaning;
        const char* text;
        QRgb colour;
    };
    // Worked values: "#f80" doubles to ff8800, which is 255, 136, 0. The number 16711680 is
    // 0xFF0000, and with red in the low byte that is pure blue; "0x0000FF" is red for the same
    // reason.
    const std::vector<Case> cases{
        {"six hexadecimal digits", "#ff8000", qRgb(255, 128, 0)},
        {"six digits in capitals", "#00A0FF", qRgb(0, 160, 255)},
        {"three digits, each doubled", "#f80", qRgb(255, 136, 0)},
        {"three digits of black", "#000", qRgb(0, 0, 0)},
        {"a CSS name", "white", qRgb(255, 255, 255)},
        {"a CSS name in any letter case", "NaVy", qRgb(0, 0, 128)},
        {"a longer CSS name", "cornflowerblue", qRgb(100, 149, 237)},
        {"blanks around the text", "  red ", qRgb(255, 0, 0)},
        {"the settings file's number, red in the low byte", "255", qRgb(255, 0, 0)},
        {"the settings file's number of blue", "16711680", qRgb(0, 0, 255)},
        {"the largest number, white", "16777215", qRgb(255, 255, 255)},
        {"zero, black", "0", qRgb(0, 0, 0)},
        {"a hexadecimal number as the file may hold it", "$00FF00", qRgb(0, 255, 0)},
        {"a C hexadecimal number", "0x0000FF", qRgb(255, 0, 0)},
    };
    for (const Case& c : cases) {
        const ColourReading reading = ReadColourText(c.text);
        // Must stop the test here, since the next line dereferences the optional.
        ASSERT_TRUE(reading.colour.has_value()) << c.meaning << ": " << reading.problem;
        EXPECT_EQ(*reading.colour, c.colour) << c.meaning;
        EXPECT_EQ(reading.problem, "") << c.meaning;
    }
}

TEST(ColourText, RefusesWhatNamesNoColourAndSaysWhy) {
    struct Case {
        const char* meaning;
        const char* text;
        std::string problem;
    };
    const std::string forms = "give " + std::string(kColourForms);
    const std::string hexDigits = "after # come 3 or 6 hexadecimal digits (#rgb or #rrggbb)";
    const std::string range = "not a colour number from 0 to 16777215";
    // Messages are compared whole. The ending depends on the form: text starting with # gets the
    // digit rule, and 16777216 and -1 get the range. The number 99999999999, too long for 32 bits,
    // gets the general list of forms instead, as an unknown name does.
    const std::vector<Case> cases{
        {"two digits", "#12", "\"#12\" is not a colour: " + hexDigits},
        {"letters that are no hexadecimal digits", "#gggggg",
         "\"#gggggg\" is not a colour: " + hexDigits},
        {"nine digits, which Qt alone would take", "#fffffffff",
         "\"#fffffffff\" is not a colour: " + hexDigits},
        {"an alpha channel", "#80ffffff", "\"#80ffffff\" is not a colour: " + hexDigits},
        {"a hash alone", "#", "\"#\" is not a colour: " + hexDigits},
        {"an unknown name", "notacolour", "\"notacolour\" is not a colour: " + forms},
        {"transparent, which paints nothing", "transparent",
         "\"transparent\" is not a colour: " + forms},
        {"a number past 24 bits", "16777216", "\"16777216\" is not a colour: " + range},
        {"a negative number", "-1", "\"-1\" is not a colour: " + range},
        {"a number past 32 bits", "99999999999", "\"99999999999\" is not a colour: " + forms},
        {"nothing", "", "\"\" is not a colour: " + forms},
        {"a name with a digit", "grey50", "\"grey50\" is not a colour: " + forms},
    };
    for (const Case& c : cases) {
        const ColourReading reading = ReadColourText(c.text);
        EXPECT_FALSE(reading.colour.has_value()) << c.meaning;
        EXPECT_EQ(reading.problem, c.problem) << c.meaning;
    }
}

TEST(ColourText, NumberRoundTripsThroughTheSettingsForm) {
    // The three channels of the first colour differ, so swapped bytes would show: 1, 2, 3
    // corresponds to 1 + 2*256 + 3*65536 = 197121.
    for (const QRgb colour : {qRgb(1, 2, 3), qRgb(255, 0, 128), qRgb(0, 0, 0)}) {
        const ColourReading reading = ReadColourText(std::to_string(ColourNumber(colour)));
        ASSERT_TRUE(reading.colour.has_value());
        EXPECT_EQ(*reading.colour, colour);
    }
}

} // namespace
} // namespace morvel
