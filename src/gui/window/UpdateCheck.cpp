#include "gui/window/UpdateCheck.h"

#include <dlfcn.h>

namespace morvel {

namespace {

using SprVerEntry = int (*)(const char*, const char*, const char*, int);

// A loaded shared library, released when it goes out of scope.
class SharedLibrary {
public:
    explicit SharedLibrary(const std::string& path)
        : handle_(path.find('/') == std::string::npos
                      ? nullptr
                      : ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~SharedLibrary() {
        if (handle_)
            ::dlclose(handle_);
    }
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }
    void* symbol(const char* name) const { return ::dlsym(handle_, name); }

private:
    void* handle_;
};

} // namespace

UpdateCheckResult RunUpdateCheck(const std::string& libraryPath, int flag) {
    const SharedLibrary library(libraryPath);
    if (!library.loaded())
        return UpdateCheckResult::LibraryMissing;
    const auto entry = reinterpret_cast<SprVerEntry>(library.symbol("_SprVer"));
    if (!entry)
        return UpdateCheckResult::NoEntry;
    const int verdict = entry("morvel", "1.1.0", "Morvel", flag);
    return (verdict & 0xFF) != 0 ? UpdateCheckResult::Quit : UpdateCheckResult::Continue;
}

} // namespace morvel
