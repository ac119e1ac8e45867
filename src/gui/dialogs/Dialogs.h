#pragma once

#include "index/SheetParameters.h"

#include <QRgb>
#include <QString>
#include <QStringList>
#include <optional>

class QPrinter;
class QWidget;

namespace morvel {

// A file dialog of the main window: what it offers and what it remembers between uses.
struct FileDialogSetup {
    QString title;            // empty: the dialog's own title
    QString filter;           // "Label|patterns|Label|patterns", patterns separated by ";"
    QString defaultExtension; // without the dot; added to a name typed without extension
    QString fileName;         // the name field; after a confirmed choice, the (first) chosen file
    QString startFolder;      // empty: where the dialog opens by default or the name's folder
    bool multiSelect = false;
    bool mustExist = true;    // open dialogs: only existing files can be confirmed
    bool previewPane = false; // picture dialogs show the picture under the cursor
};

enum class MessageIcon { Information, Warning, Error };

// Every dialog that waits for the user. The main window owns one and asks only through it, so that
// tests can script the answers. Each returns nothing (empty list, empty text, nullopt) when the
// user cancels.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual QStringList getOpenFileNames(QWidget* parent, const FileDialogSetup& setup) = 0;
    virtual QString getSaveFileName(QWidget* parent, const FileDialogSetup& setup) = 0;
    virtual QString getExistingDirectory(QWidget* parent, const QString& title,
                                         const QString& preselected) = 0;
    virtual std::optional<QRgb> getColor(QWidget* parent, QRgb initial) = 0;
    virtual std::optional<FontSpec> getFont(QWidget* parent, const FontSpec& initial) = 0;
    virtual void showMessage(QWidget* parent, MessageIcon icon, const QString& title,
                             const QString& text) = 0;
    // A line of text the user types under the label; nullopt when cancelled.
    virtual std::optional<QString> getText(QWidget* parent, const QString& title,
                                           const QString& label, const QString& initial) = 0;
    // A question with the answers "Tak" and "Nie"; true for "Tak".
    virtual bool askYesNo(QWidget* parent, const QString& title, const QString& question) = 0;
    // The system print dialog: the user chooses the printer (or a file) and its settings, which
    // the printer takes. false when the user cancelled.
    virtual bool setUpPrinter(QWidget* parent, QPrinter& printer) = 0;
};

// Runs an open dialog; a confirmed choice becomes the setup's file name (the first file).
QStringList RunOpenDialog(Dialogs& dialogs, QWidget* parent, FileDialogSetup& setup);

// Runs a save dialog; a confirmed name without extension gets the default extension, and the
// result becomes the setup's file name. Empty when cancelled.
QString RunSaveDialog(Dialogs& dialogs, QWidget* parent, FileDialogSetup& setup);

// "name" + "." + extension when the file-name part of the path has no dot; the path otherwise.
QString WithDefaultExtension(const QString& path, const QString& extension);

// The filter in Qt's form: "Label (*.a *.b);;Label (*.c)". A label's own "(...)" is replaced by
// the patterns of its pair; "*.*" (every file) becomes "*".
QString QtNameFilters(const QString& filter);

} // namespace morvel
