// The error report: its text, caption and icon.
#include "gui/dialogs/ErrorReport.h"
#include "ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace morvel::test {
namespace {

struct FullStopCase {
    const char* message;
    const char* shown;
};

class ErrorReportTextTest : public ::testing::TestWithParam<FullStopCase> {};

TEST_P(ErrorReportTextTest, AddsAFullStopAfterACharacterSortingAfterTheDot) {
    EXPECT_EQ(ErrorReportText(QString::fromUtf8(GetParam().message)).toStdString(),
              GetParam().shown);
}

// The last character decides. "t", "2", "/" and "ć" have codes above the dot's 0x2E, so a full
// stop follows, even after "path/", whose slash is 0x2F. The apostrophe, "!", ")" and "-" lie
// below it, and the dot itself is not above, so those texts stay unchanged. An empty message has
// no last character and stays empty.
INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorReportTextTest,
    ::testing::Values(FullStopCase{"Cannot open file", "Cannot open file."},
                      FullStopCase{"code 42", "code 42."}, FullStopCase{"path/", "path/."},
                      FullStopCase{"Zażółć", "Zażółć."}, FullStopCase{"'x.jpg'", "'x.jpg'"},
                      FullStopCase{"Done.", "Done."}, FullStopCase{"Stop!", "Stop!"},
                      FullStopCase{"(a)", "(a)"}, FullStopCase{"a -", "a -"},
                      FullStopCase{"", ""}));

TEST(ErrorReportTest, ShowsTheTextWithTheApplicationTitleAndTheErrorIcon) {
    ScriptedDialogs dialogs;
    ReportError(dialogs, nullptr, QStringLiteral("Unable to write to x"));
    // Stops the test here if nothing was shown, since the lines below index the first message.
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(dialogs.messages[0].title, QStringLiteral("Morvel"));
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("Unable to write to x."));
}

} // namespace
} // namespace morvel::test
