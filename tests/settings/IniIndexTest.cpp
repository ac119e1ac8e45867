/*
 * Tests IniStore against a slow model that is easy to check by eye. ReferenceIni keeps the lines
 * in a vector and searches them afresh for each call; random files and random operations go to
 * both, and answers and saved bytes must agree. A second test builds a file of 20000 sections and
 * compares the saved result with text put together by hand. When a rule of the store changes, the
 * model has to change with it.
 */
#include "settings/IniEncoding.h"
#include "settings/IniStore.h"
#include "settings/IniValue.h"
#include "settings/SettingsTestSupport.h"
#include "support/TestPhotos.h"

#include <QString>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace morvel {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// The store's rules written the plain way: every lookup walks every line and compares names
// with QString's case-insensitive comparison. The indexed store must give the same answers and
// write the same file.
class ReferenceIni {
public:
    explicit ReferenceIni(std::vector<std::string> lines) : m_lines(std::move(lines)) {}

    // Returns "<default>" when the key is absent, the same text the random test hands to the store
    // as its default.
    std::string readString(const std::string& section, const std::string& key) const {
        const auto index = findKey(section, key);
        if (!index) {
            return "<default>";
        }
        // findKey accepts only lines that contain '=', so the find below cannot fail. The first
        // '=' ends the key; later ones belong to the value.
        const std::string& line = m_lines[*index];
        const std::string_view value =
            UnquoteIniValue(std::string_view(line).substr(line.find('=') + 1));
        return std::string(FirstCharacters(value, kMaxIniValueCharacters));
    }

    // A header alone is not enough: some section of that name must hold at least one key line.
    bool sectionExists(const std::string& section) const {
        for (const auto& [header, end] : sections(section)) {
            for (std::size_t i = header + 1; i < end; ++i) {
                if (isKey(m_lines[i])) {
                    return true;
                }
            }
        }
        return false;
    }

    void writeString(const std::string& section, const std::string& key, const std::string& v) {
        const std::string stored = QuoteIniValue(RepairUtf8(v));
        if (const auto index = findKey(section, key)) {
            // The key keeps the spelling it has in the file, not the caller's, but blanks around
            // it are lost.
            m_lines[*index] = std::string(keyName(m_lines[*index])) + '=' + stored;
            return;
        }
        const auto found = sections(section);
        if (!found.empty()) {
            // A new key goes into the first section of that name, right after its last key, or
            // right after the header if it has none. Comments and blank lines that follow the last
            // key therefore stay below the new one.
            std::size_t lastKey = found.front().first;
            for (std::size_t i = lastKey + 1; i < found.front().second; ++i) {
                lastKey = isKey(m_lines[i]) ? i : lastKey;
            }
            m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(lastKey + 1),
                           key + '=' + stored);
            return;
        }
        // A new section is set off by an empty line unless the file is empty or already ends in a
        // blank line.
        if (!m_lines.empty() && !TrimIniBlanks(m_lines.back()).empty()) {
            m_lines.emplace_back();
        }
        m_lines.push_back('[' + section + ']');
        m_lines.push_back(key + '=' + stored);
    }

    void eraseSection(const std::string& section) {
        const auto found = sections(section);
        // Worked out before erasing, because m_lines.size() changes below. Trailing blank lines
        // are removed only if the erased section reached the end of the file.
        const bool erasesEnd = !found.empty() && found.back().second == m_lines.size();
        // Goes from the last span to the first, so that erasing one does not shift the line
        // numbers of those still to come.
        for (auto span = found.rbegin(); span != found.rend(); ++span) {
            m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(span->first),
                          m_lines.begin() + static_cast<std::ptrdiff_t>(span->second));
        }
        while (erasesEnd && !m_lines.empty() && TrimIniBlanks(m_lines.back()).empty()) {
            m_lines.pop_back();
        }
    }

    std::string text() const {
        std::string text;
        for (const std::string& line : m_lines) {
            text += line + "\r\n";
        }
        return text;
    }

