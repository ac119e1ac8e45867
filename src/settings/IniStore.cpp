/*
 * Loads a settings file into one text with a span for each line, answers reads through sorted hash
 * indexes, and turns edits into changes of those spans until save() writes the lines out. New text
 * goes to the end of m_text and a line is pointed at it, so m_lines alone gives the file's order.
 * The headers, both indexes and m_lastKeys hold line numbers, so code that inserts or removes
 * lines must shift or rebuild them. Hashes only narrow a search: folded names are compared before
 * a line is taken.
 */
#include "settings/IniStore.h"

#include "files/AtomicFile.h"
#include "files/PictureError.h"
#include "settings/IniEncoding.h"
#include "settings/IniValue.h"

#include "files/RegularFile.h"

#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <iterator>
#include <stdexcept>

namespace morvel {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

enum class LineKind { Other, Section, Key };

// What one line of the file is: a "[section]" header, a "key=value" line, or anything else
// (blank lines, ";" comments, text without "=") that is kept but never read.
struct ParsedLine {
    LineKind kind = LineKind::Other;
    std::string_view name;      // section or key name, without surrounding blanks
    std::size_t valueStart = 0; // key lines: offset of the value
};

// The name returned is a view into the line given and lasts only as long as that text. "  Key = 5"
// gives the name "Key" and valueStart 7, counted in the untrimmed line so that callers can cut the
// value from the same text.
ParsedLine ParseLine(std::string_view line) {
    const std::string_view text = TrimIniBlanks(line);
    if (text.empty() || text.front() == ';') {
        return {};
    }
    // The bracket is tested before the "=", so "[a=b]" is a header and an unclosed "[a=b" is
    // neither header nor key. The last "]" ends the name: "[a]b] x" is the section "a]b".
    if (text.front() == '[') {
        const auto close = text.rfind(']');
        if (close == std::string_view::npos) {
            return {};
        }
        return {LineKind::Section, TrimIniBlanks(text.substr(1, close - 1)), 0};
    }
    const auto equals = line.find('=');
    const std::string_view key = TrimIniBlanks(line.substr(0, equals));
    // A line without "=" went into key whole, since npos means up to the end, and is turned down
    // here together with "=5", whose name is empty.
    if (equals == std::string_view::npos || key.empty()) {
        return {};
    }
    return {LineKind::Key, key, equals + 1};
}

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsBlankLine(std::string_view line) {
    return TrimIniBlanks(line).empty();
}

constexpr std::uint64_t kSettingsFileByteLimit = 16 * 1024 * 1024;

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The name under which sections and keys are indexed: two names fold alike exactly when they
// are equal without letter case, character by character (QString's simple case folding, which
// its case-insensitive comparison uses too).
std::string FoldName(std::string_view name) {
    // ASCII names are folded without a QString. The result must be what full folding gives for the
    // same letters, because a name from the file and the one asked for are matched by their folded
    // bytes.
    if (IsAscii(name)) {
        std::string folded(name);
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return folded;
    }
    return FromUtf8(name).toCaseFolded().toStdString();
}

// Expects a folded name, or spellings that differ in case would hash apart. std::hash promises
// equal results only within one run of the program, so these values can't be kept in a file.
std::uint64_t HashName(std::string_view foldedName) {
    return std::hash<std::string_view>{}(foldedName);
}

// Mixes the upper half into the lower, so both count in the 32 bits of an index entry.
std::uint32_t ShortHash(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash ^ (hash >> 32U));
}

// The hash a key is indexed by: its folded name's with its section's.
std::uint32_t KeyHash(std::uint64_t sectionHash, std::string_view foldedKey) {
    // The multiplication gives the two hashes different parts: with a plain XOR, key "a" of
    // section "b" and key "b" of section "a" would always collide.
    constexpr std::uint64_t kSpread = 0x9E3779B97F4A7C15ULL;
    return ShortHash((sectionHash * kSpread) ^ HashName(foldedKey));
}

