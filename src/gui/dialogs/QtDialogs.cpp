/*
 * Shows the user modal dialogs that live for one call, and turns a cancel into an empty list or
 * string, nullopt or false. Opening and saving files share Prepare, which sets the title, filters,
 * suffix and starting place before the caller adds its own modes. Choices go back as return
 * values, except for the printer, which the dialog changes in place.
 */
#include "gui/dialogs/QtDialogs.h"

#include "gui/dialogs/FontChooserDialog.h"
#include "gui/dialogs/PicturePreviewPane.h"

#include <QAction>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRegularExpression>

namespace morvel {

namespace {

// The extension of a filter's first pattern ("PDF (*.pdf)" -> "pdf"); empty for "*" or "*.*".
QString FirstExtension(const QString& filter) {
    // The first match wins: "Pictures (*.jpg *.png)" gives "jpg". In "*.*" no word character
    // follows the dot, so nothing matches and the capture is empty.
    static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
    return pattern.match(filter).captured(1);
}

// A name typed without extension gets the one of the filter chosen, so that the filter decides
// what a save writes.
void FollowFilterExtension(QFileDialog& dialog) {
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&dialog](const QString& filter) {
                         const QString extension = FirstExtension(filter);
                         // A filter without an extension leaves the last suffix in force: after
                         // "*.pdf", choosing "*.*" still adds "pdf" to a bare name.
                         if (!extension.isEmpty()) {
                             dialog.setDefaultSuffix(extension);
                         }
                     });
}

void Prepare(QFileDialog& dialog, const FileDialogSetup& setup) {
    if (!setup.title.isEmpty()) {
        dialog.setWindowTitle(setup.title);
    }
    dialog.setNameFilter(QtNameFilters(setup.filter));
    // Serves until the user picks another filter; from then on the handler connected below
    // replaces it.
    dialog.setDefaultSuffix(setup.defaultExtension);
    FollowFilterExtension(dialog);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setSizeGripEnabled(true);
    if (!setup.fileName.isEmpty()) {
        const QFileInfo preset(setup.fileName);
        // A name without a folder, such as "a.pdf", has the current directory as its dir(). If the
        // preset's folder is gone, only the name is used.
        if (preset.dir().exists()) {
            dialog.setDirectory(preset.dir());
        }
        dialog.selectFile(preset.fileName());
    }
    // Comes after the preset, so a start folder given explicitly overrides the preset's own
    // folder.
    if (!setup.startFolder.isEmpty()) {
        dialog.setDirectory(setup.startFolder);
    }
}

QMessageBox::Icon ToQtIcon(MessageIcon icon) {
    switch (icon) {
    case MessageIcon::Information:
        return QMessageBox::Information;
    case MessageIcon::Warning:
        return QMessageBox::Warning;
    case MessageIcon::Error:
        return QMessageBox::Critical;
    }
    // Reached by a value that none of the cases names; the box then has no icon.
    return QMessageBox::NoIcon;
}

} // namespace

QtDialogs::QtDialogs() {
    // Custom colours belong to the whole program, not to one dialog, so each new QtDialogs object
    // turns them white again, including those the user has added.
    for (int i = 0; i < QColorDialog::customCount(); ++i) {
        QColorDialog::setCustomColor(i, Qt::white);
    }
}

QStringList QtDialogs::getOpenFileNames(QWidget* parent, const FileDialogSetup& setup) {
    QFileDialog dialog(parent);
    Prepare(dialog, setup);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (setup.previewPane) {
        PicturePreviewPane::attachTo(dialog);
    }
    // ExistingFiles already demands files that exist, so mustExist counts only for a single
    // choice, where AnyFile also lets the user type a new name.
    if (setup.multiSelect) {
        dialog.setFileMode(QFileDialog::ExistingFiles);
    } else {
        dialog.setFileMode(setup.mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return {};
    }
    return dialog.selectedFiles();
}

QString QtDialogs::getSaveFileName(QWidget* parent, const FileDialogSetup& setup) {
    QFileDialog dialog(parent);
    Prepare(dialog, setup);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The dialog does not ask before an existing file is chosen, so the path returned may name
    // one; the question is left to the caller.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

// Qt's own dialog, which the program can shape: it only chooses a folder, so it offers no way to
// make one (no create-folder button, no "New Folder" in its menu) nor to rename or delete.
QString QtDialogs::getExistingDirectory(QWidget* parent, const QString& title,
                                        const QString& preselected) {
    // A preselected path that is not a folder, perhaps since deleted, is dropped and Qt picks the
    // starting place.
    const QString start = QFileInfo(preselected).isDir() ? preselected : QString();
    QFileDialog dialog(parent, title, start);
    dialog.setFileMode(QFileDialog::Directory);
    // setOptions replaces the whole set of options. It comes before the searches below, since the
    // button and the action exist only in Qt's widget dialog.
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog |
                      QFileDialog::ReadOnly);
    // The names searched for are Qt's internal object names; if one is not found, that step is
    // skipped.
    if (auto* createFolder = dialog.findChild<QWidget*>(QStringLiteral("newFolderButton"))) {
        createFolder->hide();
    }
    if (auto* createFolder = dialog.findChild<QAction*>(QStringLiteral("qt_new_folder_action"))) {
        createFolder->setEnabled(false);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().front();
}

std::optional<QRgb> QtDialogs::getColor(QWidget* parent, QRgb initial) {
    // Cancelling gives an invalid colour. Alpha is not carried through: 0x00112233 accepted
    // unchanged comes back as 0xff112233.
    const QColor chosen = QColorDialog::getColor(QColor::fromRgb(initial), parent);
    if (!chosen.isValid()) {
        return std::nullopt;
    }
    return chosen.rgb();
}

std::optional<FontSpec> QtDialogs::getFont(QWidget* parent, const FontSpec& initial) {
    FontChooserDialog dialog(initial, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.chosenFont();
}

void QtDialogs::showMessage(QWidget* parent, MessageIcon icon, const QString& title,
                            const QString& text) {
    QMessageBox box(ToQtIcon(icon), title, text, QMessageBox::Ok, parent);
    box.exec();
}

std::optional<QString> QtDialogs::getText(QWidget* parent, const QString& title,
                                          const QString& label, const QString& initial) {
    // The flag tells an empty text that was confirmed from a cancel, as getText returns an empty
    // string for both.
    bool confirmed = false;
    const QString text =
        QInputDialog::getText(parent, title, label, QLineEdit::Normal, initial, &confirmed);
    return confirmed ? std::optional(text) : std::nullopt;
}

bool QtDialogs::askYesNo(QWidget* parent, const QString& title, const QString& question) {
    QMessageBox box(QMessageBox::Question, title, question, QMessageBox::NoButton, parent);
    QPushButton* yes = box.addButton(QStringLiteral("Tak"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("Nie"), QMessageBox::NoRole);
    box.exec();
    // Anything but the Tak button, closing the box included, counts as no.
    return box.clickedButton() == yes;
}

bool QtDialogs::setUpPrinter(QWidget* parent, QPrinter& printer) {
    // The dialog works on the caller's printer, which holds the user's settings once this returns
    // true.
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace morvel
