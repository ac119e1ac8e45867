#pragma once

#include <QRgb>
#include <optional>
#include <string>
#include <string_view>

namespace morvel {

// A colour as a user types it: "#rrggbb", "#rgb" (each digit doubled), a CSS colour name
// ("white", "navy", "cornflowerblue", any letter case) or the number the settings file holds
// (red + 256 * green + 65536 * blue, 0 to kLargestColourNumber, in ParseIniInteger's forms).
struct ColourReading {
    std::optional<QRgb> colour; // opaque
    std::string problem;        // why the text names no colour, when colour is empty
};

ColourReading ReadColourText(std::string_view text);

// What ReadColourText takes, for messages and help.
inline constexpr std::string_view kColourForms =
    "#rrggbb, #rgb, a CSS colour name or a number from 0 to 16777215";

// The settings file's number of a colour: red in the low byte.
int ColourNumber(QRgb colour);

} // namespace morvel
