#!/usr/bin/env bash
# Runs the checks of .clang-tidy (braces, bug-prone constructs, naming) over every .cpp file of
# src/ and tests/ that BUILD_DIR's compile_commands.json lists, and over the headers of src/ and
# tests/ they include. Prints each finding once; exits non-zero when there is any, or when
# clang-tidy fails.
#   scripts/check-tidy.sh BUILD_DIR
# BUILD_DIR must be configured and have its generated headers (Qt's moc output); it need not be
# built.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:?usage: scripts/check-tidy.sh BUILD_DIR}
commands=$build/compile_commands.json
if [ ! -f "$commands" ]; then
  echo "check-tidy: no $commands; configure $build with CMake first" >&2
  exit 2
fi
tidy=clang-tidy-14
command -v "$tidy" >/dev/null || tidy=clang-tidy

# The project's own folders, as a regular expression (paths taken literally). The libraries'
# headers are included through BUILD_DIR/include/<library>/<library>, a link to src/<library>.
# shellcheck disable=SC2016 # the dollar is sed's, not the shell's
quote() { printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g'; }
include_root=$(cd "$build" && pwd)/include
own_files="^$(quote "$root")/(src|tests)/"
own_headers="^($(quote "$root")/(src|tests)|$(quote "$include_root")/[a-z]+)/"

# CMake writes one "file" entry a line.
files=$(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$commands" | grep -E "$own_files.*\.cpp$" |
  sort -u)
if [ -z "$files" ]; then
  echo "check-tidy: $commands lists no .cpp file of src/ or tests/" >&2
  exit 2
fi

output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
printf '%s\n' "$files" |
  xargs -P"$(nproc)" -n4 "$tidy" -p "$build" --quiet --header-filter="$own_headers" >"$output" 2>&1 ||
  status=$?

# A header's finding comes once for each file that includes it.
findings=$(grep -E ': (warning|error): ' "$output" |
  sed -E "s#^$(quote "$include_root")/([a-z]+)/[a-z]+/#$root/src/\1/#" |
  awk -v prefix="$root/" 'index($0, prefix) == 1 { $0 = substr($0, length(prefix) + 1) } 1' |
  sort -u || true)
if [ -n "$findings" ]; then
  printf '%s\n' "$findings"
  echo "check-tidy: $(printf '%s\n' "$findings" | wc -l) finding(s)" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  cat "$output" >&2
  echo "check-tidy: clang-tidy failed" >&2
  exit 1
fi
echo "check-tidy: $(printf '%s\n' "$files" | wc -l) files, no findings"