[[noreturn]] void ThrowUnableToWrite(const std::string& path, const std::string& reason) {
    throw std::runtime_error("Unable to write to " + path + ". " + reason);
}

// The reason in a failed atomic write's text, "Cannot create file "<path>". <reason>"; the whole
// text when it reads otherwise.
std::string WriteFailureReason(const std::string& path, const std::string& failure) {
    const std::string lead = "Cannot create file \"" + path + "\". ";
    return failure.starts_with(lead) ? failure.substr(lead.size()) : failure;
}

} // namespace

IniStore::IniStore(std::string path) : m_path(std::move(path)) {
    load();
}

void IniStore::load() {
    std::string bytes;
    try {
        bytes = ReadRegularFile(m_path, kSettingsFileByteLimit);
    } catch (const FileReadRefusal& refusal) {
        // With these two errors nothing exists at the path, so the state stays Missing and save()
        // may create the file. After any other error a file may be there, and saving is blocked.
        if (refusal.errnoValue() != ENOENT && refusal.errnoValue() != ENOTDIR) {
            m_fileState = FileState::Unreadable;
        }
        m_readError = refusal.what();
        return;
    }
    m_isText = HoldsOnlyText(bytes);
    m_text = DecodeIniText(bytes);
    bytes = std::string();
    m_fileState = FileState::Read;
    const std::string_view text = m_text;
    m_lines.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    // A last line without a line end is taken too, as end then becomes the text's size. "a\r\nb"
    // gives the spans {0, 1} and {3, 1}; a text ending in "\n" gives no extra empty line.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::size_t size = end - start;
        if (size > 0 && text[end - 1] == '\r') {
            --size;
        }
        m_lines.push_back({static_cast<std::uint32_t>(start), static_cast<std::uint32_t>(size)});
        start = end + 1;
    }
    indexLines();
}

// The view points into m_text and may dangle once storeText() makes that string grow, so copy what
// is needed before storing.
std::string_view IniStore::lineText(std::size_t line) const {
    const LineSpan span = m_lines[line];
    return std::string_view(m_text).substr(span.start, span.size);
}

// The size is checked before the append, so offsets fit 32 bits and a refused text changes
// nothing. Replaced texts are not reclaimed and count towards the limit.
IniStore::LineSpan IniStore::storeText(std::string_view text) {
    if (m_text.size() + text.size() > UINT32_MAX) {
        throw std::length_error("Settings text beyond 4 GB");
    }
    const LineSpan span{static_cast<std::uint32_t>(m_text.size()),
                        static_cast<std::uint32_t>(text.size())};
    m_text.append(text);
    return span;
}

// Indexes every header and every key below a header (keys before the first header are kept
// but never read).
void IniStore::indexLines() {
    m_headers.clear();
    m_sectionIndex.clear();
    m_keyIndex.clear();
    m_lastKeys.clear();
    // The first pass only counts, so that the vectors are reserved for what they will hold instead
    // of growing past it.
    std::size_t headerCount = 0;
    std::size_t keyCount = 0;
    for (std::size_t line = 0; line < m_lines.size(); ++line) {
        const LineKind kind = ParseLine(lineText(line)).kind;
        headerCount += kind == LineKind::Section ? 1 : 0;
        keyCount += kind == LineKind::Key && headerCount > 0 ? 1 : 0;
    }
    m_headers.reserve(headerCount);
    m_sectionIndex.reserve(headerCount);
    m_keyIndex.reserve(keyCount);
    std::uint64_t sectionHash = 0;
    for (std::size_t line = 0; line < m_lines.size(); ++line) {
        const ParsedLine parsed = ParseLine(lineText(line));
        const auto at = static_cast<std::uint32_t>(line);
        if (parsed.kind == LineKind::Section) {
            sectionHash = HashName(FoldName(parsed.name));
            m_headers.push_back(at);
            m_sectionIndex.push_back({ShortHash(sectionHash), at});
        } else if (parsed.kind == LineKind::Key && !m_headers.empty()) {
            m_keyIndex.push_back({KeyHash(sectionHash, FoldName(parsed.name)), at});
        }
    }
    // m_headers is rising already, as lines are visited in order. The indexes need the sort for
    // binary search; with the line as second criterion, duplicates of a name come out in file
    // order.
    std::sort(m_sectionIndex.begin(), m_sectionIndex.end());
    std::sort(m_keyIndex.begin(), m_keyIndex.end());
}

