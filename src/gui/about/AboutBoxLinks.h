#pragma once

#include <QString>
#include <QUrl>
#include <functional>

namespace morvel {

// Hands a link to the desktop (mail program, web browser). The result is not examined.
using UrlOpener = std::function<void(const QUrl&)>;

// The desktop's own opener: QDesktopServices::openUrl.
void OpenWithDesktop(const QUrl& url);

// A new message to the author with the subject "temacik".
QUrl AuthorMailLink();
// The program's home page, scheme included.
QUrl HomePageLink();
// The home page as the about box shows it: without its scheme.
QString HomePageShown();

} // namespace morvel
