#pragma once

#include "update/ReleaseVersion.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <optional>

namespace morvel {

// The newest release as the release feed announces it.
struct Release {
    ReleaseVersion version;
    QString versionText; // as the feed writes it
    QUrl downloadPage;   // always https
};

// Reads the release feed's answer, a JSON object such as
//     {"version": "1.2.0", "url": "https://example.org/morvel/download"}
// (other members are allowed and passed over). Nothing when the answer is not such an object,
// the version is not a release number (see ReleaseVersion) or the page is not an https address
// with a host.
std::optional<Release> ReadReleaseFeed(const QByteArray& answer);

} // namespace morvel