private:
    static bool sameName(std::string_view a, std::string_view b) {
        return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
                   .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())),
                            Qt::CaseInsensitive) == 0;
    }
    // The name runs to the last ']' on the line, so "[[k]]" is the section "[k]", and text after
    // that bracket is ignored.
    static std::optional<std::string_view> headerName(std::string_view line) {
        const std::string_view text = TrimIniBlanks(line);
        if (text.empty() || text.front() != '[' || text.rfind(']') == std::string_view::npos) {
            return std::nullopt;
        }
        return TrimIniBlanks(text.substr(1, text.rfind(']') - 1));
    }
    static std::string_view keyName(std::string_view line) {
        return TrimIniBlanks(line.substr(0, line.find('=')));
    }
    // Key names end at the first '=', so a line "a=b=1" has the key "a". Looking up "a=b" never
    // finds it, and each write of such a key adds another line. A key ";c" likewise turns into a
    // comment once written.
    static bool isKey(std::string_view line) {
        const std::string_view text = TrimIniBlanks(line);
        return !text.empty() && text.front() != ';' && text.front() != '[' &&
               line.find('=') != std::string_view::npos && !keyName(line).empty();
    }
    std::vector<std::pair<std::size_t, std::size_t>> sections(const std::string& name) const {
        std::vector<std::pair<std::size_t, std::size_t>> spans;
        bool inSection = false;
        for (std::size_t i = 0; i < m_lines.size(); ++i) {
            const auto header = headerName(m_lines[i]);
            if (!header) {
                continue;
            }
            if (inSection) {
                spans.back().second = i;
            }
            inSection = sameName(*header, name);
            if (inSection) {
                spans.emplace_back(i, m_lines.size());
            }
        }
        return spans;
    }
    // The first match in file order wins, and later sections of the same name are searched too.
    // Blanks are trimmed from the file's names but not from the names asked for, so " Parametry "
    // matches nothing.
    std::optional<std::size_t> findKey(const std::string& section, const std::string& key) const {
        for (const auto& [header, end] : sections(section)) {
            for (std::size_t i = header + 1; i < end; ++i) {
                if (isKey(m_lines[i]) && sameName(keyName(m_lines[i]), key)) {
                    return i;
                }
            }
        }
        return std::nullopt;
    }

    std::vector<std::string> m_lines;
};

// Names that differ only in letter case (ASCII and Polish letters, the Kelvin sign that folds to
// "k", the long s that folds to "s"), names with blanks and names that look like other lines.
const std::vector<std::string> kNames = {
    "Parametry", "PARAMETRY", "parametry", " Parametry ", "Łódź", "łÓDŹ", "key",
    "\u212Aey",  "\u017F",    "S",         "ß",           "SS",   "a=b",  "[k]",
    ";c",        "",          "x y"};
const std::vector<std::string> kValues = {"1", "", " spaced ", "\"quoted\"", "żółw", "a=b"};

std::string Pick(std::mt19937& random, const std::vector<std::string>& from) {
    // The distribution includes both ends, hence size() - 1; the list must not be empty.
    return from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)];
}

std::vector<std::string> RandomLines(std::mt19937& random, int count) {
    std::vector<std::string> lines;
    for (int i = 0; i < count; ++i) {
        // Half of the lines are keys: 0 gives a header, 1 an empty line, 2 a comment, and 3 to 5 a
        // key. Keys may come before the first header, where they belong to no section.
        switch (std::uniform_int_distribution<int>(0, 5)(random)) {
        case 0:
            lines.push_back('[' + Pick(random, kNames) + ']');
            break;
        case 1:
            lines.emplace_back();
            break;
        case 2:
            lines.push_back("; " + Pick(random, kNames));
            break;
        default:
            lines.push_back(Pick(random, kNames) + '=' + Pick(random, kValues));
            break;
        }
    }
    return lines;
}

class IniIndexTest : public test::SettingsFolderFixture {
protected:
    std::string iniPath() const { return pathOf("morvel.ini"); }
    std::string saved(const IniStore& store) const {
        store.save();
        return ReadBytes(iniPath());
    }
};

