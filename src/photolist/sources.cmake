target_sources(morvel_core PRIVATE
  src/photolist/PhotoEntry.cpp
  src/photolist/FolderScan.cpp
  src/photolist/Intake.cpp
  src/photolist/ListFile.cpp
  src/photolist/RegularFile.cpp
  src/photolist/ListOperations.cpp
)
