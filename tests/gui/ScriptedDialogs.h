#pragma once

#include "gui/dialogs/Dialogs.h"

#include <deque>
#include <vector>

namespace morvel::test {

// Dialogs whose answers a test scripts in advance, and which record every request. A dialog asked
// for without a scripted answer fails the test and answers as if cancelled.
class ScriptedDialogs : public Dialogs {
public:
    struct Message {
        MessageIcon icon;
        QString title;
        QString text;
    };
    struct FolderRequest {
        QString title;
        QString preselected;
    };

    // Answers, used first to last; an empty list, an empty text or nullopt is a cancel.
    std::deque<QStringList> openAnswers;
    std::deque<QString> saveAnswers;
    std::deque<QString> folderAnswers;
    std::deque<std::optional<QRgb>> colourAnswers;
    std::deque<std::optional<FontSpec>> fontAnswers;
    // The print dialog: the PDF file the printer is set to print into, or nullopt for a cancel.
    std::deque<std::optional<QString>> printAnswers;
    std::deque<bool> questionAnswers; // true: "Tak"
    std::deque<std::optional<QString>> textAnswers;

    // Requests, in the order they came.
    std::vector<FileDialogSetup> openRequests;
    std::vector<FileDialogSetup> saveRequests;
    std::vector<FolderRequest> folderRequests;
    std::vector<QRgb> colourRequests;
    std::vector<FontSpec> fontRequests;
    std::vector<Message> messages;
    std::vector<Message> questions;
    int printRequests = 0;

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

} // namespace morvel::test
