#pragma once

#include <string>
#include <vector>

namespace morvel {

// A private-profile store on one file: section and key names compared without letter case;
// unknown sections, keys and comments kept. Reading never fails (missing things give the
// default); save() writes the whole file to a temporary file beside it and renames it over the
// old one, throwing std::runtime_error "Unable to write to <path>" on failure.
class IniStore {
public:
    explicit IniStore(std::string path); // reads the file when it exists; touches nothing
    const std::string& path() const { return path_; }

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    int readInteger(const std::string& section, const std::string& key, int defaultValue) const;
    bool readBool(const std::string& section, const std::string& key, bool defaultValue) const;
    bool sectionExists(const std::string& section) const;

    void writeString(const std::string& section, const std::string& key, const std::string& value);
    void writeInteger(const std::string& section, const std::string& key, int value);
    void writeBool(const std::string& section, const std::string& key, bool value);
    void eraseSection(const std::string& section);

    void save() const;

private:
    struct Line; // implementation detail
    std::string path_;
    std::vector<std::string> lines_; // the file's lines as UTF-8 text
};

} // namespace morvel
