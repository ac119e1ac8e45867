target_sources(morvel_core PRIVATE
  src/settings/IniEncoding.cpp
  src/settings/IniValue.cpp
  src/settings/IniStore.cpp
  src/settings/SettingsFolder.cpp
  src/settings/ParameterKeys.cpp
  src/settings/BatchSettings.cpp
)
