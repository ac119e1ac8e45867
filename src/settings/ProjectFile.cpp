/*
 * Writes a sheet's parameters and photo list as one text and reads it back. Writing lets an
 * in-memory settings store format the parameters, then appends the numbered photo paths. Reading
 * goes line by line through a small state machine whose state is the current section: parameter
 * values are checked and gathered in a store, photos go straight into the result. The gathered
 * parameters are converted only after the last line. Errors from within gain the file's name in
 * the outermost functions.
 */
#include "settings/ProjectFile.h"

#include "files/AtomicFile.h"
#include "files/RegularFile.h"
#include "photolist/ListFile.h"
#include "settings/BatchSettings.h"
#include "settings/IniEncoding.h"
#include "settings/IniStore.h"
#include "settings/IniValue.h"
#include "settings/ParameterKeys.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <stdexcept>

namespace morvel {

namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kLargestProjectBytes = 64ull * 1024 * 1024;
constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Compares byte by byte, and texts of different length are unequal. The casts matter because
// std::tolower is undefined for negative values, which bytes of UTF-8 letters can be where char is
// signed.
bool EqualNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Absolute and without "." or ".." parts, because StoredPath compares paths purely by their text.
fs::path ProjectFolder(const std::string& projectPath) {
    return fs::absolute(fs::path(projectPath)).lexically_normal().parent_path();
}

// The photo's path as stored: relative to the project's folder when it lies inside it.
std::string StoredPath(const fs::path& folder, const std::string& photo) {
    // With the folder "/foto/lato", "/foto/lato/a/1.jpg" is stored as "a/1.jpg", while
    // "/foto/zima/1.jpg" would become "../zima/1.jpg" and so stays absolute. The first path
    // component is compared whole: a folder named "..x" still counts as inside. Symbolic links are
    // not resolved.
    const fs::path absolute = fs::absolute(fs::path(photo)).lexically_normal();
    const fs::path relative = absolute.lexically_relative(folder);
    const bool inside = !relative.empty() && *relative.begin() != "..";
    return inside ? relative.string() : absolute.string();
}

// Being a std::runtime_error, it is caught by ReadProjectFile, which puts the file's name before
// the line's number.
class DamagedLine : public std::runtime_error {
public:
    DamagedLine(std::size_t line, const std::string& problem)
        : std::runtime_error("Line " + std::to_string(line) + ": " + problem) {}
};

// Reads the project's text line by line into the project.
class ProjectReader {
public:
    explicit ProjectReader(const std::string& path) : m_folder(ProjectFolder(path)) {}

    // Good for one call per reader, since the result is moved out of it.
    Project read(std::string_view text) {
        // Left in place, the mark would hide the first line's ";" or "[", and the line would be
        // refused as damaged.
        if (text.starts_with(kByteOrderMark)) {
            text.remove_prefix(kByteOrderMark.size());
        }
        ForEachListLine(text, [this](std::string_view line) { readLine(line); });
        if (!m_parametersSeen) {
            throw std::runtime_error("It holds no [" + std::string(kParametersSection) +
                                     "] section");
        }
        ReadParameters(m_parameters, m_project.parameters);
        return std::move(m_project);
    }

private:
    enum class Section { None, Parameters, Photos, Other };

    void readLine(std::string_view line) {
        // Counted before any return, so that blank lines and comments count too.
        ++m_lineNumber;
        const std::string_view trimmed = TrimIniBlanks(line);
        if (trimmed.empty() || trimmed.front() == ';') {
            return;
        }
        if (trimmed.front() == '[') {
            readHeader(trimmed);
            return;
        }
        // The first "=" divides the line, so a path may hold others: "3=a=b.jpg" is key "3" with
        // "a=b.jpg". The untrimmed line is split, because blanks at either end of a path belong to
        // it. In unknown sections a line still needs its "=", though its content is dropped.
        const std::size_t equals = line.find('=');
        if (equals == line.npos || m_section == Section::None) {
            throw DamagedLine(m_lineNumber, "neither a section, a key nor a comment");
        }
        const std::string_view key = TrimIniBlanks(line.substr(0, equals));
        const std::string_view value = line.substr(equals + 1);
        if (m_section == Section::Parameters) {
            readParameter(key, value);
        } else if (m_section == Section::Photos) {
            readPhoto(key, value);
        }
    }

    void readHeader(std::string_view header) {
        // This also stops a lone "[", for which the length below, size - 2, would wrap around.
        // "[]" passes with an empty name and opens an unknown section.
        if (header.back() != ']') {
            throw DamagedLine(m_lineNumber, "a section's name has no closing \"]\"");
        }
        const std::string_view name = TrimIniBlanks(header.substr(1, header.size() - 2));
        if (EqualNoCase(name, kParametersSection)) {
            m_section = Section::Parameters;
            m_parametersSeen = true;
        } else if (EqualNoCase(name, kProjectPhotosSection)) {
            m_section = Section::Photos;
        } else {
            m_section = Section::Other;
        }
    }

