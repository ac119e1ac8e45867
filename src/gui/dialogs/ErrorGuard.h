#pragma once

#include "gui/dialogs/ErrorReport.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <exception>
#include <utility>

namespace morvel {

class Dialogs;

// The guard every command of the window runs in: an exception never crosses Qt's event loop; its
// message goes to the error report over the window, and the state reached stays.
class ErrorGuard {
public:
    ErrorGuard(Dialogs& dialogs, QWidget* window) : m_dialogs(dialogs), m_window(window) {}

    template <typename Action> void run(Action&& action) const {
        try {
            std::forward<Action>(action)();
        } catch (...) {
            report(std::current_exception());
        }
    }

    // Reports a failure caught elsewhere (on another thread); nothing when there is none.
    void report(const std::exception_ptr& failure) const {
        if (!failure) {
            return;
        }
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            ReportError(m_dialogs, m_window, QString::fromUtf8(error.what()));
        } catch (...) {
            ReportError(m_dialogs, m_window, QString());
        }
    }

    // Connects a signal to a receiver's method that runs guarded; the method may take fewer
    // arguments than the signal carries.
    template <typename Sender, typename Signal, typename Receiver, typename... Args>
    void connect(Sender* sender, Signal signal, Receiver* receiver,
                 void (Receiver::*method)(Args...)) const {
        QObject::connect(sender, signal, receiver, [this, receiver, method](Args... args) {
            run([&] { (receiver->*method)(args...); });
        });
    }

private:
    Dialogs& m_dialogs;
    QPointer<QWidget> m_window;
};

} // namespace morvel
