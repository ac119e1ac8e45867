#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for the given number of seconds each, starting from
# the seeds in tests/fuzz/corpus/<target>/. Fails when any target finds a crash, a leak, a
# time-out or runs out of memory; the input that did it is kept in <builddir>/fuzz-artifacts/.
#
#   CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DMORVEL_FUZZ=ON -DMORVEL_GUI=OFF -DMORVEL_TESTS=OFF
#   ninja -C build-fuzz FuzzListFile FuzzExtractTagged FuzzJpegHeader
#   scripts/run-fuzzers.sh build-fuzz 60
set -euo pipefail

if [[ $# -ne 2 || ! $2 =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 <builddir> <seconds>" >&2
    exit 2
fi
build_dir=$(cd "$1" && pwd)
seconds=$2
source_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seed_dir="$source_dir/tests/fuzz/corpus"
artifact_dir="$build_dir/fuzz-artifacts"

# Leaks of other libraries that a run has reported are suppressed as in the sanitizer tests.
export LSAN_OPTIONS="suppressions=$source_dir/tests/sanitizers/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"

work_dir=$(mktemp -d)
trap 'rm -rf "$work_dir"' EXIT

mapfile -t fuzzers < <(find "$build_dir/tests/fuzz" -maxdepth 1 -type f -name 'Fuzz*' -perm -u+x | sort)
if [[ ${#fuzzers[@]} -eq 0 ]]; then
    echo "no fuzz targets in $build_dir/tests/fuzz (configure with -DMORVEL_FUZZ=ON and build them)" >&2
    exit 2
fi

failed=()
for fuzzer in "${fuzzers[@]}"; do
    name=$(basename "$fuzzer")
    corpus="$work_dir/$name/corpus"
    artifacts="$work_dir/$name/artifacts"
    mkdir -p "$corpus" "$artifacts"
    if [[ -d "$seed_dir/$name" ]]; then
        cp -R "$seed_dir/$name/." "$corpus/"
    fi
    echo "== $name: $seconds s"
    log="$work_dir/$name/log"
    if "$fuzzer" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
        -artifact_prefix="$artifacts/" "$corpus" >"$log" 2>&1; then
        grep -E '^#[0-9]+.*DONE' "$log" | tail -n 1 || true
    else
        failed+=("$name")
        tail -n 40 "$log"
        mkdir -p "$artifact_dir/$name"
        cp -R "$artifacts/." "$artifact_dir/$name/"
        echo "!! $name failed; inputs kept in $artifact_dir/$name"
    fi
done

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "fuzzers that failed: ${failed[*]}" >&2
    exit 1
fi
echo "all ${#fuzzers[@]} fuzz targets ran $seconds s without a finding"
