#!/usr/bin/env bash
# Builds and runs every test, as CI does:
#   1. the normal build with warnings as errors, all suites (window and end-to-end included);
#   2. the core, window and end-to-end suites again under AddressSanitizer and
#      UndefinedBehaviorSanitizer;
#   3. the suites labelled `threads` under ThreadSanitizer;
#   4. the fuzz targets for a short while (clang's libFuzzer);
#   5. the formatting check;
#   6. the naming check (clang-tidy with .clang-tidy, over the normal build's files);
#   7. the desktop data and the Debian package made from the normal build (nothing installed).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${MORVEL_FUZZ_SECONDS:-20}
suppressions=$PWD/tests/sanitizers # what the sanitizers report of other libraries

step() { printf '\n=== %s\n' "$*"; }

step "build (warnings are errors)"
cmake -S . -B build -G Ninja -DMORVEL_WERROR=ON >/dev/null
cmake --build build -j "$jobs"

step "tests"
ctest --test-dir build --output-on-failure -j "$jobs"

step "core, window and end-to-end tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVEL_WERROR=ON \
  -DMORVEL_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
# Allocations are traced through Qt's frames too (slower), so that a leak report names the Qt
# function and a suppression can name it instead of a whole library.
ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:fast_unwind_on_malloc=0 \
  LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0" \
  UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -L 'core|window|e2e'

step "threaded tests under ThreadSanitizer"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVEL_WERROR=ON \
  -DMORVEL_TSAN=ON >/dev/null
# Only the executables of the tests labelled `threads`; each test is named after its executable.
threaded=$(ctest --test-dir build-tsan -N -L threads | sed -n 's/^ *Test *#[0-9]*: //p')
[ -n "$threaded" ] || { echo "no test is labelled threads" >&2; exit 1; }
# shellcheck disable=SC2086 # one target a word
cmake --build build-tsan -j "$jobs" --target $threaded
# Qt is not built for ThreadSanitizer: its futex-based mutexes and semaphores are invisible to it,
# so what Qt frees or copies on its own pool threads looks unordered. Accesses that Qt's code makes
# through the sanitizer's interceptors (malloc, free, memcpy) are not checked; our code is.
TSAN_OPTIONS="ignore_noninstrumented_modules=1:suppressions=$suppressions/tsan.supp:second_deadlock_stack=1" \
  ctest --test-dir build-tsan --output-on-failure -j "$jobs" -L threads

if [ -f tests/fuzz/CMakeLists.txt ]; then
  step "fuzz targets, ${fuzz_seconds} s each"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMORVEL_FUZZ=ON -DMORVEL_GUI=OFF -DMORVEL_TESTS=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs" --target fuzzers
  bash scripts/run-fuzzers.sh build-fuzz "$fuzz_seconds"
fi

step "formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

step "naming"
bash scripts/check-naming.sh build

step "desktop data, install and Debian package"
bash scripts/check-package.sh build

echo
echo "all test stages passed"
