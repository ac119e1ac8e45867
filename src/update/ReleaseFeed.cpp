/*
 * Turns the feed's bytes into a Release, all or nothing: one bad member discards the whole answer,
 * so callers never meet a half-filled release.
 */
#include "update/ReleaseFeed.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

namespace morvel {

namespace {

std::optional<QUrl> ReadDownloadPage(const QJsonValue& value) {
    if (!value.isString()) {
        return std::nullopt;
    }
    const QUrl page(value.toString(), QUrl::StrictMode);
    if (!page.isValid() || page.scheme() != QLatin1String("https") || page.host().isEmpty()) {
        return std::nullopt;
    }
    return page;
}

} // namespace

std::optional<Release> ReadReleaseFeed(const QByteArray& answer) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    // Valid JSON may also be an array, hence the second test.
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject feed = document.object();
    const QJsonValue versionValue = feed.value(QLatin1String("version"));
    // A missing member reads as undefined, which is no string either. A bare number such as 1.2 is
    // refused too.
    if (!versionValue.isString()) {
        return std::nullopt;
    }
    const QString versionText = versionValue.toString();
    const std::optional<ReleaseVersion> version = ReleaseVersion::parse(versionText);
    const std::optional<QUrl> page = ReadDownloadPage(feed.value(QLatin1String("url")));
    if (!version || !page) {
        return std::nullopt;
    }
    // The text is kept beside the parsed version because parsing drops trailing zeros: "1.2.0"
    // becomes the parts 1 and 2.
    return Release{*version, versionText, *page};
}

} // namespace morvel
