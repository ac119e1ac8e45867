/*
 * Parses dotted release numbers into a list of parts and brings equal releases to one form, on
 * which the defaulted comparisons rely.
 */
#include "update/ReleaseVersion.h"

#include <QStringTokenizer>

#include <cstddef>
#include <utility>

namespace morvel {

namespace {

bool IsAsciiDigit(QChar c) {
    // QChar::isDigit would also accept the digits of other scripts.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// One part's number, or nothing when the part is empty, too long or not all ASCII digits.
std::optional<unsigned> ReadPart(QStringView part) {
    if (part.isEmpty() || part.size() > ReleaseVersion::kMaxDigits) {
        return std::nullopt;
    }
    unsigned value = 0;
    for (const QChar c : part) {
        if (!IsAsciiDigit(c)) {
            return std::nullopt;
        }
        // Nine digits give at most 999999999, which fits a 32-bit unsigned.
        value = value * 10 + static_cast<unsigned>(c.unicode() - u'0');
    }
    return value;
}

} // namespace

ReleaseVersion::ReleaseVersion(std::vector<unsigned> parts) : m_parts(std::move(parts)) {
    // Vectors compare part by part and then by length, so an untrimmed 1.2.0 would rank above 1.2.
    // "0.0" ends up empty, the lowest release.
    while (!m_parts.empty() && m_parts.back() == 0) {
        m_parts.pop_back();
    }
}

std::optional<ReleaseVersion> ReleaseVersion::parse(QStringView text) {
    std::vector<unsigned> parts;
    // Empty parts are kept, so "1..2" and "1." fail in ReadPart.
    for (const QStringView part : text.tokenize(QLatin1Char('.'))) {
        const std::optional<unsigned> value = ReadPart(part);
        // The size is tested before the push, so a fifth part is refused.
        if (!value || parts.size() == static_cast<std::size_t>(kMaxParts)) {
            return std::nullopt;
        }
        parts.push_back(*value);
    }
    if (parts.empty()) {
        return std::nullopt;
    }
    return ReleaseVersion(std::move(parts));
}

} // namespace morvel
