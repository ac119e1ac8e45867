/*
 * Builds, lists, loads, saves and deletes named sets of sheet parameters. A user's preset is one
 * settings file in the presets folder, and its name is the file's name without the extension, so
 * the rules for names also decide which files are listed. Loading tries the built-in names first,
 * then a path, then the folder. Saving and deleting check the name before they touch the disk.
 * Failures leave as std::runtime_error with a text ready to be shown.
 */
#include "settings/Presets.h"

#include "settings/IniStore.h"
#include "settings/ParameterKeys.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace morvel {

namespace {

// Counted in bytes, not letters: a letter such as "ę" takes two of them in UTF-8.
constexpr std::size_t kLongestPresetName = 100;
constexpr std::string_view kBuiltInPresets[] = {kAsBeforePreset, kForPrintPreset};

// The cell text of a photo on paper at 300 DPI: about the height 8 points have on a screen.
constexpr int kPrintCaptionSize = 24;
// One and a half times the caption size: 24 * 1.5 = 36. Both sizes go with the 300 DPI that
// ForPrintPreset sets, so a change of that resolution calls for new sizes.
constexpr int kPrintTitleSize = 36;

bool IsBuiltIn(std::string_view name) {
    return std::ranges::find(kBuiltInPresets, name) != std::end(kBuiltInPresets);
}

// The folder must end in "/", as PresetFolder returns it: "presets/" and "Lato" give
// "presets/Lato.ini", but "presets" would give "presetsLato.ini".
std::string PresetPath(const std::string& folder, const std::string& name) {
    return folder + name + std::string(kPresetFileExtension);
}

std::string JoinedNames(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        joined += (joined.empty() ? "" : ", ") + name;
    }
    return joined;
}

SheetParameters ReadPresetFile(const std::string& path) {
    const IniStore store(path);
    const auto refuse = [&path](const std::string& reason) {
        throw std::runtime_error("Unable to read " + path + ". " + reason);
    };
    // The file's state comes first, so that a missing or unreadable file is reported with its own
    // reason and not as one without parameters. Each refusal throws, so the later checks see only
    // a file that was read.
    if (store.fileState() != IniStore::FileState::Read) {
        refuse(store.readError());
    }
    if (!store.isText()) {
        refuse("Not a preset file");
    }
    if (!store.sectionExists(kParametersSection)) {
        refuse("It holds no parameters");
    }
    // Starts from the defaults: a key the file lacks keeps its default, except a font style, which
    // is then off.
    SheetParameters parameters;
    ReadParameters(store, parameters);
    return parameters;
}

void RefuseName(const std::string& name) {
    if (const std::string problem = PresetNameProblem(name); !problem.empty()) {
        throw std::runtime_error("\"" + name + "\" cannot name a preset: " + problem);
    }
}

} // namespace

SheetParameters AsBeforePreset() {
    return {};
}

SheetParameters ForPrintPreset() {
    // Fields not set here keep their defaults, so a new parameter's default also reaches this
    // preset.
    SheetParameters parameters;
    parameters.columns = 4;
    parameters.rows = 5;
    parameters.backgroundColour = kWhite;
    parameters.addCaptions = true;
    parameters.infoName = true;
    parameters.infoDate = true;
    parameters.captionFont.colour = kBlack;
    parameters.captionFont.size = kPrintCaptionSize;
    parameters.titleFont.colour = kBlack;
    parameters.titleFont.size = kPrintTitleSize;
    parameters.photos.autoOrient = true;
    parameters.photos.convertToSrgb = true;
    parameters.photos.smoothShrink = true;
    parameters.photos.allFormats = true;
    parameters.photos.rawFiles = true;
    parameters.pages.paged = true;
    parameters.pages.paper = PaperKind::A4;
    parameters.pages.dpi = 300;
    return parameters;
}

std::string PresetFolder(const std::string& settingsFolder) {
    return settingsFolder + std::string(kPresetFolderName);
}

std::string PresetNameProblem(std::string_view name) {
    if (name.empty()) {
        return "the name is empty";
    }
    if (name.find('/') != name.npos || name.find('\0') != name.npos) {
        return "a name holds no \"/\"";
    }
    // Together with the refusal of "/", this keeps names such as ".." from reaching outside the
    // presets folder.
    if (name.front() == '.') {
        return "a name does not start with \".\"";
    }
    if (name.size() > kLongestPresetName) {
        return "a name has at most " + std::to_string(kLongestPresetName) + " bytes";
    }
    if (IsBuiltIn(name)) {
        return "it is a built-in preset's";
    }
    return {};
}

std::vector<std::string> UserPresetNames(const std::string& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that does not exist gives an empty range, and so an empty list
    // instead of an exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string file = entry.path().filename().string();
        if (!file.ends_with(kPresetFileExtension) || !entry.is_regular_file(error)) {
            continue;
        }
        const std::string name = file.substr(0, file.size() - kPresetFileExtension.size());
        // Leaves out files no preset can have: ".ini" gives an empty name, and a file named like a
        // built-in would otherwise appear twice in PresetNames.
        if (PresetNameProblem(name).empty()) {
            names.push_back(name);
        }
    }
    std::ranges::sort(names);
    return names;
}

std::vector<std::string> PresetNames(const std::string& folder) {
    std::vector<std::string> names(std::begin(kBuiltInPresets), std::end(kBuiltInPresets));
    const std::vector<std::string> own = UserPresetNames(folder);
    names.insert(names.end(), own.begin(), own.end());
    return names;
}

SheetParameters LoadPreset(const std::string& nameOrFile, const std::string& folder) {
    if (nameOrFile == kAsBeforePreset) {
        return AsBeforePreset();
    }
    if (nameOrFile == kForPrintPreset) {
        return ForPrintPreset();
    }
    if (nameOrFile.find('/') != std::string::npos || nameOrFile.ends_with(kPresetFileExtension)) {
        return ReadPresetFile(nameOrFile);
    }
    // Here the text has no "/" and no ".ini" ending. The name is checked before the file is looked
    // for, so an unusable name gets the same answer as an unknown one, with the list of presets.
    const std::string path = PresetPath(folder, nameOrFile);
    std::error_code error;
    if (!PresetNameProblem(nameOrFile).empty() || !std::filesystem::exists(path, error)) {
        throw std::runtime_error("Unknown preset \"" + nameOrFile + "\". The presets are " +
                                 JoinedNames(PresetNames(folder)));
    }
    return ReadPresetFile(path);
}

void SavePreset(const std::string& folder, const std::string& name,
                const SheetParameters& parameters) {
    RefuseName(name);
    std::error_code ignored; // a folder that cannot be made fails the write, with its reason
    std::filesystem::create_directories(folder, ignored);
    IniStore store(PresetPath(folder, name));
    // The store opens on the preset's present file, if there is one. Erasing the section first
    // leaves nothing of the old parameters among the new ones.
    store.eraseSection(kParametersSection);
    WriteParameters(store, parameters);
    store.save();
}

void DeletePreset(const std::string& folder, const std::string& name) {
    RefuseName(name);
    const std::string path = PresetPath(folder, name);
    // A file that is already gone counts as deleted; other failures are reported with the system's
    // reason.
    if (std::remove(path.c_str()) != 0 && errno != ENOENT) {
        throw std::runtime_error("Unable to delete " + path + ". " + std::strerror(errno));
    }
}

} // namespace morvel
