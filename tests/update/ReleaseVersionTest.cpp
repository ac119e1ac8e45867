/*
 * Checks how ReleaseVersion parses dotted numbers and orders them. The comparison tests build
 * their values through Version, which reports text that does not parse, while the last test calls
 * parse itself because there an empty optional is the expected result.
 */
#include "update/ReleaseVersion.h"

#include <gtest/gtest.h>

#include <QString>

namespace morvel {
namespace {

ReleaseVersion Version(const char* text) {
    const std::optional<ReleaseVersion> version = ReleaseVersion::parse(QString::fromUtf8(text));
    EXPECT_TRUE(version.has_value()) << text;
    // After a failed parse the test goes on with version 0, so the remaining cases still run.
    return version.value_or(*ReleaseVersion::parse(u"0"));
}

TEST(ReleaseVersion, PartsCompareAsNumbersAndMissingPartsAsZero) {
    struct Case {
        const char* newer;
        const char* older;
    };
    // As text "1.10.0" would sort before "1.9.0"; as numbers 10 beats 9. In "1.2.1" against "1.2"
    // the missing third part counts as 0, and 1 beats it.
    const Case cases[] = {
        {"1.10.0", "1.9.0"},    {"1.2.0", "1.1.99"}, {"2", "1.99.99"}, {"1.2.1", "1.2"},
        {"1.1.0.1", "1.1.0"},   {"10.0", "9.9"},     {"0.0.1", "0"},   {"1.0.10", "1.0.9"},
        {"999999999", "1.2.3"}, {"1.01", "1.0"},
    };
    for (const auto& [newer, older] : cases) {
        EXPECT_GT(Version(newer), Version(older)) << newer << " > " << older;
        EXPECT_LT(Version(older), Version(newer)) << older << " < " << newer;
    }
}

TEST(ReleaseVersion, TrailingZerosAndLeadingZerosNameTheSameRelease) {
    const std::pair<const char*, const char*> cases[] = {
        {"1.2", "1.2.0"}, {"1.2.0.0", "1.2"}, {"0", "0.0.0"}, {"01.002", "1.2"}, {"3", "3.0"},
    };
    for (const auto& [first, second] : cases) {
        EXPECT_EQ(Version(first), Version(second)) << first << " == " << second;
    }
}

TEST(ReleaseVersion, AnythingButDottedDecimalNumbersIsNoRelease) {
    // Four parts and nine digits parse in the tests above; here five parts and ten digits do not.
    // Digits outside ASCII are refused too.
    const char* const cases[] = {
        "",          ".",          "1.",    ".1",  "1..2",    "v1.2",
        "1.2-beta",  " 1.2",       "1.2 ",  "1,2", "+1.2",    "-1.2",
        "1.2.3.4.5", "1234567890", "1.0x1", "1e3", "1.2.3\n", "\u0661.\u0662",
        "１.２",     "1.2/3",
    };
    for (const char* text : cases) {
        EXPECT_FALSE(ReleaseVersion::parse(QString::fromUtf8(text)).has_value())
            << '"' << text << '"';
    }
}

} // namespace
} // namespace morvel
