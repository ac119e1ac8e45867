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

ParsedLine ParseLine(std::string_view line) {
    const std::string_view text = TrimIniBlanks(line);
    if (text.empty() || text.front() == ';') {
        return {};
    }
    if (text.front() == '[') {
        const auto close = text.rfind(']');
        if (close == std::string_view::npos) {
            return {};
        }
        return {LineKind::Section, TrimIniBlanks(text.substr(1, close - 1)), 0};
    }
    const auto equals = line.find('=');
    const std::string_view key = TrimIniBlanks(line.substr(0, equals));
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

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        lines.emplace_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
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
    m_sections.assign(1, Section{});
    std::string bytes;
    try {
        bytes = ReadRegularFile(m_path, kSettingsFileByteLimit);
    } catch (const FileReadRefusal& refusal) {
        if (refusal.errnoValue() != ENOENT && refusal.errnoValue() != ENOTDIR) {
            m_fileState = FileState::Unreadable;
            m_readError = refusal.what();
        }
        return;
    }
    loadLines(SplitLines(DecodeIniText(bytes)));
    m_fileState = FileState::Read;
}

void IniStore::loadLines(std::vector<std::string> lines) {
    m_sections.assign(1, Section{});
    m_sectionsByName.clear();
    for (std::string& line : lines) {
        appendLine(std::move(line));
    }
}

// Adds a line at the end of the file and indexes it the way it reads back from a file.
void IniStore::appendLine(std::string line) {
    const ParsedLine parsed = ParseLine(line);
    if (parsed.kind == LineKind::Section) {
        Section section;
        section.foldedName = FoldName(parsed.name);
        section.header = std::move(line);
        m_sectionsByName[section.foldedName].push_back(m_sections.size());
        m_sections.push_back(std::move(section));
        return;
    }
    Section& section = m_sections.back();
    if (parsed.kind == LineKind::Key) {
        section.keys.try_emplace(FoldName(parsed.name), section.lines.size());
        section.lastKey = section.lines.size();
    }
    section.lines.push_back(std::move(line));
}

void IniStore::indexSections() {
    m_sectionsByName.clear();
    for (std::size_t i = kBeforeFirstSection + 1; i < m_sections.size(); ++i) {
        m_sectionsByName[m_sections[i].foldedName].push_back(i);
    }
}

std::vector<std::string> IniStore::allLines() const {
    std::vector<std::string> lines = m_sections.front().lines;
    for (std::size_t i = kBeforeFirstSection + 1; i < m_sections.size(); ++i) {
        lines.push_back(m_sections[i].header);
        lines.insert(lines.end(), m_sections[i].lines.begin(), m_sections[i].lines.end());
    }
    return lines;
}

const std::vector<std::size_t>* IniStore::findSections(std::string_view section) const {
    const auto found = m_sectionsByName.find(FoldName(section));
    return found == m_sectionsByName.end() ? nullptr : &found->second;
}

std::optional<IniStore::KeyPlace> IniStore::findKey(std::string_view section,
                                                    std::string_view key) const {
    const std::vector<std::size_t>* sections = findSections(section);
    if (sections == nullptr) {
        return std::nullopt;
    }
    const std::string foldedKey = FoldName(key);
    for (const std::size_t index : *sections) {
        const auto& keys = m_sections[index].keys;
        if (const auto found = keys.find(foldedKey); found != keys.end()) {
            return KeyPlace{index, found->second};
        }
    }
    return std::nullopt;
}

std::string IniStore::readString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
    const auto place = findKey(section, key);
    if (!place) {
        return std::string(defaultValue);
    }
    const std::string_view line = m_sections[place->section].lines[place->line];
    const std::string_view value = UnquoteIniValue(line.substr(ParseLine(line).valueStart));
    return std::string(FirstCharacters(value, kMaxIniValueCharacters));
}

int IniStore::readInteger(std::string_view section, std::string_view key, int defaultValue) const {
    return ParseIniInteger(readString(section, key, {})).value_or(defaultValue);
}

