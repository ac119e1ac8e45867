#!/usr/bin/env bash
# Intake of 10,000 JPEGs in 100 folders with the date caption, against exiftool reading the same
# dates, side by side:
#
#   bench/metadata-intake.sh
#
#   morvel-sheet --sketch, 100 x 100 cells of 20 x 20: with --caption name (no metadata read),
#   with --caption date, and with --sort date --caption date; exiftool -fast2 -DateTimeOriginal
#   over the same folders. The photos (640 x 480, each with EXIF date, camera and exposure, made
#   once with ImageMagick and exiftool) are kept in bench/.metadata-photos.
#
#   One run on 2 shared cores (warm cache): --caption name 2.2 s, --caption date 3.6 s,
#   --caption date --sort date 3.0 s, exiftool 57 s (16 x to 19 x).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
sheet_bin=${MORVEL_SHEET:-$root/build/src/cli/morvel-sheet}
runs=${RUNS:-3}
photos=$root/bench/.metadata-photos
complete=$root/bench/.metadata-photos.complete # outside the folder the sheets read
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -x "$sheet_bin" ] || { echo "build first: make build (or set MORVEL_SHEET)" >&2; exit 1; }
command -v exiftool >/dev/null || { echo "missing exiftool: scripts/install-deps.sh bench" >&2; exit 1; }

if [ ! -f "$complete" ]; then
  echo "making 10,000 photos in $photos..." >&2
  rm -rf "$photos"
  mkdir -p "$photos"
  convert -size 640x480 plasma:fractal -quality 85 "$work/base.jpg"
  exiftool -q -overwrite_original -Make=Canon -Model="Canon EOS R6" -ExposureTime=1/250 \
    -FNumber=8 -ISO=100 -FocalLength=50 -DateTimeOriginal="2026:05:16 14:03:12" "$work/base.jpg"
  for folder in $(seq -w 0 99); do
    mkdir -p "$photos/$folder"
    for photo in $(seq -w 0 99); do
      cp "$work/base.jpg" "$photos/$folder/IMG_$folder$photo.jpg"
    done
  done
  touch "$complete"
fi

# shellcheck source=bench/median-time.sh
. "$(dirname "$0")/median-time.sh"

sheet=("$sheet_bin" --sketch --grid 100x100 --set Szerokosc=20 --set Wysokosc=20 --set Margines=0
  -o "$work/sheet.png")
echo "timing 10,000 photos, $runs runs each..." >&2
plain=$(median_time "${sheet[@]}" --caption name "$photos")
dated=$(median_time "${sheet[@]}" --caption date "$photos")
sorted=$(median_time "${sheet[@]}" --caption date --sort date "$photos")
exiftool_time=$(median_time exiftool -fast2 -DateTimeOriginal -r "$photos")

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.1f", a / b; else print "-" }'; }
printf '%-48s %8s s\n' "morvel-sheet --caption name (no metadata)" "$plain"
printf '%-48s %8s s   %s x faster than exiftool\n' "morvel-sheet --caption date" "$dated" \
  "$(ratio "$exiftool_time" "$dated")"
printf '%-48s %8s s   %s x faster than exiftool\n' "morvel-sheet --caption date --sort date" \
  "$sorted" "$(ratio "$exiftool_time" "$sorted")"
printf '%-48s %8s s\n' "exiftool -fast2 -DateTimeOriginal -r" "$exiftool_time"