    void readParameter(std::string_view key, std::string_view value) {
        const ParameterKey* found = FindParameterKey(key);
        if (found == nullptr) {
            return; // a later version's key
        }
        // Checked before the value can be quoted in an error message. Photo paths get no such
        // check, as they may be any file-system bytes.
        if (!IsValidUtf8(value)) {
            throw DamagedLine(m_lineNumber, "the value of " + std::string(key) + " is not UTF-8");
        }
        const std::string text(value);
        if (const std::string problem = ParameterValueProblem(*found, text); !problem.empty()) {
            throw DamagedLine(m_lineNumber, "invalid value \"" + std::string(TrimIniBlanks(value)) +
                                                "\" for " + std::string(key) + ": " + problem);
        }
        // As a settings file reads it: without surrounding blanks and one pair of quotes.
        StoreParameterValue(m_parameters, *found, std::string(UnquoteIniValue(text)));
    }

    void readPhoto(std::string_view key, std::string_view path) {
        // The number follows from the photos read so far: after two, only 3 is accepted, so a gap,
        // a repeat or a swap is an error. A second photo section continues the count.
        const std::size_t expected = m_project.photos.size() + 1;
        std::size_t number = 0;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), number);
        // The whole key must be digits: "1x" stops early, and an empty or overflowing number sets
        // the error. Leading zeros pass, so "01" is 1.
        if (error != std::errc() || end != key.data() + key.size() || number != expected) {
            throw DamagedLine(m_lineNumber, "photo " + std::to_string(expected) +
                                                " expected, found \"" + std::string(key) + "\"");
        }
        if (path.empty()) {
            throw DamagedLine(m_lineNumber, "photo " + std::to_string(number) + " has no path");
        }
        const fs::path stored{std::string(path)};
        m_project.photos.push_back(stored.is_absolute() ? stored.string()
                                                        : (m_folder / stored).string());
    }

    fs::path m_folder;
    Project m_project;
    IniStore m_parameters{{}}; // in memory: the values go through the settings file's rules
    Section m_section = Section::None;
    // Set by the header alone: an empty section is enough, and the defaults then stand.
    bool m_parametersSeen = false;
    std::size_t m_lineNumber = 0;
};

} // namespace

bool IsProjectFileName(std::string_view path) {
    // The length test comes first to keep the subtraction from wrapping. It is strict, so a bare
    // ".morvel" is no project name.
    return path.size() > kProjectFileExtension.size() &&
           EqualNoCase(path.substr(path.size() - kProjectFileExtension.size()),
                       kProjectFileExtension);
}

std::string ProjectText(const std::string& projectPath, const SheetParameters& parameters,
                        const std::vector<std::string>& photos) {
    IniStore store({}); // in memory: the keys in the settings file's form
    WriteParameters(store, parameters);
    std::string text = "; Morvel project: the sheet's parameters and its photos in order";
    text.append(kLineEnd).append(store.text());
    text.append("[").append(kProjectPhotosSection).append("]").append(kLineEnd);
    const fs::path folder = ProjectFolder(projectPath);
    std::size_t number = 0;
    for (const std::string& photo : photos) {
        // The length 3 is given because the set contains a NUL, where a plain literal would end. A
        // line break in a path would split its entry into two lines.
        if (photo.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
            throw std::runtime_error("The photo path \"" + photo + "\" holds a line break");
        }
        text.append(std::to_string(++number)).append("=").append(StoredPath(folder, photo));
        text.append(kLineEnd);
    }
    return text;
}

void WriteProjectFile(const std::string& path, const SheetParameters& parameters,
                      const std::vector<std::string>& photos) {
    std::string text;
    // The text is complete before the file is touched, so a refused path leaves an existing
    // project as it was.
    try {
        text = ProjectText(path, parameters, photos);
    } catch (const std::runtime_error& refusal) {
        throw std::runtime_error("Cannot create file \"" + path + "\". " + refusal.what());
    }
    WriteFileAtomically(path, text); // its PictureError names the file and the reason
}

Project ReadProjectFile(const std::string& path) {
    try {
        const std::string text = ReadRegularFile(path, kLargestProjectBytes);
        if (!HoldsOnlyText(text)) {
            throw std::runtime_error("Not a project file");
        }
        return ProjectReader(path).read(text);
    } catch (const std::runtime_error& failure) {
        // Also catches std::filesystem::filesystem_error, which derives from std::runtime_error.
        throw std::runtime_error("Unable to read " + path + ". " + failure.what());
    }
}

} // namespace morvel
