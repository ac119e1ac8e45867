target_sources(morvel_core PRIVATE
  src/settings/IniStore.cpp
)
