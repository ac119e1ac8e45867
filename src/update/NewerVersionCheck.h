#pragma once

#include <QString>

namespace morvel {

// The update library's work: asks the release feed (ChooseFeedAddress of the built-in address and
// the test address, empty but in the tests' libraries) for
// the newest release and, when it is newer than runningVersion, shows the new version notice.
// Quiet on every failure: no address, no network, no answer within kFeedTimeLimit, an answer
// that does not read, a running version that is not a release number. Shows nothing either
// unless it runs on the thread of a QApplication.
void CheckForNewerVersion(const QString& builtInAddress, const QString& testAddress,
                          const QString& programName, const QString& runningVersion,
                          const QString& programTitle);

} // namespace morvel
