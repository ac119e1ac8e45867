#pragma once

#include <functional>

namespace morvel {

// Runs work on a thread of its own while the calling (GUI) thread waits in a local event loop
// that repaints the windows and handles every event but the user's input, which waits for the
// end. The work must not touch widgets. Returns when the work has ended; an exception thrown by
// the work is thrown again here. The result is that of calling work() directly.
void RunKeepingWindowsPainted(const std::function<void()>& work);

} // namespace morvel
