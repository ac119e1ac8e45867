#pragma once

#include "index/ParameterRanges.h"
#include "picture/DecodeMemory.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace morvel::cli {

// What the command line asks for, before any file is touched.
struct SheetOptions {
    std::vector<std::string> inputs; // photo files, folders, @list files
    std::string output;
    std::string settingsFile;
    std::vector<std::pair<std::string, std::string>> settings; // --set KEY=VALUE, in order
    std::optional<int> columns;
    std::optional<int> rows;
    std::optional<std::pair<int, int>> grid; // --grid CxR
    int quality = kJpegQualityRange.initial;
    bool sketch = false;
    bool keepGoing = false; // a photo that cannot be drawn becomes a placeholder, not the end
    int jobs = 0;           // 0: one per core
    int decodeMemoryMb = int(kDefaultDecodeMemoryBytes / (1024 * 1024));
    bool help = false;
    bool version = false;
};

// Parses argv (without the program name). Throws UsageError on anything it cannot take.
SheetOptions ParseSheetOptions(const std::vector<std::string>& arguments);

struct UsageError {
    std::string message;
};

const std::string& UsageText();

} // namespace morvel::cli
