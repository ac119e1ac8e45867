#pragma once

#include "index/SheetParameters.h"

#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// Presets: named sets of every sheet parameter, kept as settings files of one "Parametry"
// section in a folder of their own. Two are built in and cannot be replaced or deleted.

// The defaults of a first start.
inline constexpr std::string_view kAsBeforePreset = "Jak dotąd";
// Photos for paper: white pages of A4 at 300 DPI with 4 x 5 cells, black captions (name and
// date) and title, photos upright, in sRGB, shrunk smoothly, of every format and RAW.
inline constexpr std::string_view kForPrintPreset = "Zdjęcia do druku";

inline constexpr std::string_view kPresetFolderName = "presets/";
inline constexpr std::string_view kPresetFileExtension = ".ini";

// The parameters of a built-in preset.
SheetParameters AsBeforePreset();
SheetParameters ForPrintPreset();

// The folder of the user's presets in the settings folder (with its trailing "/"), itself with a
// trailing "/".
std::string PresetFolder(const std::string& settingsFolder);

// Why the text cannot name a preset of the user's, or empty when it can: an empty name, one
// with "/" or a NUL byte, one starting with ".", one over 100 bytes, or a built-in's name.
std::string PresetNameProblem(std::string_view name);

// The built-in presets, then the user's (the folder's ".ini" files, by name in character order).
std::vector<std::string> PresetNames(const std::string& folder);
// The user's presets alone.
std::vector<std::string> UserPresetNames(const std::string& folder);

// The parameters of a preset, every key of the table (the grid's too) over the defaults. A
// built-in's name; else a path when the text holds "/" or ends in ".ini"; else a preset of the
// folder. Throws std::runtime_error: "Unknown preset "<name>". The presets are <names>",
// "Unable to read <path>. <reason>" for a file that is missing, unreadable, binary ("Not a
// preset file") or without a "Parametry" section ("It holds no parameters").
SheetParameters LoadPreset(const std::string& nameOrFile, const std::string& folder);

// Saves the parameters as the user's preset of that name, replacing one of the same name (the
// file is replaced whole, or not at all). Creates the folder when missing. Throws
// std::runtime_error for a name PresetNameProblem refuses or a file that cannot be written.
void SavePreset(const std::string& folder, const std::string& name,
                const SheetParameters& parameters);

// Deletes the user's preset of that name. Throws std::runtime_error naming the file when it
// cannot be removed; a built-in's name is refused.
void DeletePreset(const std::string& folder, const std::string& name);

} // namespace morvel
