/*
 * Hands raw JSON bytes straight to ReadReleaseFeed, with no server involved, and checks the
 * optional Release that comes back. One test compares the members read from a complete answer, and
 * the other runs a table of answers that must each give an empty optional.
 */
#include "update/ReleaseFeed.h"

#include <gtest/gtest.h>

namespace morvel {
namespace {

TEST(ReleaseFeed, ReadsTheVersionAndTheDownloadPage) {
    const std::optional<Release> release = ReadReleaseFeed(
        R"({"version": "1.10.2", "url": "https://example.org/morvel/pobierz?z=1#a",
            "notes": ["other members are passed over"]})");
    // An ASSERT, since the lines below dereference the optional and must not run when it is empty.
    ASSERT_TRUE(release.has_value());
    EXPECT_EQ(release->versionText, QStringLiteral("1.10.2"));
    EXPECT_EQ(release->version, *ReleaseVersion::parse(u"1.10.2"));
    EXPECT_EQ(release->downloadPage,
              QUrl(QStringLiteral("https://example.org/morvel/pobierz?z=1#a")));
}

TEST(ReleaseFeed, AnAnswerThatIsNotAReleaseReadsAsNothing) {
    // A version given as the bare number 1.2 is refused, although the string "1.2" would parse.
    // The javascript case needs the x delimiter because the )" inside it would end a plain raw
    // string.
    const char* const cases[] = {
        "",
        "1.2.0",
        "<html>Not found</html>",
        R"(["1.2.0", "https://example.org/"])",
        R"({"version": "1.2.0", "url": "https://example.org/")", // cut short
        R"({"url": "https://example.org/"})",
        R"({"version": "1.2.0"})",
        R"({"version": 1.2, "url": "https://example.org/"})",
        R"({"version": "v1.2.0", "url": "https://example.org/"})",
        R"({"version": "1.2.0-rc1", "url": "https://example.org/"})",
        R"({"version": "1.2.0", "url": "http://example.org/"})",
        R"x({"version": "1.2.0", "url": "javascript:alert(1)"})x",
        R"({"version": "1.2.0", "url": "file:///etc/passwd"})",
        R"({"version": "1.2.0", "url": "https://"})",
        R"({"version": "1.2.0", "url": "https:///download"})",
        R"({"version": "1.2.0", "url": "https://exa mple.org/"})",
        R"({"version": "1.2.0", "url": ["https://example.org/"]})",
    };
    for (const char* answer : cases) {
        EXPECT_FALSE(ReadReleaseFeed(QByteArray(answer)).has_value()) << answer;
    }
}

} // namespace
} // namespace morvel
