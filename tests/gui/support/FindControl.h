#pragma once

#include <QAction>
#include <QObject>
#include <QString>
#include <stdexcept>
#include <string>

namespace morvel::test {

// The child of a window with that object name and type; a test that asks for a control the
// window lacks fails with the name.
template <typename T = QWidget> T* Find(const QObject& window, const char* name) {
    T* found = window.findChild<T*>(QString::fromUtf8(name));
    if (found == nullptr) {
        throw std::runtime_error("the window has no control named \"" + std::string(name) +
                                 "\" of the type asked for");
    }
    return found;
}

} // namespace morvel::test
