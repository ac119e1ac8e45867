#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvel {

// A private-profile store on one file: section and key names compared without letter case;
// unknown sections, keys, comments and blank lines kept in place. Reading never fails (missing
// things give the default). Texts are UTF-8 at this interface; a file that is not valid UTF-8 is
// read as Windows-1250, and the file is always written as UTF-8 with CR LF line ends.
// save() writes the whole file to a temporary file beside it and renames it over the old one,
// throwing std::runtime_error "Unable to write to <path>. <reason>" on failure (the system's
// reason, or why the old file could not be read); the old file then stays as it was.
// The file is read only when it is a regular file of at most 16 MB; anything else leaves the
// store Unreadable with the reason in readError().
// Sections and keys are indexed by hashes of their case-folded names, so loading, each read or
// write and saving take time in proportion to the file, not to its square; the lines are held as
// spans of one text, so memory stays a small multiple of the file's size.
class IniStore {
public:
    enum class FileState {
        Missing,    // no file at the path: the store starts empty
        Read,       // the file's lines are loaded
        Unreadable, // a file is there but could not be read; save() refuses to replace it
    };

    explicit IniStore(std::string path); // reads the file when it exists; touches nothing
    const std::string& path() const { return m_path; }
    FileState fileState() const { return m_fileState; }
    // Why the file could not be read ("Larger than 16 MB", "Not a regular file", the system's
    // reason); when fileState() is Missing, the system's reason for that ("No such file or
    // directory"); empty when the file was read.
    const std::string& readError() const { return m_readError; }
    // False when the file read holds bytes no text file holds (NUL and the control characters
    // other than tab, line ends, form feed and end of file): a picture or other binary data,
    // which reads as a file without any setting.
    bool isText() const { return m_isText; }

    // The stored value without surrounding blanks and one pair of surrounding quotes, at most
    // 2047 characters; an empty stored value is returned as empty, not as the default.
    std::string readString(std::string_view section, std::string_view key,
                           std::string_view defaultValue) const;
    // The stored text as an integer (see ParseIniInteger); anything else gives the default.
    int readInteger(std::string_view section, std::string_view key, int defaultValue) const;
    // readInteger with 1 or 0 as default; any non-zero number is true.
    bool readBool(std::string_view section, std::string_view key, bool defaultValue) const;
    // True when the section holds at least one key.
    bool sectionExists(std::string_view section) const;

    // Replaces the key's value in place, or adds the key after the section's last key, or adds
    // the section at the end of the file. Invalid UTF-8 in the value is replaced by U+FFFD.
    void writeString(std::string_view section, std::string_view key, std::string_view value);
    void writeInteger(std::string_view section, std::string_view key, int value);
    void writeBool(std::string_view section, std::string_view key, bool value);
    // Removes every section of that name with all its lines; a missing section is no error.
    void eraseSection(std::string_view section);

    void save() const;
    // What save() writes: every line, each ended by CR LF.
    std::string text() const;

    // Bytes the store holds for the file: its text and indexes. At most a small multiple of
    // the file's size (about 24 bytes a line at worst), whatever its lines are.
    std::size_t heldBytes() const;

private:
    // A line's text in m_text, without its line end.
    struct LineSpan {
        std::uint32_t start;
        std::uint32_t size;
    };
    // A section (by the line of its header) or a key (by its line) under the hash of its
    // case-folded name; a key's name hashed with its section's. Kept sorted by hash, then line.
    struct NameEntry {
        std::uint32_t hash;
        std::uint32_t line;
        bool operator<(const NameEntry& other) const {
            return hash != other.hash ? hash < other.hash : line < other.line;
        }
    };

    std::string_view lineText(std::size_t line) const;
    LineSpan storeText(std::string_view text);
    std::string sectionNameAt(std::size_t headerLine) const; // folded
    std::size_t sectionEnd(std::size_t headerLine) const;    // the next header or the file's end
    std::optional<std::size_t> headerAbove(std::size_t line) const;
    template <typename Visit> void forEachSection(std::string_view foldedName, Visit visit) const;
    std::optional<std::size_t> findKey(std::string_view section, std::string_view key) const;
    std::optional<std::size_t> lastKeyOf(std::size_t headerLine) const;
    void load();
    void indexLines();
    void insertLine(std::size_t at, std::string_view text);
    void appendLine(std::string_view text);

    std::string m_path;
    FileState m_fileState = FileState::Missing;
    std::string m_readError;
    bool m_isText = true;
    // The file's lines in order, as UTF-8 text in m_text, which also holds the texts written
    // since (a replaced line's old text stays unused there).
    std::string m_text;
    std::vector<LineSpan> m_lines;
    std::vector<std::uint32_t> m_headers; // the lines of the section headers, rising
    std::vector<NameEntry> m_sectionIndex;
    std::vector<NameEntry> m_keyIndex;
    // The last key of sections keys were added to: a key is added after it.
    std::vector<std::pair<std::uint32_t, std::optional<std::uint32_t>>> m_lastKeys;
};

} // namespace morvel
