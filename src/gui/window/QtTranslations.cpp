/*
 * Loads Qt's Polish catalogue and hands the translator to the application, which keeps it even if
 * installing fails.
 */
#include "gui/window/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace morvel {

bool LoadQtTranslations(QCoreApplication& application) {
    // Until the application becomes its parent, the unique_ptr frees the translator on the early
    // return.
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_pl"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    // The application owns the translator from here on.
    translator->setParent(&application);
    return QCoreApplication::installTranslator(translator.release());
}

} // namespace morvel
