// Feeds arbitrary bytes to the settings store as a file, reads every key and section it holds,
// saves it, and checks that the saved file reads back the same, saves to the same bytes, and that
// every value written back reads back unchanged.
#include "FuzzInputFile.h"
#include "settings/IniEncoding.h"
#include "settings/IniStore.h"
#include "settings/IniValue.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Takes its questions from the input itself: NamesIn lists the names in the decoded text, and
// ReadAll puts them to a store. The first store's answers are the baseline for a second store
// opened on the file the first one saved. Before the last comparison the baseline is changed to
// what AsWrittenBack predicts. All stages share one path, so the order of saving, rereading and
// writing matters.
constexpr std::string_view kMissing = "\x01missing";

struct Read {
    std::string section;
    std::string key; // empty: a sectionExists question
    std::string answer;
};

// Every section header and every key line, with the section it stands in.
std::vector<std::pair<std::string, std::string>> NamesIn(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> names;
    std::string section;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // A last line without a line feed takes the rest of the text, and emptying the text ends
        // the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        const std::string_view trimmed = morvel::TrimIniBlanks(line);
        if (trimmed.empty() || trimmed.front() == ';') {
            continue;
        }
        if (trimmed.front() == '[') {
            // The last bracket closes the header, so "[a]b]" names the section "a]b". A line with
            // no closing bracket leaves the previous section in force.
            const auto close = trimmed.rfind(']');
            if (close != std::string_view::npos) {
                section = morvel::TrimIniBlanks(trimmed.substr(1, close - 1));
                names.emplace_back(section, std::string());
            }
        } else if (const auto equals = line.find('='); equals != std::string_view::npos) {
            // The first equals sign ends the key: "a=b=c" gives "a". A line such as "=x" gives an
            // empty key, which ReadAll then asks as a section question.
            names.emplace_back(section, std::string(morvel::TrimIniBlanks(line.substr(0, equals))));
        }
    }
    return names;
}

std::vector<Read> ReadAll(const morvel::IniStore& store,
                          const std::vector<std::pair<std::string, std::string>>& names) {
    std::vector<Read> reads;
    for (const auto& [section, key] : names) {
        // The kMissing default tells an absent key from one with an empty value.
        const std::string answer = key.empty() ? (store.sectionExists(section) ? "yes" : "no")
                                               : store.readString(section, key, kMissing);
        reads.push_back({section, key, answer});
    }
    return reads;
}

// Comparing answers is enough, since both lists are built from the same names in the same order.
bool SameReads(const std::vector<Read>& a, const std::vector<Read>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].answer != b[i].answer) {
            return false;
        }
    }
    return true;
}

std::string FileBytes(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteBytes(const std::string& path, std::string_view bytes) {
    // Every input in a run reuses this path, so truncation drops what the previous one left.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// What a value reads as once written: line breaks, which would split the line, become spaces.
std::string AsWrittenBack(std::string value) {
    // Each character is replaced singly, so "a\r\nb" becomes "a", two spaces, "b".
    for (char& c : value) {
        if (c == '\r' || c == '\n') {
            c = ' ';
        }
    }
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = morvel::fuzz::RunFolder("fuzz-ini") + "/morvel.ini";
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    WriteBytes(path, bytes);
    const morvel::IniStore store(path);
    Check(store.fileState() == morvel::IniStore::FileState::Read);
    const auto names = NamesIn(morvel::DecodeIniText(bytes));
    std::vector<Read> reads = ReadAll(store, names);

    store.save();
    const std::string savedBytes = FileBytes(path);
    morvel::IniStore reread(path);
    Check(SameReads(ReadAll(reread, names), reads));
    // Saving what was just read must reproduce the file byte for byte.
    reread.save();
    Check(FileBytes(path) == savedBytes);

    for (Read& read : reads) {
        // Section questions hold "yes" or "no" rather than a value, and writing the kMissing
        // marker would create a key that was absent.
        if (!read.key.empty() && read.answer != kMissing) {
            reread.writeString(read.section, read.key, read.answer);
            // The expected answer changes only after the raw value was written, so the store
            // itself has to handle the line breaks.
            read.answer = AsWrittenBack(read.answer);
        }
    }
    Check(SameReads(ReadAll(reread, names), reads));
    return 0;
}
