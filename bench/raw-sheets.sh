#!/usr/bin/env bash
# A sheet of camera RAW files against the same sheet of their previews as JPEGs:
#
#   bench/raw-sheets.sh
#
# 100 DNGs (2160 x 1440 sensor data, 1620 x 1080 JPEG previews, made by raw-bench-files) on a
# 10 x 10 sheet in full mode, morvel-sheet --raw, against the same previews saved as JPEG files;
# with and without --smooth. Prints the median wall time of RUNS runs (default 3) and the largest
# resident memory of a run, with the decode memory limit for comparison.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
sheet_bin=${MORVEL_SHEET:-$root/build/src/cli/morvel-sheet}
files_bin=${RAW_BENCH_FILES:-$root/build-bench/bench/raw-bench-files}
runs=${RUNS:-3}
photos=$root/bench/.raw-photos
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -x "$sheet_bin" ] || { echo "build first: make build (or set MORVEL_SHEET)" >&2; exit 1; }
[ -x "$files_bin" ] ||
  { echo "build raw-bench-files (-DMORVEL_BENCH=ON) or set RAW_BENCH_FILES" >&2; exit 1; }
if [ "$(ls "$photos"/*.dng 2>/dev/null | wc -l)" -lt 100 ]; then
  mkdir -p "$photos"
  echo "making 100 DNGs and their previews in $photos..." >&2
  "$files_bin" "$photos" 100
fi
mapfile -t dngs < <(ls "$photos"/*.dng | head -n 100)
mapfile -t jpegs < <(ls "$photos"/*.jpg | head -n 100)

# shellcheck source=bench/median-time.sh
. "$(dirname "$0")/median-time.sh"

sheet=("$sheet_bin" --grid 10x10 -o "$work/sheet.jpg")
for smooth in "" --smooth; do
  jpeg=$(median_time "${sheet[@]}" $smooth "${jpegs[@]}")
  jpeg_mb=$(($(cat "$work/memory") / 1024))
  raw=$(median_time "${sheet[@]}" --raw $smooth "${dngs[@]}")
  raw_mb=$(($(cat "$work/memory") / 1024))
  printf '%-9s JPEG previews %6.2f s %5d MB   DNGs %6.2f s %5d MB   DNG/JPEG %.2f x\n' \
    "${smooth:-sampled}" "$jpeg" "$jpeg_mb" "$raw" "$raw_mb" \
    "$(awk -v r="$raw" -v j="$jpeg" 'BEGIN{print r/j}')"
done
echo "decode memory limit: 1024 MB (morvel-sheet's default)"
