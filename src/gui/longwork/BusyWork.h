#pragma once

#include "gui/longwork/BusyCursor.h"

#include <QObject>
#include <QPointer>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace morvel {

// Thrown by work that stops because a cancel was asked for; the work then ends quietly.
struct WorkCancelled {};

// What running work sees of its helper: where it reports progress and whether the user asked it
// to stop. Safe to use from the worker thread.
class WorkProgress {
public:
    explicit WorkProgress(QObject* reportTo) : m_reportTo(reportTo) {}

    // Reports done of total steps; the helper's progressed() signal follows on the GUI thread.
    void report(int done, int total);
    bool cancelRequested() const { return m_cancelRequested.load(); }
    // Throws WorkCancelled when a cancel was asked for.
    void stopIfCancelled() const;
    // Waits until the GUI thread has handled what came before (a click on a stop button, Escape),
    // then throws WorkCancelled when a cancel was asked for: for the last step that cannot be
    // taken back, such as putting a file in place, however quickly the work got there.
    void stopIfCancelledSoFar() const;

    void requestCancel() { m_cancelRequested.store(true); }

private:
    QPointer<QObject> m_reportTo;
    std::atomic<bool> m_cancelRequested{false};
};

// The one way the window does long work: the work runs on a thread of its own while the GUI
// thread goes on painting the windows; the busy cursor shows and the user's input to the windows
// is held back (only widgets marked with markUsableDuringWork take it) until the work has ended;
// then its end is handed to the GUI thread. Escape pressed in any window meanwhile asks the work
// to stop. One piece of work at a time.
class BusyWork : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(WorkProgress&)>;
    // Runs on the GUI thread when the work has ended: with nullptr when it succeeded, with the
    // exception it threw otherwise (a cancelled work ends with nullptr).
    using Ended = std::function<void(std::exception_ptr)>;

    explicit BusyWork(QObject* parent = nullptr);
    ~BusyWork() override;

    // Starts the work; false (and nothing runs) while another work is running.
    bool start(Work work, Ended ended);
    bool isRunning() const { return m_worker != nullptr; }
    void requestCancel();
    // Whether a stop was asked for during the running work, or the last one once it has ended.
    bool cancelRequested() const;

    // Lets a widget (a cancel button) take input while work runs.
    static void markUsableDuringWork(QWidget* widget);

signals:
    void progressed(int done, int total);
    // Emitted on the GUI thread after the end handler has run, whatever the outcome.
    void idle();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void workerEnded();

    QThread* m_worker = nullptr;
    std::unique_ptr<WorkProgress> m_progress;
    std::optional<BusyCursor> m_busyCursor;
    std::exception_ptr m_failure;
    Ended m_ended;
};

} // namespace morvel
