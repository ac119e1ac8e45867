// A stand-in for the update library, for tests: _SprVer returns the number in the environment
// variable MORVEL_TEST_UPDATE_RESULT (0 when unset) and, when MORVEL_TEST_UPDATE_LOG names a
// file, appends the arguments it was called with to it.
#include <cstdio>
#include <cstdlib>

// NOLINTNEXTLINE(readability-identifier-naming): the entry's name is the library's interface.
extern "C" __attribute__((visibility("default"))) int _SprVer(const char* name, const char* version,
                                                              const char* product, int flag) {
    if (const char* log = std::getenv("MORVEL_TEST_UPDATE_LOG")) {
        if (FILE* file = std::fopen(log, "a")) {
            std::fprintf(file, "%s|%s|%s|%d\n", name, version, product, flag);
            std::fclose(file);
        }
    }
    const char* result = std::getenv("MORVEL_TEST_UPDATE_RESULT");
    return result ? std::atoi(result) : 0;
}
