#pragma once

#include "picture/PhotoOptions.h"
#include "picture/PictureHeader.h"

#include <QImage>
#include <QSize>
#include <cstdint>
#include <string>
#include <vector>

namespace morvel {

// Camera RAW files (CR2, CR3, NEF, ARW, DNG, RAF, ORF, RW2 and the others LibRaw reads) through
// LibRaw. A RAW file is shown as the camera's own viewer shows it: the sensor's visible area after
// the camera's crop, turned by the orientation its metadata gives when options.autoOrient asks
// (as a JPEG's EXIF orientation is), stored as it lies otherwise.
//
// A cell is drawn from the largest preview the camera embedded when that preview is at least the
// cell's size (a JPEG preview decoded through the JPEG reader, with its reduced decode when the
// options shrink smoothly), and otherwise from LibRaw's half-size develop of the sensor data.
// The memory LibRaw allocates is reserved in the decode memory limit before it allocates it, and
// LibRaw's own cap on raw data is set to that limit, so a file claiming more is refused.

// The extensions of the RAW files taken in, lower-case with their dot (".cr2", ".dng", ...).
bool IsRawExtension(const std::string& lowerExtension);
const std::vector<std::string>& RawExtensions();

// The photo's size as shown and the file's size, from LibRaw's identification (no pixels read).
// Throws PictureError naming the file with the reason a decode gives (FileOpenError when it
// cannot be opened): not a RAW file LibRaw knows, or, without a preview to draw from, a develop
// needing more than the decode memory limit.
PictureHeader ReadRawHeader(const std::string& path, const PhotoOptions& options = {});

// The photo drawn into width x height (the upright size with options.autoOrient): from the
// largest embedded preview at least that size, otherwise from the half-size develop; shrunk,
// turned and colour-converted as the options ask. Throws PictureError naming the file on any
// failure, also for sensor data cut short.
QImage DecodeRawSampled(const std::string& path, int width, int height,
                        const PhotoOptions& options = {});

// The photo's largest embedded preview at its own size, upright as the options ask (the
// window's focused-photo preview shows it); the half-size develop when the file embeds none.
QImage DecodeRawPreview(const std::string& path, const PhotoOptions& options = {});

// The same readers over a RAW file held in memory; messages name it "<memory>".
PictureHeader ReadRawHeaderFromMemory(const uint8_t* data, size_t size,
                                      const PhotoOptions& options = {});
QImage DecodeRawSampledFromMemory(const uint8_t* data, size_t size, int width, int height,
                                  const PhotoOptions& options = {});

} // namespace morvel
