/*
 * Turns typed colour text into an opaque QRgb, and a QRgb into the settings file's number.
 * ReadColourText trims the text and picks the hexadecimal, name or number reader from its
 * characters; the reader returns either a colour or, through Refused, a problem that quotes the
 * text.
 */
#include "settings/ColourText.h"

#include "settings/IniValue.h"
#include "settings/ParameterKeys.h"

#include <QColor>
#include <algorithm>

namespace morvel {

static_assert(kLargestColourNumber == 16777215, "kColourForms names the largest number");

namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

ColourReading Refused(std::string_view text, const std::string& why) {
    return {std::nullopt, "\"" + std::string(text) + "\" is not a colour: " + why};
}

// "#rgb" or "#rrggbb"; Qt's further forms (#rrrgggbbb, #aarrggbb) are not taken.
ColourReading ReadHexColour(std::string_view text) {
    const std::string_view digits = text.substr(1);
    if ((digits.size() != 3 && digits.size() != 6) || !std::ranges::all_of(digits, IsHexDigit)) {
        return Refused(text, "after # come 3 or 6 hexadecimal digits (#rgb or #rrggbb)");
    }
    // Only checked digits get here. "#f80" doubles each digit and gives red 255, green 136, blue
    // 0.
    return {QColor::fromString(QLatin1StringView(text.data(), qsizetype(text.size()))).rgb(), {}};
}

ColourReading ReadColourNumber(std::string_view text) {
    const std::optional<int> number = ParseIniInteger(text);
    if (!number) {
        return Refused(text, "give " + std::string(kColourForms));
    }
    if (*number < 0 || *number > kLargestColourNumber) {
        return Refused(text,
                       "not a colour number from 0 to " + std::to_string(kLargestColourNumber));
    }
    // Red is the low byte, the reverse of QRgb's order: 255 is pure red and 16711680 pure blue.
    return {qRgb(*number & 0xFF, (*number >> 8) & 0xFF, (*number >> 16) & 0xFF), {}};
}

// The CSS (SVG 1.1) names Qt knows; "transparent" is no colour a sheet can be painted in.
ColourReading ReadColourName(std::string_view text) {
    const QString name = QString::fromLatin1(text.data(), qsizetype(text.size())).toLower();
    const QColor colour = QColor::fromString(name);
    if (!colour.isValid() || colour.alpha() != 255) {
        return Refused(text, "give " + std::string(kColourForms));
    }
    return {colour.rgb(), {}};
}

} // namespace

ColourReading ReadColourText(std::string_view raw) {
    const std::string_view text = TrimIniBlanks(raw);
    if (text.starts_with('#')) {
        return ReadHexColour(text);
    }
    // all_of holds for empty text, so without the first test an empty value would be looked up as
    // a name.
    if (!text.empty() && std::ranges::all_of(text, IsAsciiLetter)) {
        return ReadColourName(text);
    }
    return ReadColourNumber(text);
}

int ColourNumber(QRgb colour) {
    // The inverse of ReadColourNumber, with alpha dropped. Red 255, green 128, blue 0 gives 255 +
    // 128 * 256 = 33023.
    return qRed(colour) | qGreen(colour) << 8 | qBlue(colour) << 16;
}

} // namespace morvel
