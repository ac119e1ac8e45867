#pragma once

#include <cerrno>
#include <chrono>
#include <csignal>
#include <exception>
#include <functional>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace morvel::test {

namespace detail {

inline void WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno != EINTR) {
            return;
        }
        done += wrote > 0 ? static_cast<std::size_t>(wrote) : 0;
    }
}

// Reads the pipe until its writer closes it or the deadline passes; true when it was closed.
inline bool ReadUntilClosed(int fd, std::chrono::steady_clock::time_point deadline,
                            std::string& text) {
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char buffer[4096];
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0) {
            return true;
        }
        if (got > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        } else if (errno != EINTR) {
            return false;
        }
    }
}

} // namespace detail

// Runs the work in a child process and returns the text it gives, or nothing when the child did
// not finish within the bound (it is then killed) or died. A regression that blocks for ever (an
// open that waits for a FIFO's writer, a read of an endless device) fails the test instead of
// hanging it. An exception from the work comes back as "exception: <what>".
inline std::optional<std::string> ResultWithin(std::chrono::seconds bound,
                                               const std::function<std::string()>& work) {
    int fds[2];
    if (pipe(fds) != 0) {
        return std::nullopt;
    }
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        std::string result;
        try {
            result = work();
        } catch (const std::exception& error) {
            result = std::string("exception: ") + error.what();
        }
        detail::WriteAll(fds[1], result);
        _exit(0);
    }
    close(fds[1]);
    std::string text;
    const bool finished = child > 0 && detail::ReadUntilClosed(
                                           fds[0], std::chrono::steady_clock::now() + bound, text);
    close(fds[0]);
    if (child < 0) {
        return std::nullopt;
    }
    if (!finished) {
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    if (!finished || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        return std::nullopt;
    }
    return text;
}

} // namespace morvel::test
