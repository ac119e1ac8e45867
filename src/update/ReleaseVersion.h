#pragma once

#include <QStringView>
#include <compare>
#include <optional>
#include <vector>

namespace morvel {

// A release number: decimal parts joined by dots ("1.10.0"), compared part by part as numbers.
// Parts left out count as zero: 1.2 and 1.2.0 are the same release.
class ReleaseVersion {
public:
    // The release a text names; nothing unless it is 1 to kMaxParts parts of 1 to kMaxDigits
    // ASCII digits joined by single dots, with nothing before or after.
    static std::optional<ReleaseVersion> parse(QStringView text);

    friend std::strong_ordering operator<=>(const ReleaseVersion&, const ReleaseVersion&) = default;
    friend bool operator==(const ReleaseVersion&, const ReleaseVersion&) = default;

    static constexpr int kMaxParts = 4;
    static constexpr int kMaxDigits = 9;

private:
    explicit ReleaseVersion(std::vector<unsigned> parts);

    std::vector<unsigned> m_parts; // without trailing zeros, so that 1.2 equals 1.2.0
};

} // namespace morvel
