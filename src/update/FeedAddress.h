#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace morvel {

// The address of the release feed to ask, or nothing when there is none to ask:
// - builtInAddress is the one fixed when the library was built; empty means "never ask", and
//   anything but an https address with a host is taken as empty;
// - testAddress (from the environment, in the libraries the tests build only) takes its place when
// there is a built-in address and
//   the test address is http or https on a loopback IP address (127.0.0.0/8 or ::1; host names
//   are not accepted). Any other test address is passed over, so the variable can neither
//   send the question to another machine nor make a library built without an address ask.
std::optional<QUrl> ChooseFeedAddress(const QString& builtInAddress, const QString& testAddress);

} // namespace morvel
