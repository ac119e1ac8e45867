/*
 * Carries named settings between one section of an IniStore and the fields of SheetParameters, in
 * both directions. A compile-time table pairs each key name with a value form, limits where the
 * form has them, and functions that reach its field; reading and writing branch on the form, so a
 * further setting of a known form needs only a table row. Reading works on parameters that already
 * hold values, which serve as defaults for most forms, while font styles are cleared first and
 * turned on by the file. Writing changes the store without saving it.
 */
#include "settings/ParameterKeys.h"

#include "settings/ColourText.h"

#include <QColor>
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace morvel {

namespace {

using P = SheetParameters;
using F = FontSpec;

// The field reached from the parameters through a chain of members (a field, or a font's field).
template <auto member, auto... rest> constexpr decltype(auto) FieldOf(auto& object) {
    // Gives a reference to the field itself, const when the object is const, so getters and
    // setters can share it. FieldOf<&P::captionFont, &F::size> steps into captionFont, then calls
    // itself with &F::size alone.
    if constexpr (sizeof...(rest) == 0) {
        return (object.*member);
    } else {
        return FieldOf<rest...>(object.*member);
    }
}

// The path is a template argument, so the lambdas capture nothing and the access can be a constant
// in the table. Flags, enumerations and colours all pass as int: a non-zero number sets a bool
// field to true, and an enumeration takes the number unchecked, so its range must be tested before
// set is called.
template <auto... path> constexpr NumberAccess Number() {
    return {[](const P& p) { return static_cast<int>(FieldOf<path...>(p)); },
            [](P& p, int value) {
                auto& field = FieldOf<path...>(p);
                field = static_cast<std::remove_reference_t<decltype(field)>>(value);
            }};
}

// These overloads let Text() serve QString and std::string fields alike; the field's type picks
// one at compile time.
std::string ToUtf8(const QString& text) {
    return text.toStdString();
}
std::string ToUtf8(const std::string& text) {
    return text;
}
void AssignUtf8(QString& field, const std::string& text) {
    field = QString::fromStdString(text);
}
void AssignUtf8(std::string& field, const std::string& text) {
    field = text;
}

template <auto... path> constexpr TextAccess Text() {
    return {[](const P& p) { return ToUtf8(FieldOf<path...>(p)); },
            [](P& p, const std::string& text) { AssignUtf8(FieldOf<path...>(p), text); }};
}

// Fills only the number access, so the form must be one that ReadParameterKey() and
// WriteParameterKey() handle through number.
constexpr ParameterKey NumberKey(std::string_view name, ValueForm form, NumberAccess access) {
    ParameterKey key;
    key.name = name;
    key.form = form;
    key.number = access;
    return key;
}

// For Text and FaceName, the two forms that are read and written through the text access.
constexpr ParameterKey TextKey(std::string_view name, ValueForm form, TextAccess access) {
    ParameterKey key;
    key.name = name;
    key.form = form;
    key.text = access;
    return key;
}

constexpr ParameterKey Spinner(std::string_view name, NumberAccess access,
                               const ParameterRange& range) {
    ParameterKey key = NumberKey(name, ValueForm::SpinnerPosition, access);
    key.lowest = range.minimum;
    key.highest = range.maximum;
    return key;
}

// The maximum comes from GridMaxima when the key is read, not from the range.
constexpr ParameterKey GridSpinner(std::string_view name, NumberAccess access,
                                   const ParameterRange& range, int GridMaxima::*maximum) {
    // highest still holds the range's maximum, but SpinnerPosition() passes over it once a grid
    // maximum is set. The pointer also marks the key for IsGridKey().
    ParameterKey key = Spinner(name, access, range);
    key.gridMaximum = maximum;
    return key;
}

// Every list enumeration has None = -1 for "no entry selected".
template <typename Enum>
constexpr ParameterKey ListIndex(std::string_view name, NumberAccess access, Enum lastEntry) {
    // ReadParameterKey() stores -1 for an index out of range, so that number must be None in every
    // enumeration used here. lastEntry has to be the entry with the highest number, as larger
    // stored indexes are refused.
    static_assert(static_cast<int>(Enum::None) == -1);
    ParameterKey key = NumberKey(name, ValueForm::ListIndex, access);
    key.highest = static_cast<int>(lastEntry);
    return key;
}

constexpr ValueForm kTruth = ValueForm::Truth;
constexpr ValueForm kStyle = ValueForm::FontStyle;

// Rows are read, reported to afterKey and written in this order, so it is also the order in which
// keys appear in a new section. The names are those looked up in the file: renaming one leaves
// values stored under the old name unread. They must differ in more than letter case, since
// FindParameterKey() takes the first match.
constexpr std::array kParameterKeys{
    Spinner("Szerokosc", Number<&P::cellWidth>(), kCellWidthRange),
    Spinner("Wysokosc", Number<&P::cellHeight>(), kCellHeightRange),
    GridSpinner("Kolumny", Number<&P::columns>(), kColumnsRange, &GridMaxima::columns),
    GridSpinner("Rzedy", Number<&P::rows>(), kRowsRange, &GridMaxima::rows),
    Spinner("Margines", Number<&P::margin>(), kMarginRange),
    NumberKey("Powiekszanie", kTruth, Number<&P::enlargeSmall>()),
    NumberKey("DopInfo", kTruth, Number<&P::addCaptions>()),
    NumberKey("DopNazw", kTruth, Number<&P::infoName>()),
    NumberKey("DopWym", kTruth, Number<&P::infoDimensions>()),
    NumberKey("DopRozm", kTruth, Number<&P::infoSize>()),
    NumberKey("DopData", kTruth, Number<&P::infoDate>()),
    NumberKey("DopAparat", kTruth, Number<&P::infoCamera>()),
    NumberKey("DopObiektyw", kTruth, Number<&P::infoLens>()),
    NumberKey("DopEkspozycja", kTruth, Number<&P::infoExposure>()),
    NumberKey("DopTytul", kTruth, Number<&P::infoTitle>()),
    NumberKey("DopOcena", kTruth, Number<&P::infoRating>()),
    NumberKey("SkracajNazwy", kTruth, Number<&P::elideNames>()),
    TextKey("FontName", ValueForm::FaceName, Text<&P::captionFont, &F::name>()),
    NumberKey("FontCharSet", ValueForm::Charset, Number<&P::captionFont, &F::charset>()),
    NumberKey("FontColor", ValueForm::Colour, Number<&P::captionFont, &F::colour>()),
    NumberKey("FontSize", ValueForm::FontSize, Number<&P::captionFont, &F::size>()),
    NumberKey("FontBold", kStyle, Number<&P::captionFont, &F::bold>()),
    NumberKey("FontItalic", kStyle, Number<&P::captionFont, &F::italic>()),
    NumberKey("FontUnderline", kStyle, Number<&P::captionFont, &F::underline>()),
    NumberKey("FontStrikeOut", kStyle, Number<&P::captionFont, &F::strikeOut>()),
    ListIndex("Wyrownanie", Number<&P::infoAlignment>(), TextAlignment::Right),
    NumberKey("Tlo", ValueForm::Colour, Number<&P::backgroundColour>()),
    NumberKey("PlikTla", kTruth, Number<&P::useBackgroundFile>()),
    TextKey("PlikTlaSc", ValueForm::Text, Text<&P::backgroundFile>()),
    ListIndex("Rozlozenie", Number<&P::backgroundLayout>(),
              BackgroundLayout::StretchedProportional),
    NumberKey("DodajTyt", kTruth, Number<&P::addTitle>()),
    TextKey("TytTresc", ValueForm::Text, Text<&P::titleText>()),
    ListIndex("TytPoz", Number<&P::titlePosition>(), TitlePosition::Bottom),
    ListIndex("TytWyr", Number<&P::titleAlignment>(), TextAlignment::Right),
    TextKey("TytFontName", ValueForm::FaceName, Text<&P::titleFont, &F::name>()),
    NumberKey("TytFontCharSet", ValueForm::Charset, Number<&P::titleFont, &F::charset>()),
    NumberKey("TytFontColor", ValueForm::Colour, Number<&P::titleFont, &F::colour>()),
    NumberKey("TytFontSize", ValueForm::FontSize, Number<&P::titleFont, &F::size>()),
    NumberKey("TytFontBold", kStyle, Number<&P::titleFont, &F::bold>()),
    NumberKey("TytFontItalic", kStyle, Number<&P::titleFont, &F::italic>()),
    NumberKey("TytFontUnderline", kStyle, Number<&P::titleFont, &F::underline>()),
    NumberKey("TytFontStrikeOut", kStyle, Number<&P::titleFont, &F::strikeOut>()),
    NumberKey("Orientacja", kTruth, Number<&P::photos, &PhotoOptions::autoOrient>()),
    NumberKey("ProfilKolorow", kTruth, Number<&P::photos, &PhotoOptions::convertToSrgb>()),
    NumberKey("Wygladzanie", kTruth, Number<&P::photos, &PhotoOptions::smoothShrink>()),
    NumberKey("InneFormaty", kTruth, Number<&P::photos, &PhotoOptions::allFormats>()),
    NumberKey("PlikiRaw", kTruth, Number<&P::photos, &PhotoOptions::rawFiles>()),
    NumberKey("Strony", kTruth, Number<&P::pages, &PageSetup::paged>()),
    ListIndex("Papier", Number<&P::pages, &PageSetup::paper>(), PaperKind::Custom),
    Spinner("PapierSzerokosc", Number<&P::pages, &PageSetup::paperWidthMm>(), kPaperWidthRange),
    Spinner("PapierWysokosc", Number<&P::pages, &PageSetup::paperHeightMm>(), kPaperHeightRange),
    NumberKey("PapierPoziomo", kTruth, Number<&P::pages, &PageSetup::landscape>()),
    Spinner("Dpi", Number<&P::pages, &PageSetup::dpi>(), kDpiRange),
    Spinner("MarginesStrony", Number<&P::pages, &PageSetup::marginMm>(), kPageMarginRange),
    NumberKey("SzkicZeZdjeciami", kTruth, Number<&P::photosInSketch>()),
};
// Stops the build when a row is added or lost without this count being changed too.
static_assert(kParameterKeys.size() == 55);

// A number with its top byte set names a Windows system colour, which has no fixed value here;
// such a number, like any beyond 24 bits, is not taken.
std::optional<QRgb> ColourFromNumber(int number) {
    if (number < 0 || number > kLargestColourNumber) {
        return std::nullopt;
    }
    // The stored number has red in its low byte, while QRgb has blue there. 33023 is 0x80FF and
    // gives red 255, green 128, blue 0; qRgb adds an alpha of 255.
    return qRgb(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

int SpinnerPosition(const ParameterKey& key, int stored, const GridMaxima& maxima) {
    // Keeps the low 16 bits as a signed number: 70000 becomes 4464, and 40000 becomes -25536,
    // which the lower limit then raises.
    const int position = static_cast<std::int16_t>(static_cast<std::uint16_t>(stored));
    const int highest = key.gridMaximum != nullptr ? maxima.*key.gridMaximum : key.highest;
    // The lower limit is applied last and wins if a grid maximum lies below it, a case in which
    // std::clamp would be undefined.
    return std::max(key.lowest, std::min(position, highest));
}

bool SameAsciiName(std::string_view a, std::string_view b) {
    // Changes A to Z without asking the locale; other bytes have to match exactly.
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return std::ranges::equal(a, b, {}, lower, lower);
}

} // namespace

// The table is static, so this span and the pointers from FindParameterKey() stay valid for the
// whole run.
std::span<const ParameterKey> ParameterKeys() {
    return kParameterKeys;
}

const ParameterKey* FindParameterKey(std::string_view name) {
    const auto found = std::ranges::find_if(
        kParameterKeys, [name](const ParameterKey& key) { return SameAsciiName(key.name, name); });
    // An unknown name gives null, which callers must test for before using the key.
    return found == kParameterKeys.end() ? nullptr : &*found;
}

bool IsGridKey(const ParameterKey& key) {
    return key.gridMaximum != nullptr;
}

// Has to run before the FontStyle keys are read, because those can only turn a style on. Without
// it, a style set earlier would survive a file that stores 0 for it.
void ClearFontStyles(SheetParameters& parameters) {
    for (FontSpec* font : {&parameters.captionFont, &parameters.titleFont}) {
        font->bold = font->italic = font->underline = font->strikeOut = false;
    }
}

void ReadParameterKey(const IniStore& store, const ParameterKey& key, SheetParameters& parameters,
                      const GridMaxima& maxima) {
    const std::string_view section = kParametersSection;
    const auto readNumber = [&](int defaultValue) {
        return store.readInteger(section, key.name, defaultValue);
    };
    switch (key.form) {
    case ValueForm::Text:
        // Only a missing key keeps the present text; an empty stored one is taken and clears the
        // field.
        key.text.set(parameters, store.readString(section, key.name, key.text.get(parameters)));
        break;
    case ValueForm::FaceName:
        // Unlike plain text, an empty name is passed over, so the font keeps the face it has.
        if (const std::string face = store.readString(section, key.name, {}); !face.empty()) {
            key.text.set(parameters, face);
        }
        break;
    case ValueForm::Truth:
        key.number.set(parameters,
                       store.readBool(section, key.name, key.number.get(parameters) != 0));
        break;
    case ValueForm::FontStyle:
        // A stored 0 and a missing key both leave the style alone, which is why ReadParameters()
        // clears the styles first.
        if (store.readBool(section, key.name, false)) {
            key.number.set(parameters, 1);
        }
        break;
    case ValueForm::Colour: {
        // The int carries the bits of a QRgb, a negative number when alpha is 255, and the cast
        // restores them. If ColourFromNumber() refuses the stored number, the colour stays as it
        // was.
        const QRgb current = static_cast<QRgb>(key.number.get(parameters));
        if (const auto colour = ColourFromNumber(readNumber(ColourNumber(current)))) {
            key.number.set(parameters, static_cast<int>(*colour));
        }
        break;
    }
    case ValueForm::Charset:
        // Only the low byte counts: 300 becomes 44 and -1 becomes 255.
        key.number.set(parameters, readNumber(key.number.get(parameters)) & 0xFF);
        break;
    case ValueForm::FontSize:
        key.number.set(parameters, readNumber(key.number.get(parameters)));
        break;
    case ValueForm::ListIndex: {
        const int index = readNumber(key.number.get(parameters));
        // An index out of range selects no entry instead of falling back to the former choice.
        key.number.set(parameters, index >= key.lowest && index <= key.highest ? index : -1);
        break;
    }
    case ValueForm::SpinnerPosition:
        // The present value passes through the limits as well, so a column count above the grid
        // maximum comes down even when the file lacks the key.
        key.number.set(parameters,
                       SpinnerPosition(key, readNumber(key.number.get(parameters)), maxima));
        break;
    }
}

void WriteParameterKey(IniStore& store, const ParameterKey& key,
                       const SheetParameters& parameters) {
    const std::string_view section = kParametersSection;
    switch (key.form) {
    case ValueForm::Text:
    case ValueForm::FaceName:
        store.writeString(section, key.name, key.text.get(parameters));
        break;
    case ValueForm::Truth:
    case ValueForm::FontStyle:
        // A style that is off is written as 0 instead of being left out, which replaces a 1 stored
        // earlier.
        store.writeBool(section, key.name, key.number.get(parameters) != 0);
        break;
    case ValueForm::Colour:
        // The field holds QRgb bits, so the colour is turned into the file's number form before it
        // is stored.
        store.writeInteger(section, key.name,
                           ColourNumber(static_cast<QRgb>(key.number.get(parameters))));
        break;
    case ValueForm::Charset:
    case ValueForm::FontSize:
    case ValueForm::ListIndex:
    case ValueForm::SpinnerPosition:
        store.writeInteger(section, key.name, key.number.get(parameters));
        break;
    }
}

// The handler runs after each row, whether or not the file holds that key, and sees the parameters
// while later rows are still unread. It may be empty, in which case the rows are just read.
void ReadParameters(const IniStore& store, SheetParameters& parameters, const GridMaxima& maxima,
                    const KeyReadHandler& afterKey) {
    ClearFontStyles(parameters);
    for (const ParameterKey& key : ParameterKeys()) {
        ReadParameterKey(store, key, parameters, maxima);
        if (afterKey) {
            afterKey(key, parameters);
        }
    }
}

// Sets every key of the table and leaves other keys of the section in place. The result reaches
// the disk only when the caller saves the store.
void WriteParameters(IniStore& store, const SheetParameters& parameters) {
    for (const ParameterKey& key : ParameterKeys()) {
        WriteParameterKey(store, key, parameters);
    }
}

} // namespace morvel
