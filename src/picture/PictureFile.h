#pragma once

#include "picture/PhotoOptions.h"
#include "picture/PictureHeader.h"

#include <QImage>
#include <QSize>
#include <optional>
#include <string>

namespace morvel {

// The kinds of picture file the program reads, chosen by the path's extension alone. Only JPEG and
// BMP are photos unless the options take in all formats.
enum class PictureType { None, Jpeg, Bmp, Png, Gif, Tiff, WebP, Heif, Raw };

// The extension of a path: from the last "." after the last "/" to the end, dot included,
// lower-cased (ASCII letters only); empty when the file name has no dot.
std::string LowerExtension(const std::string& path);

// ".jpg"/".jpeg" -> Jpeg, ".bmp" -> Bmp; with options.allFormats also ".png" -> Png, ".gif" ->
// Gif, ".tif"/".tiff" -> Tiff, ".webp" -> WebP, ".heic"/".heif"/".avif" -> Heif; with
// options.rawFiles the camera RAW extensions (".cr2", ".nef", ".dng", ...) -> Raw; anything else
// -> None.
PictureType PictureTypeOf(const std::string& path, const PhotoOptions& options = {});

// The type as messages name it: "JPEG", "BMP", "PNG", "GIF", "TIFF", "WebP", "HEIF", "RAW";
// empty for None.
const char* PictureTypeName(PictureType type);

// The pixel size of a photo file from its header only (JPEG: jpeg_read_header on a stream;
// BMP: the file headers, plus a walk over the runs of a run-length bitmap). nullopt when the file
// cannot be opened, is not a picture of the type its extension names, is a damaged bitmap, or its
// extension names no picture type. Never throws, never decodes pixels. With options.autoOrient the
// size is the upright one.
std::optional<QSize> ReadPictureSize(const std::string& path, const PhotoOptions& options = {});

// ReadPictureSize with the file's size and, for a file it refuses, why: the system's error number
// when the file cannot be opened, otherwise the reason LoadPictureSampled with the options gives
// for the file, found without decoding it (a header the decoder refuses for what it claims is
// refused for the memory a decode of a 1 x 1 cell needs). One opening of the file; never throws.
HeaderRead ReadPhotoHeader(const std::string& path, const PhotoOptions& options = {});

// Decodes the whole picture at its natural size into Format_RGB32 (greyscale drawn grey, CMYK and
// YCCK converted to RGB). Throws PictureError naming the file on any failure. A path whose
// extension names no picture type gives a null QImage.
QImage LoadPicture(const std::string& path);

// LoadPicture as the photo options read it: the formats they take in, turned upright and in sRGB
// as they ask, at the natural (upright) size; smoothing does not apply at the natural size. With
// the default options it is LoadPicture. Throws PictureError naming the file when the photo cannot
// be read. A camera RAW file gives its embedded preview at the preview's own size (its half-size
// develop when it embeds none), not a develop of its whole sensor.
QImage LoadPhoto(const std::string& path, const PhotoOptions& options);

// Decodes the picture sampled by nearest neighbour straight into a width x height Format_RGB32
// image. The result is identical, bit for bit, to StretchDraw of LoadPicture(path) into a
// width x height rectangle, but no full-size picture is ever held. width and height are >= 1.
// Throws PictureError like LoadPicture; a path with no picture type gives a null QImage.
// The options may turn the photo upright first (width x height is then the upright size), convert
// its colours to sRGB and shrink it smoothly instead of sampling it.
QImage LoadPictureSampled(const std::string& path, int width, int height,
                          const PhotoOptions& options = {});

} // namespace morvel
