/*
 * Worker threads claim job indices in rising order under m_mutex, decode without holding it and
 * leave each result in the slot of the same index, where take() waits for it. What the caller has
 * taken moves m_taken, which in turn lets the workers claim further jobs. One condition variable
 * carries the news both ways, so every waiter checks its own condition again.
 */
#include "index/OrderedDecoder.h"

#include "picture/PictureFile.h"

#include <algorithm>
#include <system_error>

namespace morvel {

namespace {
std::atomic<std::size_t> decodeWorkersStarted{0};
} // namespace

std::size_t OrderedDecoder::workersStarted() {
    return decodeWorkersStarted.load();
}

int DecodingThreads(int requested) {
    if (requested > 0) {
        return requested;
    }
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

OrderedDecoder::OrderedDecoder(std::vector<DecodeJob> jobs, int threads, int lookahead, Load load)
    : m_jobs(std::move(jobs)), m_load(std::move(load)), m_slots(m_jobs.size()),
      m_lookahead(static_cast<std::size_t>(std::max(1, lookahead))) {
    // An empty job list starts no thread at all.
    const std::size_t count = std::min<std::size_t>(std::max(1, threads), m_jobs.size());
    m_workers.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        try {
            m_workers.emplace_back([this] { work(); });
            ++decodeWorkersStarted;
        } catch (const std::system_error&) {
            // The system gives no more threads: go on with those running, if any.
            if (m_workers.empty()) {
                // Without a single worker, take() would wait forever.
                throw;
            }
            break;
        }
    }
}

OrderedDecoder::~OrderedDecoder() {
    {
        const std::lock_guard lock(m_mutex);
        // Set under the lock so that a worker about to sleep cannot miss the change; one in the
        // middle of a decode finishes it before it sees the flag.
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread& worker : m_workers) {
        worker.join();
    }
}

QImage OrderedDecoder::take(std::size_t index) {
    std::unique_lock lock(m_mutex);
    // The photos before this one that were never taken (cells that draw nothing) are passed
    // over: the workers may run on to this photo and their lookahead beyond it.
    if (index > m_taken) {
        m_taken = index;
        m_changed.notify_all();
    }
    m_changed.wait(lock, [&] { return m_slots[index].done; });
    m_taken = std::max(m_taken, index + 1);
    // Moving the slot out and resetting it frees the picture's place, but also clears done: taking
    // the same index twice would wait without end.
    Slot slot = std::move(m_slots[index]);
    m_slots[index] = Slot{};
    lock.unlock();
    m_changed.notify_all();
    if (slot.error) {
        std::rethrow_exception(slot.error);
    }
    return std::move(slot.picture);
}

void OrderedDecoder::work() {
    for (;;) {
        std::size_t index = 0;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] {
                // With m_taken 2 and a lookahead of 4, jobs up to index 5 may be claimed.
                return m_stopping || m_next >= m_jobs.size() || m_next < m_taken + m_lookahead;
            });
            if (m_stopping || m_next >= m_jobs.size()) {
                return;
            }
            index = m_next++;
        }
        Slot result;
        // Read without the lock, as the job list does not change once the workers run.
        const DecodeJob& job = m_jobs[index];
        try {
            if (job.width > 0 && job.height > 0) {
                result.picture =
                    m_load ? m_load(job)
                           : LoadPictureSampled(job.path, job.width, job.height, job.options);
            }
        } catch (...) {
            // An exception leaving a thread's function would end the process, so it is kept for
            // take() to rethrow to the caller.
            result.error = std::current_exception();
        }
        result.done = true;
        {
            const std::lock_guard lock(m_mutex);
            m_slots[index] = std::move(result);
        }
        m_changed.notify_all();
    }
}

} // namespace morvel
