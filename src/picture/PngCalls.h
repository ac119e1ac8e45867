#pragma once

#include <csetjmp>
#include <png.h>

namespace morvel {

// libpng reports errors by a long jump: the calls that may jump run here, in a frame without
// objects to destroy. false when libpng failed. The call itself must keep no object with a
// destructor alive across its libpng calls.
template <typename Call> bool PngGuarded(png_structp png, Call call) {
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    call();
    return true;
}

} // namespace morvel