std::string IniStore::sectionNameAt(std::size_t headerLine) const {
    return FoldName(ParseLine(lineText(headerLine)).name);
}

std::size_t IniStore::sectionEnd(std::size_t headerLine) const {
    // upper_bound looks for a header strictly after headerLine, so a header is not its own end.
    // With headers at 0 and 5 in a file of 9 lines, the sections end at 5 and 9.
    const auto next = std::upper_bound(m_headers.begin(), m_headers.end(), headerLine);
    return next == m_headers.end() ? m_lines.size() : *next;
}

std::optional<std::size_t> IniStore::headerAbove(std::size_t line) const {
    const auto next = std::upper_bound(m_headers.begin(), m_headers.end(), line);
    if (next == m_headers.begin()) {
        return std::nullopt;
    }
    return *std::prev(next);
}

// Calls visit(header line) for every section of that folded name in file order, until it
// returns false.
template <typename Visit>
void IniStore::forEachSection(std::string_view foldedName, Visit visit) const {
    const std::uint32_t hash = ShortHash(HashName(foldedName));
    for (auto entry =
             std::lower_bound(m_sectionIndex.begin(), m_sectionIndex.end(), NameEntry{hash, 0});
         entry != m_sectionIndex.end() && entry->hash == hash; ++entry) {
        if (sectionNameAt(entry->line) == foldedName && !visit(std::size_t{entry->line})) {
            return;
        }
    }
}

