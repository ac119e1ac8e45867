target_sources(morvel_core PRIVATE
  src/picture/AtomicFile.cpp
  src/picture/AtomicFileDevice.cpp
  src/picture/BmpCodec.cpp
  src/picture/BmpDamage.cpp
  src/picture/DecodeMemory.cpp
  src/picture/FileDescriptor.h
  src/picture/FileHandle.cpp
  src/picture/JpegCodec.cpp
  src/picture/JpegDecompressor.cpp
  src/picture/JpegErrors.cpp
  src/picture/JpegWriter.cpp
  src/picture/PictureError.cpp
  src/picture/PictureFile.cpp
  src/picture/Raster.cpp
)
