/*
 * Runs one piece of work on a thread of its own and brings its end back through a queued call.
 * start() puts the progress object, the busy cursor and an application-wide event filter in place
 * before the thread runs; workerEnded() removes the cursor and the filter, then calls the end
 * handler and emits idle(). The worker stores its exception in m_failure, which is read only after
 * wait(). Cancelling merely sets a flag, so the work stops only where it checks for it.
 */
#include "gui/longwork/BusyWork.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>
#include <chrono>
#include <future>
#include <memory>

namespace morvel {

namespace {

const char* const kUsableDuringWork = "usableDuringWork";

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return true;
    default:
        return false;
    }
}

} // namespace

void WorkProgress::report(int done, int total) {
    QObject* target = m_reportTo.data();
    if (target == nullptr) {
        return;
    }
    // The call is queued to the target, so the signal goes out on the target's thread; Qt drops
    // the call if the target is destroyed first.
    QMetaObject::invokeMethod(
        target,
        [target, done, total] {
            if (auto* work = qobject_cast<BusyWork*>(target)) {
                emit work->progressed(done, total);
            }
        },
        Qt::QueuedConnection);
}

void WorkProgress::stopIfCancelled() const {
    if (cancelRequested()) {
        throw WorkCancelled{};
    }
}

void WorkProgress::stopIfCancelledSoFar() const {
    QObject* target = m_reportTo.data();
    if (target != nullptr) {
        // Shared, because a cancel can end the wait while the queued call is still pending; that
        // call then still has a promise to fulfil.
        auto handled = std::make_shared<std::promise<void>>();
        std::future<void> reached = handled->get_future();
        QMetaObject::invokeMethod(
            target, [handled] { handled->set_value(); }, Qt::QueuedConnection);
        // A helper going away asks for a cancel before it waits for the work.
        while (reached.wait_for(std::chrono::milliseconds(5)) != std::future_status::ready &&
               !cancelRequested()) {
        }
    }
    stopIfCancelled();
}

BusyWork::BusyWork(QObject* parent) : QObject(parent) {}

// A window that closes while work runs waits for it: the work may use what the window owns.
BusyWork::~BusyWork() {
    // The wait comes before the members are destroyed, since the work uses m_progress by plain
    // pointer. The end handler and idle() do not run on this path.
    if (m_worker != nullptr) {
        m_progress->requestCancel();
        m_worker->wait();
        delete m_worker;
        qApp->removeEventFilter(this);
    }
}

bool BusyWork::start(Work work, Ended ended) {
    if (isRunning()) {
        return false;
    }
    // A fresh object for each start, so an earlier cancel does not carry over. It is kept after
    // the end so that cancelRequested() can still answer for the last work.
    m_progress = std::make_unique<WorkProgress>(this);
    m_failure = nullptr;
    m_ended = std::move(ended);
    WorkProgress* progress = m_progress.get();
    m_worker = QThread::create([this, progress, work = std::move(work)] {
        // An exception leaving the thread's function would end the program. A cancel leaves
        // m_failure null, so the end handler must ask cancelRequested() to tell it from success.
        try {
            work(*progress);
        } catch (const WorkCancelled&) {
        } catch (...) {
            m_failure = std::current_exception();
        }
    });
    // Queued to the GUI thread, so the end is handled there after the thread has finished.
    connect(m_worker, &QThread::finished, this, &BusyWork::workerEnded, Qt::QueuedConnection);
    m_busyCursor.emplace();
    qApp->installEventFilter(this);
    m_worker->start();
    return true;
}

void BusyWork::requestCancel() {
    if (m_progress) {
        m_progress->requestCancel();
    }
}

bool BusyWork::cancelRequested() const {
    return m_progress && m_progress->cancelRequested();
}

void BusyWork::markUsableDuringWork(QWidget* widget) {
    widget->setProperty(kUsableDuringWork, true);
}

void BusyWork::workerEnded() {
    // The finished signal is sent from the worker while its thread is still winding down, and a
    // QThread must not be deleted before it has stopped.
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
    qApp->removeEventFilter(this);
    m_busyCursor.reset();
    const std::exception_ptr failure = std::exchange(m_failure, nullptr);
    // Moved out, with m_worker already null, so the handler may call start() again, which stores a
    // new m_ended, without replacing the function being run.
    const Ended ended = std::exchange(m_ended, nullptr);
    if (ended) {
        ended(failure);
    }
    emit idle();
}

bool BusyWork::eventFilter(QObject* watched, QEvent* event) {
    if (!IsUserInput(event->type()) || !watched->isWidgetType()) {
        return false;
    }
    // Tested before the marks, so Escape cancels even when a marked widget has the focus.
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        requestCancel();
        return true;
    }
    // The mark counts for everything inside a widget: a button in a marked panel takes input too.
    for (auto* widget = static_cast<QWidget*>(watched); widget != nullptr;
         widget = widget->parentWidget()) {
        if (widget->property(kUsableDuringWork).toBool()) {
            return false;
        }
    }
    return true;
}

} // namespace morvel
