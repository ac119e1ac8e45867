#pragma once

#include "gui/dialogs/Dialogs.h"

namespace morvel {

// The dialogs the user sees: Qt's file, folder and colour dialogs, the font dialog with colour,
// message boxes and the system print dialog.
class QtDialogs : public Dialogs {
public:
    QtDialogs();

    QStringList getOpenFileNames(QWidget* parent, const FileDialogSetup& setup) override;
    QString getSaveFileName(QWidget* parent, const FileDialogSetup& setup) override;
    QString getExistingDirectory(QWidget* parent, const QString& title,
                                 const QString& preselected) override;
    std::optional<QRgb> getColor(QWidget* parent, QRgb initial) override;
    std::optional<FontSpec> getFont(QWidget* parent, const FontSpec& initial) override;
    void showMessage(QWidget* parent, MessageIcon icon, const QString& title,
                     const QString& text) override;
    std::optional<QString> getText(QWidget* parent, const QString& title, const QString& label,
                                   const QString& initial) override;
    bool askYesNo(QWidget* parent, const QString& title, const QString& question) override;
    bool setUpPrinter(QWidget* parent, QPrinter& printer) override;
};

} // namespace morvel