// The first line of the key in the first section of that name that holds it.
std::optional<std::size_t> IniStore::findKey(std::string_view section, std::string_view key) const {
    const std::string foldedSection = FoldName(section);
    const std::string foldedKey = FoldName(key);
    const std::uint32_t hash = KeyHash(HashName(foldedSection), foldedKey);
    for (auto entry = std::lower_bound(m_keyIndex.begin(), m_keyIndex.end(), NameEntry{hash, 0});
         entry != m_keyIndex.end() && entry->hash == hash; ++entry) {
        // Both names are checked, since another key, or this key in another section, may share the
        // hash. headerAbove() has a value here because only keys below a header are indexed.
        // Entries of one hash rise by line, so the topmost match wins.
        if (FoldName(ParseLine(lineText(entry->line)).name) == foldedKey &&
            sectionNameAt(*headerAbove(entry->line)) == foldedSection) {
            return entry->line;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> IniStore::lastKeyOf(std::size_t headerLine) const {
    // Remembered results save walking over the section's trailing comments again for each key
    // added in a row.
    for (const auto& [header, lastKey] : m_lastKeys) {
        if (header == headerLine) {
            return lastKey;
        }
    }
    for (std::size_t line = sectionEnd(headerLine); line > headerLine + 1; --line) {
        if (ParseLine(lineText(line - 1)).kind == LineKind::Key) {
            return line - 1;
        }
    }
    return std::nullopt;
}

std::string IniStore::readString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
    const auto line = findKey(section, key);
    // Only a missing key gives the default, which is returned as passed, neither unquoted nor cut.
    if (!line) {
        return std::string(defaultValue);
    }
    const std::string_view text = lineText(*line);
    const std::string_view value = UnquoteIniValue(text.substr(ParseLine(text).valueStart));
    return std::string(FirstCharacters(value, kMaxIniValueCharacters));
}

int IniStore::readInteger(std::string_view section, std::string_view key, int defaultValue) const {
    return ParseIniInteger(readString(section, key, {})).value_or(defaultValue);
}

bool IniStore::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniStore::sectionExists(std::string_view section) const {
    bool exists = false;
    // A section without keys doesn't end the search, as a later one of the same name may hold
    // some.
    forEachSection(FoldName(section), [this, &exists](std::size_t header) {
        for (std::size_t line = header + 1; line < sectionEnd(header) && !exists; ++line) {
            exists = ParseLine(lineText(line)).kind == LineKind::Key;
        }
        return !exists;
    });
    return exists;
}

// Puts a line into the file before line at, moving the lines from there down one.
void IniStore::insertLine(std::size_t at, std::string_view text) {
    // Stored first, since this can throw and no line number may have moved by then. The new line
    // is not indexed here; writeString() does that after the shift.
    const LineSpan span = storeText(text);
    m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(at), span);
    // Line numbers from at on grow by one and smaller ones stay, so the entries keep their order
    // and no index needs sorting again.
    const auto shift = [at](std::uint32_t& line) {
        if (line >= at) {
            ++line;
        }
    };
    std::for_each(m_headers.begin(), m_headers.end(), shift);
    for (NameEntry& entry : m_sectionIndex) {
        shift(entry.line);
    }
    for (NameEntry& entry : m_keyIndex) {
        shift(entry.line);
    }
    for (auto& [header, lastKey] : m_lastKeys) {
        shift(header);
        if (lastKey) {
            shift(*lastKey);
        }
    }
}

// Adds a line at the end of the file and indexes it the way it reads back from a file.
void IniStore::appendLine(std::string_view text) {
    const ParsedLine parsed = ParseLine(text);
    const auto at = static_cast<std::uint32_t>(m_lines.size());
    m_lines.push_back(storeText(text));
    if (parsed.kind == LineKind::Section) {
        const NameEntry entry{ShortHash(HashName(FoldName(parsed.name))), at};
        m_headers.push_back(at);
        m_sectionIndex.insert(std::upper_bound(m_sectionIndex.begin(), m_sectionIndex.end(), entry),
                              entry);
    } else if (parsed.kind == LineKind::Key && !m_headers.empty()) {
        const NameEntry entry{
            KeyHash(HashName(sectionNameAt(m_headers.back())), FoldName(parsed.name)), at};
        m_keyIndex.insert(std::upper_bound(m_keyIndex.begin(), m_keyIndex.end(), entry), entry);
        // A remembered last key of the final section would otherwise go stale, and the next key
        // would be inserted above this one.
        for (auto& [header, lastKey] : m_lastKeys) {
            if (header == m_headers.back()) {
                lastKey = at;
            }
        }
    }
}

void IniStore::writeString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string storedValue = QuoteIniValue(RepairUtf8(value));
    if (const auto line = findKey(section, key)) {
        // The name keeps the file's spelling but loses the blanks around it: writing 7 over "  Key
        // = 5" gives "Key=7". It is copied before storeText() can move m_text. Name and line
        // number stay the same, so the indexes need no change.
        const std::string text = std::string(ParseLine(lineText(*line)).name) + '=' + storedValue;
        m_lines[*line] = storeText(text);
        return;
    }
    const std::string keyLine = std::string(key) + '=' + storedValue;
    const std::string foldedSection = FoldName(section);
    std::optional<std::size_t> firstSection;
    forEachSection(foldedSection, [&firstSection](std::size_t header) {
        firstSection = header;
        return false;
    });
    if (!firstSection) {
        // A new section at the end, after a blank line.
        if (!m_lines.empty() && !IsBlankLine(lineText(m_lines.size() - 1))) {
            appendLine({});
        }
        // The header has to come before the key, as appendLine() files a key under the last
        // header.
        appendLine('[' + std::string(section) + ']');
        appendLine(keyLine);
        return;
    }
    // After the section's last key, or right after its header. Only blank lines and comments
    // follow the last key, so no key moves.
    const std::optional<std::size_t> lastKey = lastKeyOf(*firstSection);
    const std::size_t at = lastKey ? *lastKey + 1 : *firstSection + 1;
    insertLine(at, keyLine);
    // The entry follows what the line reads back as, so the index agrees with one built from the
    // saved file. A line that reads as a comment gets no entry.
    const ParsedLine parsed = ParseLine(keyLine);
    if (parsed.kind == LineKind::Key) {
        const NameEntry entry{KeyHash(HashName(foldedSection), FoldName(parsed.name)),
                              static_cast<std::uint32_t>(at)};
        m_keyIndex.insert(std::upper_bound(m_keyIndex.begin(), m_keyIndex.end(), entry), entry);
        // The header lies above the inserted line, so firstSection still names it. Dropping the
        // old entry first leaves one entry for the header.
        std::erase_if(m_lastKeys,
                      [&firstSection](const auto& known) { return known.first == *firstSection; });
        m_lastKeys.emplace_back(static_cast<std::uint32_t>(*firstSection),
                                static_cast<std::uint32_t>(at));
    } else if (parsed.kind == LineKind::Section) {
        indexLines(); // a key named like "[name]" reads back as a header: split there
    }
}

