#pragma once

class QCoreApplication;

namespace morvel {

// Installs Qt's own Polish texts (qtbase_pl.qm from Qt's translations folder) on the
// application, so that the standard dialogs and buttons speak Polish; the program's own texts
// are Polish already. Call it before any window is made. Returns false, leaving Qt's English,
// when the file is not installed.
bool LoadQtTranslations(QCoreApplication& application);

} // namespace morvel
