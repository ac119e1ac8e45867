#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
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
// Sections and keys are indexed by their case-folded names, so loading, each read or write and
// saving take time in proportion to the file (or the one section touched), not to its square.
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
    // reason); empty unless fileState() is Unreadable.
    const std::string& readError() const { return m_readError; }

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

private:
    // One "[name]" header with the lines after it up to the next header; the lines before the
    // first header form a section without a header, which is never looked up.
    struct Section {
        std::string header;
        std::string foldedName;
        std::vector<std::string> lines;
        std::unordered_map<std::string, std::size_t> keys; // folded key name -> its first line
        std::optional<std::size_t> lastKey;                // the line of the last key
    };
    struct KeyPlace {
        std::size_t section;
        std::size_t line;
    };
    static constexpr std::size_t kBeforeFirstSection = 0;

    const std::vector<std::size_t>* findSections(std::string_view section) const;
    std::optional<KeyPlace> findKey(std::string_view section, std::string_view key) const;
    void load();
    void loadLines(std::vector<std::string> lines);
    void appendLine(std::string line);
    void insertKeyLine(Section& section, std::string line);
    void appendSection(std::string_view name, std::string keyLine);
    void indexSections();
    std::vector<std::string> allLines() const;

    std::string m_path;
    FileState m_fileState = FileState::Missing;
    std::string m_readError;
    std::vector<Section> m_sections; // the file in order, as UTF-8 text without line ends
    std::unordered_map<std::string, std::vector<std::size_t>> m_sectionsByName; // folded name
};

} // namespace morvel
