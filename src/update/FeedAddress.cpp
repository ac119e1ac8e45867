/*
 * Picks the feed's address in two steps. A built-in address that fails the https test ends the
 * choice before the test address is looked at; otherwise a loopback test address wins over it.
 */
#include "update/FeedAddress.h"

#include <QHostAddress>

namespace morvel {

namespace {

bool IsHttps(const QUrl& address) {
    return address.isValid() && address.scheme() == QLatin1String("https") &&
           !address.host().isEmpty();
}

bool IsOnLoopback(const QUrl& address) {
    const QString scheme = address.scheme();
    if (!address.isValid() ||
        (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        return false;
    }
    // QHostAddress parses address literals without a lookup, so "localhost" gives a null address
    // and is refused.
    const QHostAddress host(address.host());
    return !host.isNull() && host.isLoopback();
}

} // namespace

std::optional<QUrl> ChooseFeedAddress(const QString& builtInAddress, const QString& testAddress) {
    const QUrl builtIn(builtInAddress, QUrl::StrictMode);
    if (builtInAddress.isEmpty() || !IsHttps(builtIn)) {
        return std::nullopt;
    }
    const QUrl test(testAddress, QUrl::StrictMode);
    if (!testAddress.isEmpty() && IsOnLoopback(test)) {
        return test;
    }
    return builtIn;
}

} // namespace morvel
