#pragma once

#include "index/SheetParameters.h"

#include <string>

namespace morvel {

class IniStore;
struct ParameterKey;

// Index parameters for the batch command, in the settings file's keys and value forms.

// The keys an override takes (every key but the grid's), in table order, separated by ", ".
std::string SettableKeyNames();

// Why the text cannot be the key's value, or empty when it can: "not a number" where a number is
// needed, a colour ReadColourText does not take; texts and face names take anything.
std::string ParameterValueProblem(const ParameterKey& key, const std::string& value);

// Writes a value ParameterValueProblem takes into the store's "Parametry" section in the form the
// file holds (a colour as its number), for ReadParameterKey.
void StoreParameterValue(IniStore& store, const ParameterKey& key, const std::string& value);

// Applies one "KEY=VALUE" override: the key of the "Parametry" section, compared without letter
// case, with a value in the file's form. Unlike a file, an override is checked: an unknown key, a
// grid key (the grid comes from the command's own options), a value that is not a number where
// one is needed and a colour ReadColourText does not take are refused with a reason in error.
bool ApplyParameterSetting(SheetParameters& parameters, const std::string& key,
                           const std::string& value, std::string& error);

// Reads the "Parametry" section of a settings file, all keys but the grid's ("Kolumny" and
// "Rzedy"), as loading does. Returns false, changing nothing, when the section holds no key.
// Throws std::runtime_error "Unable to read <path>. <reason>" when the file is missing or cannot
// be read (the system's reason), is not a regular file, is larger than 16 MB, or holds binary
// data ("Not a settings file": a picture given by mistake would otherwise read as no setting).
bool ReadParameterFile(const std::string& path, SheetParameters& parameters);

} // namespace morvel
