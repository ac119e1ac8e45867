#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace morvel::test {

// A case's name as GoogleTest takes it for a parameterised test: letters and digits, the rest
// turned to '_'.
inline std::string TestNameOf(std::string name) {
    std::replace_if(
        name.begin(), name.end(),
        [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
}

} // namespace morvel::test
