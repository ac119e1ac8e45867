/*
 * Wraps the file dialogs so that a confirmed choice is remembered in the setup, while a cancelled
 * one leaves it unchanged, and converts names and filters for them.
 */
#include "gui/dialogs/Dialogs.h"

#include <QRegularExpression>

namespace morvel {

QStringList RunOpenDialog(Dialogs& dialogs, QWidget* parent, FileDialogSetup& setup) {
    QStringList files = dialogs.getOpenFileNames(parent, setup);
    if (!files.isEmpty()) {
        setup.fileName = files.front();
    }
    return files;
}

QString RunSaveDialog(Dialogs& dialogs, QWidget* parent, FileDialogSetup& setup) {
    const QString chosen = dialogs.getSaveFileName(parent, setup);
    if (chosen.isEmpty()) {
        return {};
    }
    setup.fileName = WithDefaultExtension(chosen, setup.defaultExtension);
    return setup.fileName;
}

QString WithDefaultExtension(const QString& path, const QString& extension) {
    // Without a slash lastIndexOf gives -1, and the whole path is the name. Dots in folders do not
    // count: "a.b/name" with "jpg" becomes "a.b/name.jpg".
    const QString fileName = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    if (extension.isEmpty() || fileName.isEmpty() || fileName.contains(QLatin1Char('.'))) {
        return path;
    }
    return path + QLatin1Char('.') + extension;
}

QString QtNameFilters(const QString& filter) {
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Steps by pairs; a last label without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString label = parts[i];
        label.remove(trailingPatterns);
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        patterns.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // "JPEG (*.jpg;*.jpeg)|*.jpg;*.jpeg" gives "JPEG (*.jpg *.jpeg)".
        filters << QStringLiteral("%1 (%2)").arg(label, patterns);
    }
    return filters.join(QStringLiteral(";;"));
}

} // namespace morvel
