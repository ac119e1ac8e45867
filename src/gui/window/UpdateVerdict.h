#pragma once

#include <QString>

class QWidget;

namespace morvel {

class Dialogs;

// Asks the update library in the executable's folder about a newer version. True when its
// verdict is to end the program. A missing library is reported with a warning over the window;
// a library without the entry point is passed over in silence.
bool UpdateLibrarySaysEnd(Dialogs& dialogs, QWidget* window, const QString& executableFolder);

} // namespace morvel
