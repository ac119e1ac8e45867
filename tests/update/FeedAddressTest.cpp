/*
 * Checks which update feed address ChooseFeedAddress settles on, given a built-in address and a
 * test address. A table of cases goes through one loop, each row pairing the two inputs with the
 * expected address or with none. The rows show that a test address replaces the built-in one only
 * if it is http or https on a numeric loopback address, and that it cannot stand in for a built-in
 * address that is missing or unusable.
 */
#include "update/FeedAddress.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(FeedAddress, TheTestAddressTakesThePlaceOfTheBuiltInOneOnlyOnThisMachine) {
    struct Case {
        const char* meaning;
        const char* builtIn;
        const char* test;
        const char* chosen; // nullptr: no address, the library does not ask
    };
    // A test address that is refused falls back to the built-in one instead of switching the feed
    // off. The port 99999999 is past the limit of 65535, so that URL does not parse.
    const Case cases[] = {
        {"no address built in: never asks", "", "", nullptr},
        {"no address built in: the test address does not make it ask", "",
         "http://127.0.0.1:8080/feed", nullptr},
        {"a built-in address that is not https is none", "http://example.org/feed", "", nullptr},
        {"a built-in address without a host is none", "https:///feed", "", nullptr},
        {"the built-in https address", "https://example.org/feed", "", "https://example.org/feed"},
        {"an http test address on 127.0.0.1", "https://example.org/feed",
         "http://127.0.0.1:8080/feed", "http://127.0.0.1:8080/feed"},
        {"an https test address on another loopback address", "https://example.org/feed",
         "https://127.3.2.1/feed", "https://127.3.2.1/feed"},
        {"an IPv6 loopback test address", "https://example.org/feed", "http://[::1]:8080/feed",
         "http://[::1]:8080/feed"},
        {"a host name is not taken, not even localhost", "https://example.org/feed",
         "http://localhost:8080/feed", "https://example.org/feed"},
        {"another machine is not taken", "https://example.org/feed", "http://192.0.2.1:8080/feed",
         "https://example.org/feed"},
        {"a name that begins like a loopback address is not taken", "https://example.org/feed",
         "http://127.0.0.1.example.net/feed", "https://example.org/feed"},
        {"another scheme is not taken", "https://example.org/feed", "ftp://127.0.0.1/feed",
         "https://example.org/feed"},
        {"a test address that does not read is not taken", "https://example.org/feed",
         "http://127.0.0.1:99999999/feed", "https://example.org/feed"},
    };
    for (const Case& c : cases) {
        const std::optional<QUrl> chosen =
            ChooseFeedAddress(QString::fromUtf8(c.builtIn), QString::fromUtf8(c.test));
        if (c.chosen == nullptr) {
            EXPECT_FALSE(chosen.has_value()) << c.meaning;
        } else {
            // value_or turns a missing address into an empty QUrl, so the row fails with its
            // meaning printed and the remaining rows still run.
            EXPECT_EQ(chosen.value_or(QUrl()), QUrl(QString::fromUtf8(c.chosen))) << c.meaning;
        }
    }
}

} // namespace
} // namespace morvel
