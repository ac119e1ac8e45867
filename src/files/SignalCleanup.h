#pragma once

#include <csignal>
#include <string>

namespace morvel {

// Temporary files that a signal ending the process (SIGINT, SIGTERM, SIGHUP) must not leave
// behind. The handler installed by RemoveTemporaryFilesOnSignals() unlinks every file registered
// here at that moment, then ends the process by the same signal; it only reads lock-free atomics
// and fixed buffers, so that it may run at any point.

// Holds SIGINT, SIGTERM and SIGHUP back for the calling thread while it lives, so that a file is
// created and registered as one step: a signal comes after both, or before either.
class SignalsHeld {
public:
    SignalsHeld();
    ~SignalsHeld();
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t m_previous{}; // the thread's signal mask before
};

// One registered path, unregistered (not removed) when the object goes. A path too long to be
// registered is not: the object then does nothing.
class RemovedOnSignal {
public:
    RemovedOnSignal() = default;
    explicit RemovedOnSignal(const std::string& path);
    ~RemovedOnSignal() { release(); }
    RemovedOnSignal(const RemovedOnSignal&) = delete;
    RemovedOnSignal& operator=(const RemovedOnSignal&) = delete;

    // Registers the path in place of any earlier one.
    void reset(const std::string& path);
    // Unregisters the path: the file is now in its place, or removed.
    void release();

private:
    int m_slot = -1;
};

// A numbered series of files, "<prefix><k><suffix>" for k = 1 .. count(), registered as one: the
// pages of a run, however many. grow() is called once file count() + 1 exists.
class SeriesRemovedOnSignal {
public:
    SeriesRemovedOnSignal(const std::string& prefix, const std::string& suffix);
    ~SeriesRemovedOnSignal() { release(); }
    SeriesRemovedOnSignal(const SeriesRemovedOnSignal&) = delete;
    SeriesRemovedOnSignal& operator=(const SeriesRemovedOnSignal&) = delete;

    void grow();
    void release();

private:
    int m_slot = -1;
};

// Installs handlers for SIGINT, SIGTERM and SIGHUP that remove the registered files, then end the
// process by the same signal. A signal that is ignored (nohup) stays ignored. For a command-line
// program's main(); the window keeps Qt's handling.
void RemoveTemporaryFilesOnSignals();

} // namespace morvel
