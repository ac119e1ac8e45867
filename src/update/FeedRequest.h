#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <chrono>
#include <optional>

namespace morvel {

// How long the program waits for the release feed at most, and how much of it is read.
inline constexpr std::chrono::milliseconds kFeedTimeLimit{3000};
inline constexpr qint64 kFeedSizeLimit = 64 * 1024;

// Asks for the feed at address with a GET request and waits for the whole answer for at most
// timeLimit. The body when the server answers 200 in time with at most kFeedSizeLimit bytes;
// nothing on any failure (no network, no answer in time, another status, a longer body).
// Redirects are followed from https to https only; none for an http address.
//
// The request runs on a thread of its own that this call waits for: the caller's thread runs
// no event loop meanwhile, so nothing else of the program happens during the wait.
std::optional<QByteArray> FetchFeed(const QUrl& address, const QString& userAgent,
                                    std::chrono::milliseconds timeLimit);

} // namespace morvel