bool IniStore::readBool(std::string_view section, std::string_view key, bool defaultValue) const {
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

bool IniStore::sectionExists(std::string_view section) const {
    const std::vector<std::size_t>* sections = findSections(section);
    return sections != nullptr &&
           std::any_of(sections->begin(), sections->end(),
                       [this](std::size_t index) { return m_sections[index].lastKey.has_value(); });
}

// Puts the line after the section's last key, or right after its header. Only blank lines and
// comments follow the last key, so no key moves.
void IniStore::insertKeyLine(Section& section, std::string line) {
    const std::size_t at = section.lastKey ? *section.lastKey + 1 : 0;
    const ParsedLine parsed = ParseLine(line);
    const LineKind kind = parsed.kind;
    if (kind == LineKind::Key) {
        section.keys.try_emplace(FoldName(parsed.name), at);
        section.lastKey = at;
    }
    section.lines.insert(section.lines.begin() + static_cast<std::ptrdiff_t>(at), std::move(line));
    if (kind == LineKind::Section) {
        loadLines(allLines()); // a key named like "[name]" reads back as a header: split there
    }
}

void IniStore::appendSection(std::string_view name, std::string keyLine) {
    const Section& last = m_sections.back();
    const bool fileIsEmpty = m_sections.size() == 1 && last.lines.empty();
    if (!fileIsEmpty && (last.lines.empty() || !IsBlankLine(last.lines.back()))) {
        m_sections.back().lines.emplace_back(); // a blank line between sections
    }
    appendLine('[' + std::string(name) + ']');
    appendLine(std::move(keyLine));
}

void IniStore::writeString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string storedValue = QuoteIniValue(RepairUtf8(value));
    if (const auto place = findKey(section, key)) {
        std::string& line = m_sections[place->section].lines[place->line];
        line = std::string(ParseLine(line).name) + '=' + storedValue;
        return;
    }
    std::string keyLine = std::string(key) + '=' + storedValue;
    if (const std::vector<std::size_t>* sections = findSections(section)) {
        insertKeyLine(m_sections[sections->front()], std::move(keyLine));
        return;
    }
    appendSection(section, std::move(keyLine));
}

void IniStore::writeInteger(std::string_view section, std::string_view key, int value) {
    writeString(section, key, std::to_string(value));
}

void IniStore::writeBool(std::string_view section, std::string_view key, bool value) {
    writeInteger(section, key, value ? 1 : 0);
}

void IniStore::eraseSection(std::string_view section) {
    const std::vector<std::size_t>* found = findSections(section);
    if (found == nullptr) {
        return;
    }
    const std::vector<std::size_t> erased = *found; // in file order
    const bool erasesFileEnd = erased.back() == m_sections.size() - 1;
    std::vector<Section> kept;
    kept.reserve(m_sections.size() - erased.size());
    auto nextErased = erased.begin();
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        if (nextErased != erased.end() && *nextErased == i) {
            ++nextErased;
        } else {
            kept.push_back(std::move(m_sections[i]));
        }
    }
    m_sections = std::move(kept);
    indexSections();
    std::vector<std::string>& lines = m_sections.back().lines;
    while (erasesFileEnd && !lines.empty() && IsBlankLine(lines.back())) {
        lines.pop_back(); // the separator that stood before the erased last section
    }
}

void IniStore::save() const {
    if (m_fileState == FileState::Unreadable) {
        ThrowUnableToWrite(m_path, m_readError); // replacing it would lose what could not be read
    }
    std::string content;
    const auto appendLine = [&content](const std::string& line) {
        content.append(line).append(kLineEnd);
    };
    for (const Section& section : m_sections) {
        if (!section.header.empty()) {
            appendLine(section.header);
        }
        std::for_each(section.lines.begin(), section.lines.end(), appendLine);
    }
    try {
        WriteFileAtomically(m_path, content);
    } catch (const PictureError& failure) {
        ThrowUnableToWrite(m_path, WriteFailureReason(m_path, failure.what()));
    }
}

} // namespace morvel
