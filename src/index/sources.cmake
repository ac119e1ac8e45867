target_sources(morvel_core PRIVATE
  src/index/CellLayout.cpp
  src/index/Composer.cpp
  src/index/FileSizeText.cpp
  src/index/FontSpec.cpp
  src/index/IndexJpeg.cpp
)
