/*
 * Runs the version check as a chain that stops silently at the first step without a result. The
 * conditions that need no network come first, so the caller does not wait for a request whose
 * answer could not be used.
 */
#include "update/NewerVersionCheck.h"

#include "update/FeedAddress.h"
#include "update/FeedRequest.h"
#include "update/NewVersionNotice.h"
#include "update/ReleaseFeed.h"

#include <QApplication>
#include <QThread>

namespace morvel {

namespace {

bool OnTheApplicationThread() {
    // The cast fails for a plain QCoreApplication, which cannot show widgets.
    const auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
    return application != nullptr && QThread::currentThread() == application->thread();
}

} // namespace

void CheckForNewerVersion(const QString& builtInAddress, const QString& testAddress,
                          const QString& programName, const QString& runningVersion,
                          const QString& programTitle) {
    const std::optional<QUrl> address = ChooseFeedAddress(builtInAddress, testAddress);
    const std::optional<ReleaseVersion> running = ReleaseVersion::parse(runningVersion);
    if (!address || !running || !OnTheApplicationThread()) {
        return;
    }
    // The version has parsed by now, so it holds only digits and dots.
    const QString userAgent = programName + QLatin1Char('/') + runningVersion;
    const std::optional<QByteArray> answer = FetchFeed(*address, userAgent, kFeedTimeLimit);
    if (!answer) {
        return;
    }
    const std::optional<Release> newest = ReadReleaseFeed(*answer);
    // An equal release stays silent: running 1.2 against a feed's 1.2.0 shows nothing, 1.10
    // against 1.9 does.
    if (newest && newest->version > *running) {
        ShowNewVersionNotice(programTitle, *newest);
    }
}

} // namespace morvel
