#pragma once

#include <QImage>
#include <string>

namespace morvel {

// Writes the sheet as a baseline JPEG at the quality (1..100), replacing the file atomically.
void SaveSheetJpeg(const QImage& sheet, const std::string& path, int quality);

} // namespace morvel
