/*
 * Finds the folder for the program's settings, creating it when it lies in the user's
 * configuration folder and otherwise falling back to the executable's folder.
 */
#include "settings/SettingsFolder.h"

#include <QFile>
#include <QStandardPaths>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace morvel {

namespace {

constexpr std::string_view kProgramFolder = "Morvel/";

// Unset, empty and relative values all give an empty text, which callers take as "not set".
std::string AbsoluteEnvironmentPath(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

// The user's configuration folder, or empty when none can be named.
std::string ConfigurationFolder() {
    // In Qt's test mode the environment is passed over, so tests keep to Qt's separate test
    // location.
    if (QStandardPaths::isTestModeEnabled()) {
        const QString location =
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        return QFile::encodeName(location).toStdString();
    }
    std::string folder = AbsoluteEnvironmentPath("XDG_CONFIG_HOME");
    if (folder.empty()) {
        const std::string home = AbsoluteEnvironmentPath("HOME");
        // Without a usable HOME this stays empty and does not become "/.config".
        folder = home.empty() ? home : home + "/.config";
    }
    return folder;
}

std::string WithTrailingSlash(std::string folder) {
    if (!folder.ends_with('/')) {
        folder += '/';
    }
    return folder;
}

} // namespace

std::string SettingsFolder(const std::string& executableFolder) {
    const std::string base = ConfigurationFolder();
    if (base.empty()) {
        return WithTrailingSlash(executableFolder.empty() ? "." : executableFolder);
    }
    const std::string folder = WithTrailingSlash(base) + std::string(kProgramFolder);
    // A failure is not reported here; the path is returned all the same.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    return folder;
}

} // namespace morvel
