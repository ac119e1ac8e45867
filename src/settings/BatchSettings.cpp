/*
 * Checks typed values against the form of their key and brings them into SheetParameters by way of
 * an IniStore, so that overrides and files share ReadParameterKey. ApplyParameterSetting finds the
 * key, checks the value, writes it to a scratch store and reads it back. ReadParameterFile opens a
 * store on the path and reads the section key by key.
 */
#include "settings/BatchSettings.h"

#include "settings/ColourText.h"
#include "settings/IniValue.h"
#include "settings/ParameterKeys.h"

#include <stdexcept>

namespace morvel {

namespace {

constexpr const char* kNotSettingsFile = "Not a settings file";

bool IsTextForm(ValueForm form) {
    return form == ValueForm::Text || form == ValueForm::FaceName;
}

} // namespace

std::string ParameterValueProblem(const ParameterKey& key, const std::string& value) {
    if (IsTextForm(key.form)) {
        return {};
    }
    if (key.form == ValueForm::Colour) {
        return ReadColourText(UnquoteIniValue(value)).problem;
    }
    const auto number = ParseIniInteger(UnquoteIniValue(value));
    if (!number) {
        return "not a number";
    }
    return {};
}

void StoreParameterValue(IniStore& store, const ParameterKey& key, const std::string& value) {
    if (key.form == ValueForm::Colour) {
        // The colour is dereferenced without a test, so ParameterValueProblem must have accepted
        // the value before. "#ff0000" is stored as 255, red being the low byte.
        const QRgb colour = *ReadColourText(UnquoteIniValue(value)).colour;
        store.writeInteger(kParametersSection, key.name, ColourNumber(colour));
    } else {
        store.writeString(kParametersSection, key.name, value);
    }
}

std::string SettableKeyNames() {
    std::string names;
    for (const ParameterKey& key : ParameterKeys()) {
        if (!IsGridKey(key)) {
            names += (names.empty() ? "" : ", ") + std::string(key.name);
        }
    }
    return names;
}

bool ApplyParameterSetting(SheetParameters& parameters, const std::string& key,
                           const std::string& value, std::string& error) {
    // Each refusal returns before parameters is touched, so a failed override changes nothing.
    const ParameterKey* found = FindParameterKey(key);
    if (found == nullptr) {
        error = "unknown setting '" + key + "'; the settings are " + SettableKeyNames();
        return false;
    }
    if (IsGridKey(*found)) {
        error = "the grid is not set through '" + key + "'";
        return false;
    }
    if (const std::string problem = ParameterValueProblem(*found, value); !problem.empty()) {
        error = "invalid value '" + value + "' for '" + key + "': " + problem;
        return false;
    }
    IniStore scratch({}); // in memory only: the value goes through the file's read rules
    StoreParameterValue(scratch, *found, value);
    if (found->form == ValueForm::FontStyle) {
        found->number.set(parameters, 0); // an override can also take a style away
    }
    ReadParameterKey(scratch, *found, parameters);
    return true;
}

bool ReadParameterFile(const std::string& path, SheetParameters& parameters) {
    const IniStore store(path);
    // Both throws and the missing-section return come before the first change, so the caller's
    // parameters survive them.
    if (store.fileState() != IniStore::FileState::Read) {
        throw std::runtime_error("Unable to read " + path + ". " + store.readError());
    }
    if (!store.isText()) {
        throw std::runtime_error("Unable to read " + path + ". " + kNotSettingsFile);
    }
    if (!store.sectionExists(kParametersSection)) {
        return false;
    }
    // Styles are cleared only once the section is known to exist; one left set by the caller would
    // otherwise mix with those of the file.
    ClearFontStyles(parameters);
    for (const ParameterKey& key : ParameterKeys()) {
        if (!IsGridKey(key)) {
            ReadParameterKey(store, key, parameters);
        }
    }
    return true;
}

} // namespace morvel
