#!/usr/bin/env bash
# Time and peak memory of morvel-sheet on large sheets, which are drawn a band of rows at a time:
#
#   bench/large-sheets.sh
#
#   sketch, 20,000 photos in 1 column of 200 x 200 cells, --fit 250x250
#   sketch, 20,000 photos in 100 columns of 200 x 200 cells, --fit 250x250, and the same with
#           1-pixel cells (what is left when nothing is drawn)
#   full mode, 10,000 photos of 640 x 480 on a 100 x 100 grid of 200 x 200 cells, to JPEG
#   sketch of a 300 x 300 grid (60000 x 60000) in the largest preview, --fit 16000x16000, to
#           JPEG
#   a list of 1,000,000 names that are not there, with one photo
#
# The photos are hard links to a few small JPEG files, made once in a temporary folder.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
sheet_bin=${MORVEL_SHEET:-$root/build/src/cli/morvel-sheet}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -x "$sheet_bin" ] || { echo "build first: make build (or set MORVEL_SHEET)" >&2; exit 1; }

# links COUNT FOLDER: COUNT hard links to four 640 x 480 photos, 100 a folder.
links() {
  local count=$1 folder=$2
  for seed in 1 2 3 4; do
    [ -f "$work/base$seed.jpg" ] ||
      convert -seed "$seed" -size 640x480 plasma:fractal -quality 90 "$work/base$seed.jpg"
  done
  for ((i = 0; i < count; i++)); do
    local sub="$folder/$((i / 100))"
    [ -d "$sub" ] || mkdir -p "$sub"
    ln "$work/base$((i % 4 + 1)).jpg" "$sub/$(printf 'img%05d.jpg' "$i")"
  done
}

# measure LABEL COMMAND...: wall time and peak memory of one run.
measure() {
  local label=$1; shift
  /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
    { cat "$work/err" >&2; echo "$label failed" >&2; exit 1; }
  read -r seconds kilobytes <"$work/time"
  printf '%-62s %7.2f s %6.0f MB\n' "$label" "$seconds" "$(awk -v k="$kilobytes" 'BEGIN{print k/1024}')"
}

echo "making 20,000 links to 640 x 480 photos..." >&2
links 20000 "$work/photos"
list="$work/list.txt"
find "$work/photos" -name '*.jpg' | sort >"$list"
head -n 10000 "$list" >"$work/list10k.txt"

echo "machine: $(nproc) cores"
measure "sketch, 20,000 photos, 1 column, --fit 250x250" \
  "$sheet_bin" --sketch --fit 250x250 -o "$work/a.png" "@$list"
measure "sketch, 20,000 photos, 100 columns, --fit 250x250" \
  "$sheet_bin" --sketch --columns 100 --fit 250x250 -o "$work/b.png" "@$list"
measure "the same with 1-pixel cells" \
  "$sheet_bin" --sketch --columns 100 --set Szerokosc=1 --set Wysokosc=1 --set Margines=0 \
  --fit 250x250 -o "$work/c.png" "@$list"
measure "full mode, 10,000 photos, --grid 100x100, to JPEG" \
  "$sheet_bin" --grid 100x100 -o "$work/d.jpg" "@$work/list10k.txt"
measure "sketch, 60000 x 60000, --fit 16000x16000, to JPEG" \
  "$sheet_bin" --sketch --grid 300x300 --fit 16000x16000 -o "$work/e.jpg" "$work/base1.jpg"
seq -f "$work/gone/%.0f.jpg" 1000000 >"$work/gone.txt"
measure "1,000,000 names that are not there, --quiet" \
  "$sheet_bin" --quiet -o "$work/f.jpg" "@$work/gone.txt" "$work/base1.jpg"
