#pragma once

#include <string>
#include <string_view>

namespace morvel {

inline constexpr std::string_view kSettingsFileName = "morvel.ini";

// The folder of the settings file, with a trailing "/": "Morvel/" in the user's configuration
// folder ($XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config; Qt's test location
// while QStandardPaths' test mode is on). That folder is created when missing, together with
// missing folders above it; a failure to create it is not reported (writing the file fails
// later). When no configuration folder can be named, the executable's folder is used as it is.
std::string SettingsFolder(const std::string& executableFolder);

} // namespace morvel
