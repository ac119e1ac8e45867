target_sources(morvel_core PRIVATE
  src/picture/PictureError.cpp
  src/picture/PictureFile.cpp
  src/picture/Raster.cpp
  src/picture/JpegCodec.cpp
  src/picture/BmpCodec.cpp
)
