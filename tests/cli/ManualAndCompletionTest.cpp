// The manual page and the shell completions against the option table and the settings keys.
#include "cli/SheetOptions.h"
#include "settings/ParameterKeys.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

namespace morvel::cli {
namespace {

// The paths below are built from this constant when the program starts, so it must stay first.
const QString kSourceDir = QStringLiteral(MORVEL_SOURCE_DIR);
const QString kManualPage = kSourceDir + "/docs/morvel-sheet.1";
const QString kBashCompletion = kSourceDir + "/data/completion/morvel-sheet.bash";
const QString kZshCompletion = kSourceDir + "/data/completion/_morvel-sheet";

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs a program to its end and returns its exit code and both outputs. A failed start or a run
// over 30 seconds is recorded with EXPECT, since ASSERT cannot be used in a function that returns
// a value.
ProgramRun RunProgram(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    EXPECT_TRUE(process.waitForFinished(30000)) << program.toStdString();
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

// Splits at white space into a set, so order and repeats do not count in comparisons, and a lone
// newline gives an empty set.
std::set<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::set<std::string> words;
    for (std::string word; in >> word;) {
        words.insert(word);
    }
    return words;
}

// What the bash completion offers for the words of a command line, the last one being completed.
std::set<std::string> BashOffers(const QString& words) {
    // The words are pasted in as bash source, so '' becomes an empty word. The index of the last
    // word goes to COMP_CWORD, as bash itself would set it before calling the completion function.
    const QString script = QStringLiteral("source \"$1\"; COMP_WORDS=(%1); "
                                          "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); _morvel_sheet; "
                                          "printf '%s\\n' \"${COMPREPLY[@]}\"")
                               .arg(words);
    // After -c and the script, the first argument becomes $0 and the second $1, the file to
    // source.
    const ProgramRun run = RunProgram("bash", {"-c", script, "bash", kBashCompletion});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The exit code is that of the final printf, so an error inside the completion may show only
    // here.
    EXPECT_EQ(run.err, "") << words.toStdString();
    return Words(run.out);
}

std::set<std::string> LongOptions() {
    const std::vector<std::string> names = LongOptionNames();
    return {names.begin(), names.end()};
}

// The keys of the table without the grid keys, each with the suffix: "=" for what --set completes,
// nothing for the bare names.
std::set<std::string> SettableKeys(const std::string& suffix) {
    std::set<std::string> keys;
    for (const ParameterKey& key : ParameterKeys()) {
        if (!IsGridKey(key)) {
            keys.insert(std::string(key.name) + suffix);
        }
    }
    return keys;
}

TEST(ManualPage, RendersWithoutWarningsAndDescribesEveryOption) {
    const QString groff = QStandardPaths::findExecutable("groff");
    ASSERT_FALSE(groff.isEmpty()) << "groff is missing: scripts/install-deps.sh installs it";
    // -ww turns on all warnings and -z drops the formatted page, so whatever arrives on the error
    // output is a complaint about the source.
    const ProgramRun run = RunProgram(groff, {"-man", "-Tutf8", "-ww", "-z", kManualPage});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    QFile page(kManualPage);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const std::string source = page.readAll().toStdString();
    for (std::string name : LongOptionNames()) {
        // In the page's source a literal hyphen is written "\-", so "--quality" must be looked up
        // as "\-\-quality".
        name.replace(0, 2, "\\-\\-");
        EXPECT_NE(source.find(name), std::string::npos) << name;
    }
}

// Each key of the table has its entry, '.BR Key " (range; default D)"', with the default a
// sheet's parameters start from as the settings file stores it ("empty" for an empty text).
TEST(ManualPage, DescribesEverySettingsKeyWithItsDefault) {
    QFile page(kManualPage);
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const std::string source = page.readAll().toStdString();
    // Writing default parameters into an empty store yields each default in its stored spelling,
    // so the test needs no list of its own.
    IniStore defaults({});
    WriteParameters(defaults, SheetParameters{});
    for (const ParameterKey& key : ParameterKeys()) {
        const std::string head = ".BR " + std::string(key.name) + " \" (";
        const size_t at = source.find(head);
        // Fatal, because the position is used to cut out the entry.
        ASSERT_NE(at, std::string::npos) << key.name << " has no entry";
        const std::string entry = source.substr(at, source.find('\n', at) - at);
        const size_t defaultAt = entry.find("; default ");
        ASSERT_NE(defaultAt, std::string::npos) << entry;
        // "; default " has 10 characters and the closing parenthesis and quote are 2 more, hence
        // 12. For an entry of 27 characters with the marker at 14, the value starts at 24 and is 1
        // character long.
        const std::string shown = entry.substr(defaultAt + 10, entry.size() - defaultAt - 12);
        const std::string stored = defaults.readString(kParametersSection, key.name, {});
        EXPECT_EQ(shown, stored.empty() ? "empty" : stored) << key.name;
    }
}

TEST(BashCompletion, OffersTheOptionsTheirValuesAndTheSettingsKeys) {
    struct Case {
        const char* meaning;
        QString words;
        std::set<std::string> offers;
    };
    // Bash splits a command line at "=" by default, so "--format=p" reaches the completion as
    // three words, which is how that case spells it.
    const std::vector<Case> cases{
        {"every long option after --", "morvel-sheet --", LongOptions()},
        {"the options a prefix begins", "morvel-sheet -q 5 --qu", {"--quality", "--quiet"}},
        {"the formats after --format", "morvel-sheet --format ''", {"jpg", "png", "bmp", "pdf"}},
        {"the formats after --format=", "morvel-sheet --format = p", {"png", "pdf"}},
        {"the papers after --paper", "morvel-sheet --paper L", {"Letter", "Legal"}},
        {"every key --set takes", "morvel-sheet --set ''", SettableKeys("=")},
        {"the keys a prefix begins", "morvel-sheet --set Tyt",
         [] {
             std::set<std::string> keys = SettableKeys("=");
             std::erase_if(keys, [](const std::string& key) { return !key.starts_with("Tyt"); });
             return keys;
         }()},
        {"nothing for a number", "morvel-sheet --jobs ''", {}},
        {"nothing for a resolution", "morvel-sheet --dpi ''", {}},
    };
    for (const Case& c : cases) {
        // The sets must be equal, so an offer too many fails as well as a missing one.
        EXPECT_EQ(BashOffers(c.words), c.offers) << c.meaning;
    }
}

// zsh itself is not needed to build or test; the file must still name every option and key.
TEST(ZshCompletion, NamesEveryOptionAndSettingsKey) {
    QFile file(kZshCompletion);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::string source = file.readAll().toStdString();
    for (const std::string& name : LongOptionNames()) {
        // A match anywhere in the text is enough for an option.
        EXPECT_NE(source.find(name), std::string::npos) << name;
    }
    const std::set<std::string> words = Words(source);
    for (const std::string& key : SettableKeys("")) {
        // Keys must stand as whole words, so a longer key cannot hide the absence of a shorter one
        // that it contains.
        EXPECT_TRUE(words.contains(key)) << key;
    }
}

} // namespace
} // namespace morvel::cli
