/*
 * Answers the program's dialog calls without opening a window. Most calls first record what they
 * were asked and then take the front of their answer queue through NextAnswer; showMessage only
 * records, and getText only answers. Tests fill the queues before they trigger the action and read
 * the records afterwards, so the order of the answers has to match the order of the dialogs.
 */
#include "ScriptedDialogs.h"

#include <QPrinter>
#include <gtest/gtest.h>

namespace morvel::test {

namespace {

template <typename Answer> Answer NextAnswer(std::deque<Answer>& answers, const char* dialog) {
    // Value-initialised to an empty list, an empty text, nullopt or false, which is what a
    // cancelled dialog returns.
    Answer answer{};
    if (answers.empty()) {
        ADD_FAILURE() << "unexpected " << dialog << " dialog";
        return answer;
    }
    // Takes the answer out without copying it, before the emptied front is removed.
    std::swap(answer, answers.front());
    answers.pop_front();
    return answer;
}

} // namespace

QStringList ScriptedDialogs::getOpenFileNames(QWidget*, const FileDialogSetup& setup) {
    // Recorded before the answer is taken, so even an unexpected dialog leaves its request behind.
    openRequests.push_back(setup);
    return NextAnswer(openAnswers, "open file");
}

QString ScriptedDialogs::getSaveFileName(QWidget*, const FileDialogSetup& setup) {
    saveRequests.push_back(setup);
    return NextAnswer(saveAnswers, "save file");
}

QString ScriptedDialogs::getExistingDirectory(QWidget*, const QString& title,
                                              const QString& preselected) {
    folderRequests.push_back({title, preselected});
    return NextAnswer(folderAnswers, "folder");
}

std::optional<QRgb> ScriptedDialogs::getColor(QWidget*, QRgb initial) {
    colourRequests.push_back(initial);
    return NextAnswer(colourAnswers, "colour");
}

std::optional<FontSpec> ScriptedDialogs::getFont(QWidget*, const FontSpec& initial) {
    fontRequests.push_back(initial);
    return NextAnswer(fontAnswers, "font");
}

void ScriptedDialogs::showMessage(QWidget*, MessageIcon icon, const QString& title,
                                  const QString& text) {
    messages.push_back({icon, title, text});
}

std::optional<QString> ScriptedDialogs::getText(QWidget*, const QString&, const QString&,
                                                const QString&) {
    return NextAnswer(textAnswers, "text");
}

bool ScriptedDialogs::askYesNo(QWidget*, const QString& title, const QString& question) {
    // The call brings no icon, so the Information here only fills the shared Message type and says
    // nothing about the dialog.
    questions.push_back({MessageIcon::Information, title, question});
    return NextAnswer(questionAnswers, "question");
}

bool ScriptedDialogs::setUpPrinter(QWidget*, QPrinter& printer) {
    ++printRequests;
    const std::optional<QString> file = NextAnswer(printAnswers, "print");
    if (!file) {
        // A cancel leaves the printer untouched.
        return false;
    }
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(*file);
    return true;
}

} // namespace morvel::test
