#pragma once

#include "picture/PhotoOptions.h"
#include "picture/PictureHeader.h"

#include <QImage>
#include <QSize>
#include <optional>
#include <string>

namespace morvel {

// HEIC, HEIF and AVIF photos through libheif. The file's own turn and mirror (its "irot" and
// "imir" properties) and its crop are part of the picture in these formats, so libheif always
// applies them: the size and the picture are those shown, with or without options.autoOrient.

// The primary picture's size from the file's boxes (no picture decoded). nullopt when the file
// cannot be opened, is not a HEIF or AVIF file, or needs more memory to decode than the decode
// memory limit.
std::optional<QSize> ReadHeifSize(const std::string& path);

// ReadHeifSize with the file's size, throwing instead of giving nullopt: PictureError naming the
// file with the reason DecodeHeifSampled gives with the options (FileOpenError when it cannot be
// opened).
PictureHeader ReadHeifHeader(const std::string& path, const PhotoOptions& options = {});

// The primary picture decoded, then sampled into width x height as FinishSampled does (alpha drawn
// over white; with options.convertToSrgb its ICC profile converted to sRGB). With
// options.smoothShrink a thumbnail item the file holds at least width x height (a phone's HEIC
// holds one) is decoded instead of the primary picture, the smallest such one, as a JPEG is
// decoded reduced. Throws PictureError naming the file on any failure.
QImage DecodeHeifSampled(const std::string& path, int width, int height,
                         const PhotoOptions& options);

} // namespace morvel
