#pragma once

#include <QString>

namespace morvel {

struct Release;

// The notice's text (rich text): the new version and a link to its download page.
QString NewVersionText(const QString& programTitle, const Release& release);

// Tells the user that a newer version is out: an information box without a parent, titled
// programTitle, whose link opens the download page in the browser. Returns once it is closed.
void ShowNewVersionNotice(const QString& programTitle, const Release& release);

} // namespace morvel
