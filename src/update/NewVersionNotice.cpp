/*
 * Builds the notice as rich text and shows it in a modal box. Titles, versions and addresses are
 * HTML-escaped first, so a "<" or "&" in them appears as a character.
 */
#include "update/NewVersionNotice.h"

#include "update/ReleaseFeed.h"

#include <QMessageBox>

namespace morvel {

QString NewVersionText(const QString& programTitle, const Release& release) {
    const QString page = release.downloadPage.toString(QUrl::FullyEncoded).toHtmlEscaped();
    const QString shownPage = release.downloadPage.toDisplayString().toHtmlEscaped();
    // One call with four arguments replaces the markers in a single pass, so a "%2" inside the
    // title stays as it is.
    return QString::fromUtf8("Dostępna jest nowa wersja programu %1: %2.<br>"
                             "Pobierz ze strony: <a href=\"%3\">%4</a>")
        .arg(programTitle.toHtmlEscaped(), release.versionText.toHtmlEscaped(), page, shownPage);
}

void ShowNewVersionNotice(const QString& programTitle, const Release& release) {
    QMessageBox notice(QMessageBox::Information, programTitle,
                       NewVersionText(programTitle, release), QMessageBox::Ok);
    notice.setObjectName(QString::fromLatin1("newVersionNotice"));
    notice.setTextFormat(Qt::RichText);
    notice.setTextInteractionFlags(Qt::TextBrowserInteraction);
    notice.exec();
}

} // namespace morvel
