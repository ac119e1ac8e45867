#!/usr/bin/env bash
# Checks the naming style of .clang-tidy with clang-tidy over every .cpp file of src/ and tests/
# that BUILD_DIR's compile_commands.json lists, and over the headers of src/ and tests/ they
# include. Prints each finding once; exits non-zero when there is any, or when clang-tidy fails.
#   scripts/check-naming.sh BUILD_DIR
# BUILD_DIR must be built, or at least have its generated headers (Qt's moc output).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${1:?usage: scripts/check-naming.sh BUILD_DIR}
commands=$build/compile_commands.json
if [ ! -f "$commands" ]; then
  echo "check-naming: no $commands; configure $build with CMake first" >&2
  exit 2
fi
tidy=clang-tidy-14
command -v "$tidy" >/dev/null || tidy=clang-tidy

# The project's own folders, as a regular expression (the root path taken literally).
quoted_root=$(printf '%s' "$root" | sed 's/[][\.*^$()+?{}|]/\\&/g')
own_files="^$quoted_root/(src|tests)/"

# CMake writes one "file" entry a line.
files=$(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$commands" | grep -E "$own_files.*\.cpp$" |
  sort -u)
if [ -z "$files" ]; then
  echo "check-naming: $commands lists no .cpp file of src/ or tests/" >&2
  exit 2
fi

output=$(mktemp)
trap 'rm -f "$output"' EXIT
status=0
printf '%s\n' "$files" |
  xargs -P2 -n4 "$tidy" -p "$build" --quiet --header-filter="$own_files" >"$output" 2>&1 ||
  status=$?

# A header's finding comes once for each file that includes it.
findings=$(grep -E ': (warning|error): ' "$output" |
  awk -v prefix="$root/" 'index($0, prefix) == 1 { $0 = substr($0, length(prefix) + 1) } 1' |
  sort -u || true)
if [ -n "$findings" ]; then
  printf '%s\n' "$findings"
  echo "check-naming: $(printf '%s\n' "$findings" | wc -l) finding(s)" >&2
  exit 1
fi
if [ "$status" -ne 0 ]; then
  cat "$output" >&2
  echo "check-naming: clang-tidy failed" >&2
  exit 1
fi
echo "check-naming: $(printf '%s\n' "$files" | wc -l) files, no findings"
