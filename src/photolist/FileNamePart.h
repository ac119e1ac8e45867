#pragma once

#include <string>
#include <string_view>

namespace morvel {

// The file-name part of a path: the text after its last "/"; the whole text when it has none.
inline std::string FileNamePart(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

} // namespace morvel
