#include "settings/IniStore.h"

#include "picture/AtomicFile.h"
#include "picture/PictureError.h"
#include "settings/IniEncoding.h"
#include "settings/IniValue.h"

#include <QFile>
#include <QString>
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

bool SameName(std::string_view a, std::string_view b) {
    return FromUtf8(a).compare(FromUtf8(b), Qt::CaseInsensitive) == 0;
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

QString FileName(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

[[noreturn]] void ThrowUnableToWrite(const std::string& path) {
    throw std::runtime_error("Unable to write to " + path);
}

} // namespace

IniStore::IniStore(std::string path) : m_path(std::move(path)) {
    load();
}

void IniStore::load() {
    QFile file(FileName(m_path));
    if (!file.exists()) {
        return;
    }
    m_fileState = FileState::Unreadable;
    if (!file.open(QIODevice::ReadOnly)) {
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return;
    }
    m_lines = SplitLines(DecodeIniText(std::string_view(bytes.constData(), bytes.size())));
    m_fileState = FileState::Read;
}

std::vector<IniStore::SectionSpan> IniStore::findSections(std::string_view section) const {
    std::vector<SectionSpan> spans;
    bool inSection = false;
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const ParsedLine parsed = ParseLine(m_lines[i]);
        if (parsed.kind != LineKind::Section) {
            continue;
        }
        if (inSection) {
            spans.back().end = i;
        }
        inSection = SameName(parsed.name, section);
        if (inSection) {
            spans.push_back({i, m_lines.size()});
        }
    }
    return spans;
}

std::optional<std::size_t> IniStore::findKey(std::string_view section, std::string_view key) const {
    for (const SectionSpan& span : findSections(section)) {
        for (std::size_t i = span.header + 1; i < span.end; ++i) {
            const ParsedLine parsed = ParseLine(m_lines[i]);
            if (parsed.kind == LineKind::Key && SameName(parsed.name, key)) {
                return i;
            }
        }
    }
    return std::nullopt;
}

std::string IniStore::readString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const {
    const auto index = findKey(section, key);
    if (!index) {
        return std::string(defaultValue);
    }
    const std::string_view line = m_lines[*index];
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
    for (const SectionSpan& span : findSections(section)) {
        for (std::size_t i = span.header + 1; i < span.end; ++i) {
            if (ParseLine(m_lines[i]).kind == LineKind::Key) {
                return true;
            }
        }
    }
    return false;
}

void IniStore::writeString(std::string_view section, std::string_view key, std::string_view value) {
    const std::string storedValue = QuoteIniValue(RepairUtf8(value));
    if (const auto index = findKey(section, key)) {
        std::string& line = m_lines[*index];
        line = std::string(ParseLine(line).name) + '=' + storedValue;
        return;
    }
    const std::string keyLine = std::string(key) + '=' + storedValue;
    const std::vector<SectionSpan> sections = findSections(section);
    if (!sections.empty()) {
        std::size_t lastKey = sections.front().header;
        for (std::size_t i = lastKey + 1; i < sections.front().end; ++i) {
            if (ParseLine(m_lines[i]).kind == LineKind::Key) {
                lastKey = i;
            }
        }
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(lastKey + 1), keyLine);
        return;
    }
    if (!m_lines.empty() && !IsBlankLine(m_lines.back())) {
        m_lines.emplace_back(); // a blank line between sections
    }
    m_lines.push_back('[' + std::string(section) + ']');
    m_lines.push_back(keyLine);
}

void IniStore::writeInteger(std::string_view section, std::string_view key, int value) {
    writeString(section, key, std::to_string(value));
}

void IniStore::writeBool(std::string_view section, std::string_view key, bool value) {
    writeInteger(section, key, value ? 1 : 0);
}

void IniStore::eraseSection(std::string_view section) {
    const std::vector<SectionSpan> sections = findSections(section);
    const bool erasesFileEnd = !sections.empty() && sections.back().end == m_lines.size();
    for (auto span = sections.rbegin(); span != sections.rend(); ++span) {
        m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(span->header),
                      m_lines.begin() + static_cast<std::ptrdiff_t>(span->end));
    }
    while (erasesFileEnd && !m_lines.empty() && IsBlankLine(m_lines.back())) {
        m_lines.pop_back(); // the separator that stood before the erased last section
    }
}

void IniStore::save() const {
    if (m_fileState == FileState::Unreadable) {
        ThrowUnableToWrite(m_path); // replacing it would lose what could not be read
    }
    std::string content;
    for (const std::string& line : m_lines) {
        content += line;
        content += kLineEnd;
    }
    try {
        WriteFileAtomically(m_path, content);
    } catch (const PictureError&) {
        ThrowUnableToWrite(m_path);
    }
}

} // namespace morvel
