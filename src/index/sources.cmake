target_sources(morvel_core PRIVATE
  src/index/CellLayout.cpp
  src/index/Composer.cpp
  src/index/FileSizeText.cpp
  src/index/FontSpec.cpp
  src/index/GridRules.cpp
  src/index/IndexJpeg.cpp
  src/index/OrderedDecoder.cpp
  src/index/PageFiles.cpp
  src/index/PageFlow.cpp
  src/index/Paper.cpp
  src/index/PdfSheet.cpp
  src/index/SheetComposition.cpp
  src/index/SheetPreview.cpp
)
