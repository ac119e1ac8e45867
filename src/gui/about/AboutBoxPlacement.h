#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace morvel {

// The top-left corner that centres a window of the given size over a rectangle (the main
// window's frame); the halving truncates.
inline QPoint CentredOver(const QRect& over, QSize size) {
    return {over.left() + (over.width() - size.width()) / 2,
            over.top() + (over.height() - size.height()) / 2};
}

} // namespace morvel
