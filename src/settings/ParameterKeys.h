#pragma once

#include "index/ParameterRanges.h"
#include "index/SheetParameters.h"
#include "settings/IniStore.h"

#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace morvel {

inline constexpr std::string_view kOptionsSection = "Ustawienia";
inline constexpr std::string_view kCheckForUpdatesKey = "Wersja"; // truth value, default true
// The main window's size (logical pixels, its normal size when maximised) and whether it is
// maximised; written once the window has left its first size.
inline constexpr std::string_view kWindowWidthKey = "OknoSzerokosc";
inline constexpr std::string_view kWindowHeightKey = "OknoWysokosc";
inline constexpr std::string_view kWindowMaximisedKey = "OknoMaksymalne";
inline constexpr std::string_view kParametersSection = "Parametry";

// How a key's value is stored and read back.
enum class ValueForm {
    Truth,           // "1"/"0"; any non-zero integer is true
    FontStyle,       // a truth value that, read as true, adds a font style; false changes nothing
    Text,            // the text unchanged
    FaceName,        // a text; an empty face name leaves the face
    Colour,          // red | green << 8 | blue << 16, 0 to kLargestColourNumber
    Charset,         // integer; only its low 8 bits are used
    FontSize,        // integer, points
    ListIndex,       // 0-based entry of a drop-down list; an entry the list lacks selects none
    SpinnerPosition, // low 16 bits as a signed number, then kept within the spinner's range
};

// The largest colour number; larger ones (Windows system colours among them) are not taken.
inline constexpr int kLargestColourNumber = 0xFFFFFF;

// The maxima of the two grid spinners, which follow the photo count.
struct GridMaxima {
    int columns = kColumnsRange.maximum;
    int rows = kRowsRange.maximum;
};

// One parameter field seen as a number (flags 0/1, enumerations their value, colours the QRgb
// bits) or as UTF-8 text.
struct NumberAccess {
    int (*get)(const SheetParameters&) = nullptr;
    void (*set)(SheetParameters&, int) = nullptr;
};
struct TextAccess {
    std::string (*get)(const SheetParameters&) = nullptr;
    void (*set)(SheetParameters&, const std::string&) = nullptr;
};

// One key of the "Parametry" section and the parameter it stores.
struct ParameterKey {
    std::string_view name;
    ValueForm form = ValueForm::Truth;
    NumberAccess number; // every form but Text and FaceName
    TextAccess text;     // Text and FaceName
    int lowest = 0;      // spinner positions: the range; list indexes: 0 to the last entry
    int highest = 0;
    int GridMaxima::*gridMaximum = nullptr; // grid spinners: their maximum, instead of highest
};

// The 35 keys in the order in which they are read and written.
std::span<const ParameterKey> ParameterKeys();

// The key of that name, compared without letter case, or null.
const ParameterKey* FindParameterKey(std::string_view name);

// "Kolumny" and "Rzedy".
bool IsGridKey(const ParameterKey& key);

// Loading starts from fonts without styles, so that afterwards each font carries exactly the
// styles stored as true.
void ClearFontStyles(SheetParameters& parameters);

// Reads one key with the parameter's current value as default (false for style keys) and puts
// the value into the parameter.
void ReadParameterKey(const IniStore& store, const ParameterKey& key, SheetParameters& parameters,
                      const GridMaxima& maxima = {});
void WriteParameterKey(IniStore& store, const ParameterKey& key, const SheetParameters& parameters);

// Called after each key has been read, with the parameters so far; it may change them (for
// instance with what a window's handlers did) before the next key is read.
using KeyReadHandler = std::function<void(const ParameterKey&, SheetParameters&)>;

// Clears the font styles, then reads every key in table order.
void ReadParameters(const IniStore& store, SheetParameters& parameters,
                    const GridMaxima& maxima = {}, const KeyReadHandler& afterKey = {});
void WriteParameters(IniStore& store, const SheetParameters& parameters);

} // namespace morvel
