#pragma once

#include "picture/PhotoOptions.h"

#include <QImage>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace morvel {

// One photo to decode, sampled straight to the size it is drawn at. A job of width or height 0
// decodes nothing.
struct DecodeJob {
    std::string path;
    int width = 0;
    int height = 0;
    PhotoOptions options;
};

// Decodes photos on a pool of threads while the caller takes them in list order. Workers run at
// most `lookahead` photos ahead of the caller, so memory stays bounded whatever the list's length.
// The destructor stops the workers and waits for them.
class OrderedDecoder {
public:
    // Reads each job through load; without it, samples the job's file (LoadPictureSampled).
    using Load = std::function<QImage(const DecodeJob&)>;

    OrderedDecoder(std::vector<DecodeJob> jobs, int threads, int lookahead, Load load = {});
    ~OrderedDecoder();
    OrderedDecoder(const OrderedDecoder&) = delete;
    OrderedDecoder& operator=(const OrderedDecoder&) = delete;

    // Waits for photo `index` (taken in rising order, any of them may be passed over) and hands
    // it over; rethrows its error.
    QImage take(std::size_t index);

    // Worker threads started by every decoder of the process so far.
    static std::size_t workersStarted();

private:
    struct Slot {
        bool done = false;
        QImage picture;
        std::exception_ptr error;
    };

    void work();

    std::vector<DecodeJob> m_jobs;
    Load m_load;
    std::vector<Slot> m_slots;
    std::size_t m_lookahead;
    std::size_t m_next = 0;
    std::size_t m_taken = 0;
    bool m_stopping = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::thread> m_workers;
};

// Threads to use for a requested count; 0 means one per core.
int DecodingThreads(int requested);

} // namespace morvel