void IniStore::writeInteger(std::string_view section, std::string_view key, int value) {
    writeString(section, key, std::to_string(value));
}

void IniStore::writeBool(std::string_view section, std::string_view key, bool value) {
    writeInteger(section, key, value ? 1 : 0);
}

void IniStore::eraseSection(std::string_view section) {
    // The ranges are gathered before any line goes, because removals would make the header numbers
    // wrong in the middle of the search.
    std::vector<std::pair<std::size_t, std::size_t>> erased; // [header, end), in file order
    forEachSection(FoldName(section), [this, &erased](std::size_t header) {
        erased.emplace_back(header, sectionEnd(header));
        return true;
    });
    if (erased.empty()) {
        return;
    }
    const bool erasesFileEnd = erased.back().second == m_lines.size();
    std::vector<LineSpan> kept;
    std::size_t from = 0;
    for (const auto& [header, end] : erased) {
        kept.insert(kept.end(), m_lines.begin() + static_cast<std::ptrdiff_t>(from),
                    m_lines.begin() + static_cast<std::ptrdiff_t>(header));
        from = end;
    }
    kept.insert(kept.end(), m_lines.begin() + static_cast<std::ptrdiff_t>(from), m_lines.end());
    m_lines = std::move(kept);
    // The separator that stood before the erased last section; a header is never blank.
    while (erasesFileEnd && !m_lines.empty() && IsBlankLine(lineText(m_lines.size() - 1))) {
        m_lines.pop_back();
    }
    indexLines();
}

std::size_t IniStore::heldBytes() const {
    // Capacities count what is allocated, not just what is filled. sizeof doesn't evaluate
    // front(), so m_lastKeys may be empty.
    return m_text.capacity() + m_lines.capacity() * sizeof(LineSpan) +
           m_headers.capacity() * sizeof(std::uint32_t) +
           (m_sectionIndex.capacity() + m_keyIndex.capacity()) * sizeof(NameEntry) +
           m_lastKeys.capacity() * sizeof(m_lastKeys.front());
}

std::string IniStore::text() const {
    std::string content;
    // Enough for the whole result: the lines' spans don't overlap in m_text, which may hold
    // replaced texts as well.
    content.reserve(m_text.size() + m_lines.size() * kLineEnd.size());
    for (std::size_t line = 0; line < m_lines.size(); ++line) {
        content.append(lineText(line)).append(kLineEnd);
    }
    return content;
}

void IniStore::save() const {
    if (m_fileState == FileState::Unreadable) {
        ThrowUnableToWrite(m_path, m_readError); // replacing it would lose what could not be read
    }
    const std::string content = text();
    try {
        WriteFileAtomically(m_path, content);
    } catch (const PictureError& failure) {
        ThrowUnableToWrite(m_path, WriteFailureReason(m_path, failure.what()));
    }
}

} // namespace morvel
