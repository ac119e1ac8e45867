#include "gui/window/UpdateCheck.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace morvel {
namespace {

TEST(UpdateCheck, VerdictComesFromTheLowEightBitsOfTheResult) {
    const std::vector<std::pair<const char*, UpdateCheckResult>> cases{
        {"0", UpdateCheckResult::Continue},   {"1", UpdateCheckResult::Quit},
        {"256", UpdateCheckResult::Continue}, // low 8 bits zero
        {"257", UpdateCheckResult::Quit},     {"-1", UpdateCheckResult::Quit},
    };
    for (const auto& [result, expected] : cases) {
        ::setenv("MORVEL_TEST_UPDATE_RESULT", result, 1);
        EXPECT_EQ(RunUpdateCheck(MORVEL_UPDATE_STUB, 1), expected) << result;
    }
    ::unsetenv("MORVEL_TEST_UPDATE_RESULT");
}

TEST(UpdateCheck, PassesTheProgramsNamesAndTheFlag) {
    QTemporaryDir dir;
    // The folder is new, so the log holds just the one call made below.
    const std::string log = dir.filePath("calls.txt").toStdString();
    ::setenv("MORVEL_TEST_UPDATE_LOG", log.c_str(), 1);
    RunUpdateCheck(MORVEL_UPDATE_STUB, 1);
    ::unsetenv("MORVEL_TEST_UPDATE_LOG");
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "morvel|1.1.0|Morvel|1\n");
}

TEST(UpdateCheck, MissingLibraryOrEntry) {
    QTemporaryDir dir;
    // The temporary folder is empty, so the path is well formed but leads to no file.
    EXPECT_EQ(RunUpdateCheck(dir.filePath("update.so").toStdString(), 1),
              UpdateCheckResult::LibraryMissing);
    EXPECT_EQ(RunUpdateCheck("update.so", 1), UpdateCheckResult::LibraryMissing); // never searched
    // Here the library loads but lacks the entry, which gives a result of its own, apart from a
    // missing file.
    EXPECT_EQ(RunUpdateCheck(MORVEL_UPDATE_STUB_WITHOUT_ENTRY, 1), UpdateCheckResult::NoEntry);
}

} // namespace
} // namespace morvel
