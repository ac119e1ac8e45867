#pragma once

#include <string>

namespace morvel {

// The outcome of asking the update library beside the executable about a newer version.
enum class UpdateCheckResult {
    LibraryMissing, // the library could not be loaded
    NoEntry,        // it has no "_SprVer" entry
    Continue,       // the entry's verdict: go on
    Quit,           // the entry's verdict: end the program at once
};

inline constexpr const char* kUpdateLibraryName = "update.so";

// Loads the library at libraryPath (a full path: no search is made), calls
// _SprVer("morvel", "1.1.0", "Morvel", flag), releases the library and reads the verdict from the
// low 8 bits of the result.
UpdateCheckResult RunUpdateCheck(const std::string& libraryPath, int flag);

} // namespace morvel
