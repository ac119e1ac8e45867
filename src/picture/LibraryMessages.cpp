/*
 * Passes picture libraries' messages, with the path the current thread is working on, to one
 * process-wide handler, or to standard error when none is set. A LibraryMessageScope sets that
 * path and puts the outer one back when it ends, so scopes nest. libtiff's callback and
 * PassLibraryMessage meet in Deliver, which shares the handler with its setter under a mutex.
 */
#include "picture/LibraryMessages.h"

#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <mutex>
#include <tiffio.h>

namespace morvel {
namespace {

thread_local const std::string* tCurrentPath = nullptr;

struct HandlerState {
    std::mutex mutex;
    LibraryMessageHandler handler;
};

HandlerState& State() {
    static HandlerState state;
    return state;
}

void Deliver(const std::string& message) {
    const std::string path = tCurrentPath ? *tCurrentPath : std::string();
    HandlerState& state = State();
    // Held during the handler's call, so messages arrive one at a time; the handler must not call
    // back into Deliver or SetLibraryMessageHandler, as the mutex is not recursive.
    const std::lock_guard lock(state.mutex);
    if (state.handler) {
        state.handler(path, message);
    } else {
        std::cerr << (path.empty() ? "" : path + ": ") << message << "\n";
    }
}

void TiffMessage(const char* module, const char* format, va_list arguments) {
    std::string text(512, '\0');
    va_list copy;
    // Formatting uses up a va_list, and a long message is formatted twice.
    va_copy(copy, arguments);
    const int length = std::vsnprintf(text.data(), text.size(), format, copy);
    va_end(copy);
    if (length < 0) {
        return;
    }
    if (size_t(length) >= text.size()) {
        // A 600-character message needs 601 bytes, the closing null included.
        text.resize(size_t(length) + 1);
        std::vsnprintf(text.data(), text.size(), format, arguments);
    }
    text.resize(size_t(length));
    Deliver(module ? std::string(module) + ": " + text : text);
}

// libtiff's handlers are one setting for the whole process, Qt's TIFF reader included.
void InstallHandlersOnce() {
    static const bool done = [] {
        TIFFSetErrorHandler(TiffMessage);
        TIFFSetWarningHandler(TiffMessage);
        return true;
    }();
    (void)done;
}

} // namespace

void SetLibraryMessageHandler(LibraryMessageHandler handler) {
    InstallHandlersOnce();
    HandlerState& state = State();
    const std::lock_guard lock(state.mutex);
    state.handler = std::move(handler);
}

void PassLibraryMessage(const std::string& message) {
    Deliver(message);
}

LibraryMessageScope::LibraryMessageScope(const std::string& path) : m_outer(tCurrentPath) {
    InstallHandlersOnce();
    // Only the address is kept, so the string must outlive the scope.
    tCurrentPath = &path;
}

LibraryMessageScope::~LibraryMessageScope() {
    tCurrentPath = m_outer;
}

} // namespace morvel
