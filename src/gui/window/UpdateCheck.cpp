/*
 * Loads the update library, calls its entry point and turns the answer into an UpdateCheckResult.
 * RunUpdateCheck keeps the library in a local SharedLibrary, so every return path releases it and
 * the entry runs while it is still loaded.
 */
#include "gui/window/UpdateCheck.h"

#include <dlfcn.h>

namespace morvel {

namespace {

using SprVerEntry = int (*)(const char*, const char*, const char*, int);

// A loaded shared library, released when it goes out of scope.
class SharedLibrary {
public:
    // dlopen would search the system's library directories for a name without a slash, so such a
    // path counts as not loaded.
    explicit SharedLibrary(const std::string& path)
        : m_handle(path.find('/') == std::string::npos
                       ? nullptr
                       : ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~SharedLibrary() {
        if (m_handle) {
            ::dlclose(m_handle);
        }
    }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool loaded() const { return m_handle != nullptr; }
    void* symbol(const char* name) const { return ::dlsym(m_handle, name); }

private:
    void* m_handle;
};

} // namespace

UpdateCheckResult RunUpdateCheck(const std::string& libraryPath, int flag) {
    const SharedLibrary library(libraryPath);
    if (!library.loaded()) {
        return UpdateCheckResult::LibraryMissing;
    }
    const auto entry = reinterpret_cast<SprVerEntry>(library.symbol("_SprVer"));
    if (!entry) {
        return UpdateCheckResult::NoEntry;
    }
    const int verdict = entry("morvel", "1.1.0", "Morvel", flag);
    // Only the low byte decides: 256 gives 0 and continues, 257 gives 1 and quits.
    return (verdict & 0xFF) != 0 ? UpdateCheckResult::Quit : UpdateCheckResult::Continue;
}

} // namespace morvel
