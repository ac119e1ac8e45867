#pragma once

#include "index/SheetParameters.h"

#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// A project: a sheet's whole set-up in one text file of the settings file's form, every
// parameter in a "Parametry" section and the photos in order in a "Zdjecia" section, as
// numbered keys ("1=…", "2=…"). A photo inside the project's folder is named relative to it, so
// that a folder moved with its project still opens; others by their absolute paths. Paths are
// file-system bytes, stored as they are.

inline constexpr std::string_view kProjectFileExtension = ".morvel";
inline constexpr std::string_view kProjectPhotosSection = "Zdjecia";

struct Project {
    SheetParameters parameters;
    std::vector<std::string> photos; // relative ones already joined to the project's folder
};

// Whether the path names a project by its extension (letter case aside).
bool IsProjectFileName(std::string_view path);

// The file's text for the photos' paths; relative paths are taken from the current folder.
// Throws std::runtime_error when a path holds a line break or a NUL byte.
std::string ProjectText(const std::string& projectPath, const SheetParameters& parameters,
                        const std::vector<std::string>& photos);

// Writes the project, replacing the file whole or not at all. Throws std::runtime_error
// "Cannot create file "<path>". <reason>".
void WriteProjectFile(const std::string& path, const SheetParameters& parameters,
                      const std::vector<std::string>& photos);

// Reads a project: the keys over the defaults (every key, the grid's too), the photos in order.
// Throws std::runtime_error "Unable to read <path>. <reason>" for a file that is missing or
// unreadable, not a regular file, over 64 MB, binary ("Not a project file"), without a
// "Parametry" section, and for a damaged line, named by its number ("Line 7: …"): a line that is
// neither a section, a key nor a comment, a value a key cannot take, text that is not UTF-8 among
// the parameters, or a photo out of its number's order. Keys and sections it does not know are
// passed over.
Project ReadProjectFile(const std::string& path);

} // namespace morvel
