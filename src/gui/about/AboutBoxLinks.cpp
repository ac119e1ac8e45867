/*
 * Builds the about box's mail and home page links from the fixed texts and passes links to the
 * desktop.
 */
#include "gui/about/AboutBoxLinks.h"

#include "gui/about/AboutBoxTexts.h"

#include <QDesktopServices>

namespace morvel {

void OpenWithDesktop(const QUrl& url) {
    QDesktopServices::openUrl(url);
}

QUrl AuthorMailLink() {
    return QUrl(QStringLiteral("mailto:") + QString::fromUtf8(about::kAuthorEmail) +
                QStringLiteral("?subject=") + QString::fromUtf8(about::kMailSubject));
}

QUrl HomePageLink() {
    return QUrl(QString::fromUtf8(about::kHomePage));
}

QString HomePageShown() {
    QString shown = HomePageLink().toString(QUrl::RemoveScheme | QUrl::StripTrailingSlash);
    // Without its scheme the address still starts with the slashes before the host: "//host"
    // becomes "host".
    if (shown.startsWith(QStringLiteral("//"))) {
        shown.remove(0, 2);
    }
    return shown;
}

} // namespace morvel
