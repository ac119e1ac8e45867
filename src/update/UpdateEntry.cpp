// The entry of update.so, the library the window program loads from its own folder at start-up
// and asks about a newer version (see gui/window/UpdateCheck.h).
//
// MORVEL_UPDATE_URL is the release feed's https address, fixed when the library is built (the
// CMake option of the same name); empty, the library never asks anybody. The feed is a JSON
// object {"version": "1.2.0", "url": "https://example.org/morvel/download"}: when its version
// is newer than the running one, a notice names it with a link to the page. The flag (1 at
// start-up) changes nothing.
//
// MORVEL_UPDATE_TEST_FEED_HOOK is defined only for the libraries the tests build: they read the
// test feed's address from the environment (see ChooseFeedAddress). The library the program
// ships has no such hook: no variable can point it at another feed.
#include "update/NewerVersionCheck.h"

#include <QtGlobal>

#ifndef MORVEL_UPDATE_URL
#error "MORVEL_UPDATE_URL must be defined (empty for a library that never asks)"
#endif

namespace {

// The low 8 bits of the result are the verdict; zero lets the program go on. Whatever the
// feed says, the program goes on.
constexpr int kContinue = 0;

QString FromCaller(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

#ifdef MORVEL_UPDATE_TEST_FEED_HOOK
// The environment variable through which the tests point the library at a feed served on this
// machine.
constexpr const char* kTestFeedVariable = "MORVEL_UPDATE_TEST_FEED";

QString TestFeedAddress() {
    return qEnvironmentVariable(kTestFeedVariable);
}
#else
QString TestFeedAddress() {
    return {};
}
#endif

} // namespace

// The entry's name is the library's interface.
// NOLINTBEGIN(readability-identifier-naming)
extern "C" __attribute__((visibility("default"))) int
_SprVer(const char* program, const char* version, const char* title, int /*flag*/) {
    try {
        morvel::CheckForNewerVersion(QString::fromUtf8(MORVEL_UPDATE_URL), TestFeedAddress(),
                                     FromCaller(program), FromCaller(version), FromCaller(title));
    } catch (...) {
        // A failed check must not end the program, nor let an exception cross the C entry.
    }
    return kContinue;
}
// NOLINTEND(readability-identifier-naming)
