#include "gui/work/RunKeepingWindowsPainted.h"

#include <QEventLoop>
#include <QThread>
#include <exception>
#include <memory>

namespace morvel {

void RunKeepingWindowsPainted(const std::function<void()>& work) {
    std::exception_ptr failure;
    const std::unique_ptr<QThread> worker(QThread::create([&work, &failure] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop waiting;
    // Queued to this thread, so an end that comes before exec() is still seen by it.
    QObject::connect(worker.get(), &QThread::finished, &waiting, &QEventLoop::quit,
                     Qt::QueuedConnection);
    worker->start();
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    worker->wait();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace morvel
