#!/usr/bin/env bash
# Builds and runs every test, as CI does, through the presets of CMakePresets.json; the quick
# checks first, so that a style slip fails in seconds:
#   1. the formatting check (.clang-format);
#   2. clang-tidy (.clang-tidy: braces, bug-prone code, naming) over the normal build's files,
#      once the normal build is configured and Qt's moc files are made (nothing compiled yet);
#   3. the normal build (preset normal: warnings as errors), all suites (window and end-to-end
#      included);
#   4. the core, window and end-to-end suites again under AddressSanitizer and
#      UndefinedBehaviorSanitizer (preset asan);
#   5. the suites labelled `threads` under ThreadSanitizer (preset tsan);
#   6. the fuzz targets for a short while (preset fuzz, clang's libFuzzer);
#   7. the desktop data and the Debian package made from the normal build (nothing installed).
# The sanitizers' options and suppressions (tests/sanitizers: what they report of other
# libraries) are in the test presets.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${MORVEL_FUZZ_SECONDS:-20}

step() { printf '\n=== %s\n' "$*"; }

step "formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

step "clang-tidy: braces, bug-prone code, naming"
cmake --preset normal >/dev/null
# Only the moc targets: each <target>_autogen runs moc for one library without compiling it.
# shellcheck disable=SC2046 # one target a word
cmake --build --preset normal -j "$jobs" --target $(ninja -C build -t targets all |
  sed -n 's/^\([A-Za-z0-9_]*_autogen\): phony$/\1/p')
bash scripts/check-tidy.sh build

step "build (warnings are errors)"
cmake --build --preset normal -j "$jobs"

step "tests"
ctest --preset normal -j "$jobs"

step "core, window and end-to-end tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
# Allocations are traced through Qt's frames too (slower, ASAN_OPTIONS in the preset), so that a
# leak report names the Qt function and a suppression can name it instead of a whole library.
ctest --preset asan -j "$jobs"

step "threaded tests under ThreadSanitizer"
cmake --preset tsan >/dev/null
# Only the executables of the tests labelled `threads`; each test is named after its executable.
threaded=$(ctest --preset tsan -N | sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$threaded" ] || { echo "no test is labelled threads" >&2; exit 1; }
# shellcheck disable=SC2086 # one target a word
cmake --build --preset tsan -j "$jobs" --target $threaded
# Qt is not built for ThreadSanitizer: its futex-based mutexes and semaphores are invisible to it,
# so what Qt frees or copies on its own pool threads looks unordered. Accesses that Qt's code makes
# through the sanitizer's interceptors (malloc, free, memcpy) are not checked; ours are
# (TSAN_OPTIONS in the preset).
ctest --preset tsan -j "$jobs"

if [ -f tests/fuzz/CMakeLists.txt ]; then
  step "fuzz targets, ${fuzz_seconds} s each"
  cmake --preset fuzz >/dev/null
  cmake --build --preset fuzz -j "$jobs"
  bash scripts/run-fuzzers.sh build-fuzz "$fuzz_seconds"
fi

step "desktop data, install and Debian package"
bash scripts/check-package.sh build

echo
echo "all test stages passed"
