#include "index/OrderedDecoder.h"

#include "picture/PictureFile.h"

#include <algorithm>
#include <system_error>

namespace morvel {

int DecodingThreads(int requested) {
    if (requested > 0)
        return requested;
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

OrderedDecoder::OrderedDecoder(std::vector<DecodeJob> jobs, int threads, int lookahead)
    : jobs_(std::move(jobs)), slots_(jobs_.size()),
      lookahead_(static_cast<std::size_t>(std::max(1, lookahead))) {
    const std::size_t count = std::min<std::size_t>(std::max(1, threads), jobs_.size());
    workers_.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        try {
            workers_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            // The system gives no more threads: go on with those running, if any.
            if (workers_.empty())
                throw;
            break;
        }
    }
}

OrderedDecoder::~OrderedDecoder() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

QImage OrderedDecoder::take(std::size_t index) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return slots_[index].done; });
    taken_ = std::max(taken_, index + 1);
    Slot slot = std::move(slots_[index]);
    slots_[index] = Slot{};
    lock.unlock();
    changed_.notify_all();
    if (slot.error)
        std::rethrow_exception(slot.error);
    return std::move(slot.picture);
}

void OrderedDecoder::work() {
    for (;;) {
        std::size_t index = 0;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] {
                return stopping_ || next_ >= jobs_.size() || next_ < taken_ + lookahead_;
            });
            if (stopping_ || next_ >= jobs_.size())
                return;
            index = next_++;
        }
        Slot result;
        const DecodeJob& job = jobs_[index];
        try {
            if (job.width > 0 && job.height > 0)
                result.picture = LoadPictureSampled(job.path, job.width, job.height);
        } catch (...) {
            result.error = std::current_exception();
        }
        result.done = true;
        {
            const std::lock_guard lock(mutex_);
            slots_[index] = std::move(result);
        }
        changed_.notify_all();
    }
}

} // namespace morvel
