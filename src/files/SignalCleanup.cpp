/*
 * Keeps two fixed tables of temporary file names in static storage, which a signal handler walks
 * to unlink what is registered before it raises the signal again. A registering object claims a
 * free slot, fills its buffers and only then marks it ready; the handler skips slots in any other
 * state. The objects hold just a slot index, -1 meaning none, so with a full table or an overlong
 * name they register nothing.
 */
#include "files/SignalCleanup.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <pthread.h>
#include <unistd.h>

namespace morvel {
namespace {

// The handler shares these atomics with the code it interrupts; if they used a lock, it could wait
// forever for one the interrupted thread holds.
static_assert(std::atomic<int>::is_always_lock_free);

enum SlotState : int { SlotFree, SlotClaimed, SlotReady };

constexpr int kPathSlots = 32;

struct PathSlot {
    std::atomic<int> state{SlotFree};
    char path[PATH_MAX]{};
};

PathSlot g_pathSlots[kPathSlots];

constexpr int kSeriesSlots = 8;

struct SeriesSlot {
    std::atomic<int> state{SlotFree};
    std::atomic<int> count{0};
    char prefix[PATH_MAX]{};
    char suffix[PATH_MAX]{};
};

SeriesSlot g_seriesSlots[kSeriesSlots];

// The exchange takes a slot from free to claimed in one step, so two threads cannot get the same
// index. Returns -1 when no slot is free.
template <typename Slot, int slotCount> int Claim(Slot (&slots)[slotCount]) {
    for (int i = 0; i < slotCount; ++i) {
        int expected = SlotFree;
        if (slots[i].state.compare_exchange_strong(expected, SlotClaimed)) {
            return i;
        }
    }
    return -1;
}

// Appends the decimal number at the end of the text, within the buffer's size; false when it
// does not fit. Only what a signal handler may do.
bool AppendNumber(char* text, size_t capacity, int number) {
    char digits[16];
    int length = 0;
    // Runs at least once, so 0 gives "0". Digits come out lowest first: 120 is stored as '0', '2',
    // '1', and the loop below copies them backwards.
    do {
        digits[length++] = char('0' + number % 10);
        number /= 10;
    } while (number > 0);
    size_t end = std::strlen(text);
    if (end + size_t(length) + 1 > capacity) {
        return false;
    }
    while (length > 0) {
        text[end++] = digits[--length];
    }
    text[end] = '\0';
    return true;
}

void RemoveSeries(const SeriesSlot& slot) {
    char name[2 * PATH_MAX + 16];
    const int count = slot.count.load();
    for (int k = 1; k <= count; ++k) {
        // The name starts again from the prefix for each k, because the pass before appended its
        // number and suffix.
        std::strcpy(name, slot.prefix);
        if (AppendNumber(name, sizeof name, k) &&
            std::strlen(name) + std::strlen(slot.suffix) < sizeof name) {
            std::strcat(name, slot.suffix);
            unlink(name);
        }
    }
}

extern "C" void RemoveTemporaryFilesAndEnd(int signalNumber) {
    const int savedErrno = errno;
    for (const PathSlot& slot : g_pathSlots) {
        if (slot.state.load() == SlotReady) {
            unlink(slot.path);
        }
    }
    for (const SeriesSlot& slot : g_seriesSlots) {
        if (slot.state.load() == SlotReady) {
            RemoveSeries(slot);
        }
    }
    errno = savedErrno;
    // The handler was installed with SA_RESETHAND: the signal now does what it does by default.
    raise(signalNumber);
}

sigset_t EndingSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        sigaddset(&set, signalNumber);
    }
    return set;
}

} // namespace

SignalsHeld::SignalsHeld() {
    const sigset_t held = EndingSignals();
    pthread_sigmask(SIG_BLOCK, &held, &m_previous);
}

// Puts the whole earlier mask back instead of unblocking the three signals, so an inner holder
// does not end the hold of an outer one.
SignalsHeld::~SignalsHeld() {
    pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
}

RemovedOnSignal::RemovedOnSignal(const std::string& path) {
    reset(path);
}

void RemovedOnSignal::reset(const std::string& path) {
    release();
    // PATH_MAX counts the terminating zero, so PATH_MAX - 1 characters is the longest path that
    // fits. The earlier path is already unregistered by now.
    if (path.size() >= PATH_MAX) {
        return;
    }
    m_slot = Claim(g_pathSlots);
    if (m_slot >= 0) {
        std::memcpy(g_pathSlots[m_slot].path, path.c_str(), path.size() + 1);
        g_pathSlots[m_slot].state.store(SlotReady);
    }
}

void RemovedOnSignal::release() {
    if (m_slot >= 0) {
        g_pathSlots[m_slot].state.store(SlotFree);
        m_slot = -1;
    }
}

SeriesRemovedOnSignal::SeriesRemovedOnSignal(const std::string& prefix, const std::string& suffix) {
    if (prefix.size() >= PATH_MAX || suffix.size() >= PATH_MAX) {
        return;
    }
    m_slot = Claim(g_seriesSlots);
    if (m_slot >= 0) {
        SeriesSlot& slot = g_seriesSlots[m_slot];
        // A reused slot still has the count of its last series; it must be zero before the slot is
        // ready, or the handler would unlink files that this series has not counted.
        slot.count.store(0);
        std::memcpy(slot.prefix, prefix.c_str(), prefix.size() + 1);
        std::memcpy(slot.suffix, suffix.c_str(), suffix.size() + 1);
        slot.state.store(SlotReady);
    }
}

void SeriesRemovedOnSignal::grow() {
    if (m_slot >= 0) {
        g_seriesSlots[m_slot].count.fetch_add(1);
    }
}

void SeriesRemovedOnSignal::release() {
    if (m_slot >= 0) {
        g_seriesSlots[m_slot].state.store(SlotFree);
        m_slot = -1;
    }
}

void RemoveTemporaryFilesOnSignals() {
    for (const int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction previous {};
        // With a null new action this call only reads the current one.
        sigaction(signalNumber, nullptr, &previous);
        if (previous.sa_handler == SIG_IGN) {
            continue; // ignored on purpose (nohup): stays ignored
        }
        struct sigaction action {};
        action.sa_handler = RemoveTemporaryFilesAndEnd;
        action.sa_flags = SA_RESETHAND;
        sigemptyset(&action.sa_mask);
        sigaction(signalNumber, &action, nullptr);
    }
}

} // namespace morvel
