/*
 * Checks how byte counts and file sizes are turned into text with two decimals, a unit and a
 * decimal separator.
 */
#include "index/FileSizeText.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(FileSizeText, UnitsAndHalfAwayFromZeroRounding) {
    // Each unit starts at its exact power of 1024. The unit is chosen before rounding: 1048575
    // bytes are 1023.999 KB, which rounds to 1024.00 KB and does not move on to 1.00 MB.
    const std::vector<std::pair<uint64_t, const char*>> cases{
        {0, "0.00 B"},           {1023, "1023.00 B"},        {1024, "1.00 KB"},
        {1152, "1.13 KB"}, // exactly 1.125: the half goes up, not to even
        {1536, "1.50 KB"},       {1048575, "1024.00 KB"},    {1048576, "1.00 MB"},
        {1073741824, "1.00 GB"}, {5368709120ULL, "5.00 GB"},
    };
    for (const auto& [bytes, expected] : cases) {
        EXPECT_EQ(FormatByteCount(bytes, QStringLiteral(".")).toStdString(), expected) << bytes;
    }
}

TEST(FileSizeText, UsesTheGivenDecimalSeparator) {
    EXPECT_EQ(FormatByteCount(1536, QStringLiteral(",")), QStringLiteral("1,50 KB"));
}

TEST(FileSizeText, MissingFileCountsAsZeroBytesInTheSystemLocale) {
    const QString expected =
        QStringLiteral("0") + QLocale::system().decimalPoint() + QStringLiteral("00 B");
    EXPECT_EQ(FormatFileSize("no/such/file.jpg"), expected);
}

} // namespace
} // namespace morvel
