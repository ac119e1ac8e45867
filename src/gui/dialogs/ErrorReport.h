#pragma once

#include <QString>

class QWidget;

namespace morvel {

class Dialogs;

// The message as the error report shows it: a full stop is added when the last character sorts
// after "." (a letter, a digit, "/"...), not after "!", ")", a quote or "." itself.
QString ErrorReportText(const QString& message);

// The one error report of the program: a modal box with the text, the application title as its
// caption and the error icon.
void ReportError(Dialogs& dialogs, QWidget* parent, const QString& message);

} // namespace morvel