TEST_F(IniIndexTest, AnswersAndWritesLikeAWalkOverEveryLine) {
    // The fixed seed makes a failure repeatable with the same standard library; the round and step
    // in the message tell where it happened.
    std::mt19937 random(20261217);
    for (int round = 0; round < 40; ++round) {
        const std::vector<std::string> lines = RandomLines(random, 30);
        ReferenceIni reference(lines);
        WriteBytes(iniPath(), reference.text());
        IniStore store(iniPath());
        for (int step = 0; step < 60; ++step) {
            const std::string section = Pick(random, kNames);
            const std::string key = Pick(random, kNames);
            // One step in ten erases, three write and six read, so that reads mostly meet a file
            // already altered in this round.
            switch (std::uniform_int_distribution<int>(0, 9)(random)) {
            case 0:
                reference.eraseSection(section);
                store.eraseSection(section);
                break;
            case 1:
            case 2:
            case 3: {
                const std::string value = Pick(random, kValues);
                reference.writeString(section, key, value);
                store.writeString(section, key, value);
                break;
            }
            default:
                ASSERT_EQ(store.readString(section, key, "<default>"),
                          reference.readString(section, key))
                    << "round " << round << " step " << step << " [" << section << "] " << key;
                ASSERT_EQ(store.sectionExists(section), reference.sectionExists(section))
                    << "round " << round << " step " << step << " [" << section << "]";
            }
        }
        // Comparing the whole file also catches a misplaced line or changed spelling that none of
        // the random reads asked about.
        ASSERT_EQ(saved(store), reference.text()) << "round " << round;
    }
}

// A file of the size that used to take seconds: every section keeps its own keys, in place.
TEST_F(IniIndexTest, FileWithManySectionsReadsWritesAndErasesEachOne) {
    constexpr int kSections = 20000;
    std::string text;
    for (int i = 0; i < kSections; ++i) {
        text += "[Sekcja" + std::to_string(i) + "]\r\nA=" + std::to_string(i) + "\r\n; uwaga\r\n";
    }
    // A second copy of section 7, in capitals and at the very end, with a key the first copy
    // lacks.
    WriteBytes(iniPath(), text + "[SEKCJA7]\r\nB=dup\r\n");
    IniStore store(iniPath());
    // A step of 997 samples 21 sections spread over the file, from 0 to 19940.
    for (int i = 0; i < kSections; i += 997) {
        ASSERT_EQ(store.readInteger("sekcja" + std::to_string(i), "a", -1), i) << i;
    }
    EXPECT_EQ(store.readString("Sekcja7", "B", "none"), "dup") << "a later copy of a section";
    store.writeInteger("Sekcja3", "B", 30);
    store.writeInteger("Sekcja4", "A", 40);
    // Must remove both copies of section 7: the one in the middle and the one in capitals at the
    // end.
    store.eraseSection("sekcja7");
    store.eraseSection("Sekcja" + std::to_string(kSections - 1));
    store.writeInteger("Nowa", "C", 1);
    const std::string written = saved(store);
    std::string expected;
    for (int i = 0; i < kSections - 1; ++i) {
        if (i == 7) {
            continue;
        }
        const std::string a = std::to_string(i == 4 ? 40 : i);
        // In section 3 the new B stands between the existing key and the comment, as new keys
        // follow the last key.
        expected += "[Sekcja" + std::to_string(i) + "]\r\nA=" + a + "\r\n" +
                    (i == 3 ? "B=30\r\n" : "") + "; uwaga\r\n";
    }
    // The empty line comes from appending a new section after a line that is not blank, the
    // comment of section 19998.
    expected += "\r\n[Nowa]\r\nC=1\r\n";
    EXPECT_EQ(written, expected);
    // Opens the file again, so the value comes from what was saved and not from the first store's
    // memory.
    EXPECT_EQ(IniStore(iniPath()).readInteger("Sekcja3", "B", -1), 30);
}

} // namespace
} // namespace morvel
