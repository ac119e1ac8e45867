#pragma once

#include <QImage>
#include <QSize>

namespace morvel {

// The orientation a photo carries, as EXIF numbers it: 1 is upright; 2 mirrored left to right;
// 3 turned half round; 4 mirrored top to bottom; 5 mirrored along the main diagonal (rows stored
// as columns); 6 stored turned a quarter anticlockwise (shown by turning it a quarter clockwise);
// 7 mirrored along the other diagonal; 8 stored turned a quarter clockwise.
inline constexpr int kOrientationUpright = 1;

// Whether the value is one of the eight EXIF defines; any other value is taken as upright.
bool IsValidOrientation(int orientation);

// Whether the picture's rows are stored as its upright columns (orientations 5 to 8).
bool SwapsSides(int orientation);

// The size a stored picture has once upright, and the stored size of an upright one.
QSize UprightSize(QSize stored, int orientation);
QSize StoredSize(QSize upright, int orientation);

// The picture as the photo is seen: the stored pixels mirrored and turned by the orientation.
// An invalid orientation gives the picture unchanged. The result keeps the stored format.
QImage TurnUpright(const QImage& stored, int orientation);

} // namespace morvel
