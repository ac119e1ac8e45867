/*
 * Turns a fatal libjpeg error, or a callback's own failure, into a longjmp to the setjmp in
 * RunGuarded, leaving the reason in the manager's message.
 */
#include "picture/JpegErrors.h"

#include <cstring>

namespace morvel {
namespace {

[[noreturn]] void JumpWithMessage(j_common_ptr cinfo) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, manager->message);
    std::longjmp(manager->jump, 1);
}

// Warnings are not counted either, since libjpeg's standard emit_message, replaced by this, does
// that.
void IgnoreMessage(j_common_ptr, int) {}

} // namespace

jpeg_error_mgr* InstallErrorManager(JpegErrorManager& manager) {
    jpeg_error_mgr* base = jpeg_std_error(&manager.base);
    base->error_exit = JumpWithMessage;
    base->emit_message = IgnoreMessage;
    return base;
}

void FailJpeg(j_common_ptr cinfo, const char* text) {
    auto* manager = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    manager->base.msg_code = 0; // not one of libjpeg's own errors
    // A text longer than the message array is cut, still null-terminated.
    std::snprintf(manager->message, sizeof manager->message, "%s", text);
    std::longjmp(manager->jump, 1);
}

} // namespace morvel
