#pragma once

#include "picture/PhotoOptions.h"
#include "picture/PictureFile.h"
#include "picture/PictureHeader.h"

#include <QImage>
#include <QSize>
#include <optional>
#include <string>

namespace morvel {

// PNG, GIF (its first frame), TIFF and WebP through Qt's image readers (TIFF and WebP from the
// image formats plugins), but for PNG, which libpng reads into the picture Qt's reader would
// make. A file is handed to its reader only when its first bytes are those of the type its
// extension names.

// Interlaced PNGs are read only up to this many pixels (8192 x 8192): Qt's reader decodes an
// interlaced picture whole, at several seconds for each hundred million pixels.
inline constexpr long long kLargestInterlacedPngPixels = 8192LL * 8192;

// The size from the file's header (no pixels decoded), upright with options.autoOrient when the
// file carries an orientation Qt reads (TIFF). nullopt when the file cannot be opened, does not
// hold the type, has no readable size, or needs more memory to decode than the decode memory
// limit.
std::optional<QSize> ReadQtPictureSize(const std::string& path, PictureType type,
                                       const PhotoOptions& options);

// ReadQtPictureSize with the file's size, throwing instead of giving nullopt: PictureError naming
// the file with the reason DecodeQtPictureSampled gives with the options (FileOpenError when it
// cannot be opened).
PictureHeader ReadQtPictureHeader(const std::string& path, PictureType type,
                                  const PhotoOptions& options);

// The whole picture decoded, then sampled into width x height as FinishSampled does (transparent
// pixels drawn over white). Throws PictureError naming the file on any failure, also when the
// content does not match the type or the decode would need more than the decode memory limit.
QImage DecodeQtPictureSampled(const std::string& path, PictureType type, int width, int height,
                              const PhotoOptions& options);

} // namespace morvel
