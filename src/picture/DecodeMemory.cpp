/*
 * Keeps one process-wide count of the bytes set aside for decoding, guarded by a mutex. A
 * reservation's constructor blocks until its bytes fit under the limit and adds them; its
 * destructor takes them off and wakes the waiters.
 */
#include "picture/DecodeMemory.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <string>

namespace morvel {
namespace {

struct DecodeMemoryState {
    std::mutex mutex;
    std::condition_variable released;
    int64_t limit = kDefaultDecodeMemoryBytes;
    int64_t held = 0;
    int64_t peak = 0;
};

DecodeMemoryState& State() {
    static DecodeMemoryState state;
    return state;
}

} // namespace

int64_t DecodeMemoryLimit() {
    DecodeMemoryState& state = State();
    const std::lock_guard lock(state.mutex);
    return state.limit;
}

void SetDecodeMemoryLimit(int64_t bytes) {
    DecodeMemoryState& state = State();
    {
        const std::lock_guard lock(state.mutex);
        state.limit = std::max<int64_t>(0, bytes);
    }
    // A raised limit may let several waiting reservations through at once.
    state.released.notify_all();
}

bool FitsDecodeMemory(int64_t bytes) {
    return bytes <= DecodeMemoryLimit();
}

std::string DecodeMemoryRefusal(int64_t bytes) {
    constexpr int64_t kMegabyte = 1024 * 1024;
    // Rounds the need up and the limit down: 1048577 bytes reads as 2 MB.
    return "The picture needs " + std::to_string((bytes + kMegabyte - 1) / kMegabyte) +
           " MB of memory to decode, more than the " +
           std::to_string(DecodeMemoryLimit() / kMegabyte) + " MB set aside for decoding.";
}

int64_t DecodeMemoryPeak() {
    DecodeMemoryState& state = State();
    const std::lock_guard lock(state.mutex);
    return state.peak;
}

void ResetDecodeMemoryPeak() {
    DecodeMemoryState& state = State();
    const std::lock_guard lock(state.mutex);
    // Running decodes still count, so the new peak starts at what they hold.
    state.peak = state.held;
}

DecodeMemoryReservation::DecodeMemoryReservation(int64_t bytes)
    : m_bytes(std::max<int64_t>(0, bytes)) {
    DecodeMemoryState& state = State();
    std::unique_lock lock(state.mutex);
    // Nothing held means nothing to wait for: a request over the limit that got this far runs
    // alone rather than never.
    state.released.wait(lock,
                        [&] { return state.held == 0 || state.held + m_bytes <= state.limit; });
    // With a limit of 1024 MB and 700 held, a request for 400 gets here once held falls to 624.
    state.held += m_bytes;
    state.peak = std::max(state.peak, state.held);
}

DecodeMemoryReservation::~DecodeMemoryReservation() {
    DecodeMemoryState& state = State();
    {
        const std::lock_guard lock(state.mutex);
        state.held -= m_bytes;
    }
    // Waiters need different amounts, so waking just one could pick one that still does not fit.
    state.released.notify_all();
}

} // namespace morvel
