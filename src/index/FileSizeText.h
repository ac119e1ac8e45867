#pragma once

#include <QChar>
#include <QString>
#include <cstdint>
#include <string>

namespace morvel {

// "1.50 MB": the size with two decimals (halves rounded away from zero), the given decimal
// separator and the unit B, KB, MB or GB after one space.
QString FormatByteCount(uint64_t bytes, const QString& decimalPoint);

// The size text of a file, read with stat and written with the system locale's decimal
// separator; a file that cannot be queried counts as 0 bytes.
QString FormatFileSize(const std::string& path);

} // namespace morvel
