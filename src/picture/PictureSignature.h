#pragma once

#include "picture/PictureFile.h"

#include <QByteArray>
#include <QIODevice>

namespace morvel {

// Bytes from a file's start that HasSignatureOf needs to see (fewer when the file is shorter).
inline constexpr int kSignatureBytes = 64;

// Whether the first bytes of a file are those a file of the given type starts with: the PNG and
// GIF magic numbers, either byte order of TIFF (and BigTIFF), a RIFF file of WebP, or an ISO base
// media file whose "ftyp" box names a HEIF or AVIF brand. JPEG and BMP are checked by their own
// readers; for them, and for None, this is false.
bool HasSignatureOf(PictureType type, const QByteArray& head);

// HasSignatureOf for the first kSignatureBytes of an open device, read from its start; the
// device is left at its start.
bool DeviceHasSignatureOf(PictureType type, QIODevice& device);

} // namespace morvel
