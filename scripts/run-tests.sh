#!/usr/bin/env bash
# Builds and runs every test, as CI does:
#   1. the normal build with warnings as errors, all suites (window and end-to-end included);
#   2. the core suites again under AddressSanitizer and UndefinedBehaviorSanitizer;
#   3. the fuzz targets for a short while (clang's libFuzzer);
#   4. the formatting check.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
fuzz_seconds=${MORVEL_FUZZ_SECONDS:-20}

step() { printf '\n=== %s\n' "$*"; }

step "build (warnings are errors)"
cmake -S . -B build -G Ninja -DMORVEL_WERROR=ON >/dev/null
cmake --build build -j "$jobs"

step "tests"
ctest --test-dir build --output-on-failure -j "$jobs"

step "core tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DMORVEL_WERROR=ON \
  -DMORVEL_SANITIZE=ON -DMORVEL_GUI=OFF >/dev/null
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" -L core

if [ -f tests/fuzz/CMakeLists.txt ]; then
  step "fuzz targets, ${fuzz_seconds} s each"
  CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DMORVEL_FUZZ=ON -DMORVEL_GUI=OFF -DMORVEL_TESTS=OFF >/dev/null
  cmake --build build-fuzz -j "$jobs" --target fuzzers
  bash scripts/run-fuzzers.sh build-fuzz "$fuzz_seconds"
fi

step "formatting"
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror

echo
echo "all test stages passed"
