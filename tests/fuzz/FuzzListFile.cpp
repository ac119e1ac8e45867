// Feeds arbitrary bytes to the list file reader and checks what every list file must give: lines
// free of line ends and NUL bytes, which come back unchanged when written and read again.
#include "photolist/ListFile.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool HoldsLineEndOrNul(const std::string& line) {
    return line.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos;
}

std::string AsWritten(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text.append(line).append("\r\n");
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> lines = morvel::ParseListText(text);
    std::size_t bytes = 0;
    for (const std::string& line : lines) {
        if (HoldsLineEndOrNul(line)) {
            std::abort();
        }
        bytes += line.size();
    }
    if (bytes > size || morvel::ParseListText(AsWritten(lines)) != lines) {
        std::abort();
    }
    return 0;
}
