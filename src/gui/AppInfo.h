#pragma once

#include <QString>

namespace morvel {

// The application title: the taskbar entry and the caption of the error report.
inline QString ApplicationTitle() {
    return QStringLiteral("Morvel");
}

// The main window's caption.
inline QString MainWindowCaption() {
    return QStringLiteral("Morvel v" MORVEL_VERSION);
}

} // namespace morvel
