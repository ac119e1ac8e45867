#pragma once

namespace morvel {

// The range and the starting value of a numeric index parameter. The window's boxes, the
// settings file and morvel-sheet's --set all take them from here.
struct ParameterRange {
    int minimum;
    int maximum;
    int initial;

    constexpr bool contains(int value) const { return value >= minimum && value <= maximum; }
};

inline constexpr ParameterRange kCellWidthRange{1, 10000, 200};
inline constexpr ParameterRange kCellHeightRange{1, 10000, 200};
// The grid counts before any photo is taken in; afterwards their maximum is the photo count.
inline constexpr ParameterRange kColumnsRange{1, 1000, 1};
inline constexpr ParameterRange kRowsRange{1, 1000, 1};
// The grid spinners hold 16-bit numbers, so neither count goes beyond this, however many photos.
inline constexpr int kLargestGridCount = 32767;
inline constexpr ParameterRange kMarginRange{0, 200, 10};
inline constexpr ParameterRange kJpegQualityRange{1, 100, 90};

} // namespace morvel
