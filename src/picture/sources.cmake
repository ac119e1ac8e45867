target_sources(morvel_core PRIVATE
  src/picture/AtomicFile.cpp
  src/picture/AtomicFileDevice.cpp
  src/picture/BmpCodec.cpp
  src/picture/BmpDamage.cpp
  src/picture/BmpWriter.cpp
  src/picture/ColourProfile.cpp
  src/picture/DecodeMemory.cpp
  src/picture/ExifOrientation.cpp
  src/picture/FileDescriptor.h
  src/picture/FileHandle.cpp
  src/picture/GifBlocks.cpp
  src/picture/HeifPicture.cpp
  src/picture/JpegCodec.cpp
  src/picture/JpegDecompressor.cpp
  src/picture/JpegErrors.cpp
  src/picture/JpegFileSource.cpp
  src/picture/JpegMetadata.cpp
  src/picture/JpegWriter.cpp
  src/picture/Orientation.cpp
  src/picture/PictureError.cpp
  src/picture/PictureFile.cpp
  src/picture/PictureSignature.cpp
  src/picture/PngWriter.cpp
  src/picture/QtPictureReader.cpp
  src/picture/Raster.cpp
  src/picture/SampledPicture.cpp
  src/picture/SheetWriter.cpp
  src/picture/SmoothResample.cpp
)

# Sheets are saved as PNG through libpng's row interface, a band of rows at a time.
find_package(PNG REQUIRED)
target_link_libraries(morvel_core PUBLIC PNG::PNG)

# Embedded ICC profiles are converted to sRGB through Little CMS (RGB, grey and CMYK profiles).
find_package(PkgConfig REQUIRED)
pkg_check_modules(LCMS2 REQUIRED IMPORTED_TARGET lcms2)
target_link_libraries(morvel_core PRIVATE PkgConfig::LCMS2)

# HEIC, HEIF and AVIF photos are read through libheif.
pkg_check_modules(LIBHEIF REQUIRED IMPORTED_TARGET libheif)
target_link_libraries(morvel_core PRIVATE PkgConfig::LIBHEIF)
