#pragma once

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

namespace morvel {

// libjpeg reports a fatal error by calling error_exit, which must not return. This manager keeps
// the formatted message and jumps back to the last RunGuarded call, which turns it into an
// exception outside libjpeg's frames. Warnings (corrupt or missing data) are ignored: libjpeg
// goes on with what it has.
struct JpegErrorManager {
    jpeg_error_mgr base{}; // first, so that a jpeg_error_mgr* is a JpegErrorManager*
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX + 80] = {};
};

// Installs the manager on a compress or decompress object before it is created.
jpeg_error_mgr* InstallErrorManager(JpegErrorManager& manager);

// Ends the libjpeg call under way with the given text, like a libjpeg error. Only for callbacks
// that libjpeg calls (source, destination and progress managers).
[[noreturn]] void FailJpeg(j_common_ptr cinfo, const char* text);

// Runs a sequence of libjpeg calls; on a libjpeg error returns false with the message kept in the
// manager. The call must keep no object with a destructor alive across its libjpeg calls, since
// the error jump leaves its frame without unwinding it.
template <typename Call> bool RunGuarded(JpegErrorManager& manager, Call&& call) {
    if (setjmp(manager.jump) != 0) {
        return false;
    }
    call();
    return true;
}

} // namespace morvel
