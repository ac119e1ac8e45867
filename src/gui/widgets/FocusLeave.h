#pragma once

#include <Qt>

namespace morvel {

// Whether a focus-out of the given reason means the focus moved to another control of the same
// window. Switching to another window or opening a popup menu keeps the window's own focus.
inline bool LeavesForAnotherControl(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

} // namespace morvel
