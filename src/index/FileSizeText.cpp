/*
 * Turns a byte count into a short text: the first table row whose limit lies above the count gives
 * the unit, and the scaled value is rounded once.
 */
#include "index/FileSizeText.h"

#include <QLocale>
#include <array>
#include <cmath>
#include <sys/stat.h>

namespace morvel {

namespace {

struct SizeUnit {
    double limit; // values below it use this unit
    double scale;
    const char* name;
};

// The limits must rise, as the first match wins; INFINITY makes the last row take every remaining
// size.
constexpr std::array<SizeUnit, 4> kUnits{{
    {1024.0, 1.0, " B"},
    {1048576.0, 1.0 / 1024.0, " KB"},
    {1073741824.0, 1.0 / 1048576.0, " MB"},
    {INFINITY, 1.0 / 1073741824.0, " GB"},
}};

} // namespace

QString FormatByteCount(uint64_t bytes, const QString& decimalPoint) {
    const double size = static_cast<double>(bytes);
    for (const SizeUnit& unit : kUnits) {
        if (size >= unit.limit) {
            continue;
        }
        // Whole part and fraction come from one rounded integer, so a carry reaches both: 1048575
        // bytes give 102400 hundredths, written 1024.00 KB.
        const long long hundredths = std::llround(size * unit.scale * 100.0);
        const QString fraction =
            QStringLiteral("%1").arg(hundredths % 100, 2, 10, QLatin1Char('0'));
        return QString::number(hundredths / 100) + decimalPoint + fraction +
               QLatin1String(unit.name);
    }
    return {};
}

QString FormatFileSize(const std::string& path) {
    struct stat status {};
    const uint64_t bytes =
        ::stat(path.c_str(), &status) == 0 ? static_cast<uint64_t>(status.st_size) : 0;
    return FormatByteCount(bytes, QLocale::system().decimalPoint());
}

} // namespace morvel
