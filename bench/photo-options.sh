#!/usr/bin/env bash
# Speed and quality of the photo options on the 100 photos of bench/compare.sh (4000 x 3000):
#
#   bench/photo-options.sh [PHOTO_FOLDER]
#
#   time:    on copies that carry an EXIF orientation and an Adobe RGB profile,
#            morvel-sheet full mode, 10 x 10 cells of 200 x 200: as stored (nearest neighbour),
#            --smooth, --auto-orient --srgb, and all three; vipsthumbnail + vips arrayjoin
#   quality: PSNR of one cell (200 x 150, the whole photo shrunk) against a reference made by
#            decoding the whole photo and shrinking it with a Lanczos filter (ImageMagick, kept at
#            16 bits a channel), for
#            morvel-sheet as stored, morvel-sheet --smooth and vipsthumbnail; the mean over the
#            first QUALITY_PHOTOS photos (default 10)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
sheet_bin=${MORVEL_SHEET:-$root/build/src/cli/morvel-sheet}
runs=${RUNS:-3}
photos=${1:-$root/bench/.photos}
quality_photos=${QUALITY_PHOTOS:-10}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
[ -x "$sheet_bin" ] || { echo "build first: make build (or set MORVEL_SHEET)" >&2; exit 1; }
[ "$(ls "$photos"/*.jpg 2>/dev/null | wc -l)" -ge 100 ] ||
  { echo "no photos: run bench/compare.sh once (it makes them) or name a folder" >&2; exit 1; }
mapfile -t files < <(ls "$photos"/*.jpg | head -n 100)
originals=("${files[@]}")

# The photos carry neither an orientation nor a colour profile: the timed sheets use copies that
# carry both (Adobe RGB from Ghostscript's profiles, turned a quarter right), made once.
profile=/usr/share/color/icc/ghostscript/a98.icc
[ -f "$profile" ] || { echo "missing $profile (Ghostscript's colour profiles)" >&2; exit 1; }
tagged="$photos/.tagged"
mkdir -p "$tagged"
for photo in "${files[@]}"; do
  copy="$tagged/$(basename "$photo")"
  [ -f "$copy" ] || convert "$photo" -profile "$profile" -orient right-top -quality 90 \
    -sampling-factor 2x2 "$copy"
done
mapfile -t files < <(ls "$tagged"/*.jpg | head -n 100)

# shellcheck source=bench/median-time.sh
. "$(dirname "$0")/median-time.sh"

sheet=("$sheet_bin" --grid 10x10 -o "$work/sheet.jpg")
echo "timing sheets of ${#files[@]} photos, $runs runs each..." >&2
stored=$(median_time "${sheet[@]}" "${files[@]}")
smooth=$(median_time "${sheet[@]}" --smooth "${files[@]}")
upright_srgb=$(median_time "${sheet[@]}" --auto-orient --srgb "${files[@]}")
all_three=$(median_time "${sheet[@]}" --smooth --auto-orient --srgb "${files[@]}")
vips=$(median_time "$root/bench/vips-sheet.sh" "$work/vips.jpg" "${files[@]}")

# psnr A B: ImageMagick's PSNR of two pictures of one size, in dB.
psnr() { compare -metric PSNR "$1" "$2" null: 2>&1 | awk '{print $1}'; }

echo "measuring quality on $quality_photos photos..." >&2
sum_stored=0 sum_smooth=0 sum_vips=0
for photo in "${originals[@]:0:$quality_photos}"; do
  # 16 bits a channel: written with 8, ImageMagick truncates, and the reference is half a level
  # darker than the photo.
  convert "$photo" -filter Lanczos -resize '200x150!' -depth 16 "$work/reference.png"
  cell() {
    "$sheet_bin" --set Szerokosc=200 --set Wysokosc=150 --set Margines=0 "$@" \
      -o "$work/cell.png" "$photo"
  }
  cell
  sum_stored=$(awk -v s="$sum_stored" -v p="$(psnr "$work/cell.png" "$work/reference.png")" 'BEGIN{print s+p}')
  cell --smooth
  sum_smooth=$(awk -v s="$sum_smooth" -v p="$(psnr "$work/cell.png" "$work/reference.png")" 'BEGIN{print s+p}')
  vipsthumbnail --size 200x150 -o "$work/vips-cell.png" "$photo"
  sum_vips=$(awk -v s="$sum_vips" -v p="$(psnr "$work/vips-cell.png" "$work/reference.png")" 'BEGIN{print s+p}')
done
mean() { awk -v s="$1" -v n="$quality_photos" 'BEGIN{printf "%.2f", s/n}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a/b}'; }

echo "machine: $(nproc) cores"
printf '%-44s %6.2f s\n' "morvel-sheet, photos as stored" "$stored"
printf '%-44s %6.2f s  (%s x vips)\n' "morvel-sheet --smooth" "$smooth" "$(ratio "$smooth" "$vips")"
printf '%-44s %6.2f s  (+%s %%)\n' "morvel-sheet --auto-orient --srgb" "$upright_srgb" \
  "$(awk -v a="$upright_srgb" -v b="$stored" 'BEGIN{printf "%.0f", (a/b-1)*100}')"
printf '%-44s %6.2f s  (+%s %% over --smooth)\n' "morvel-sheet --smooth --auto-orient --srgb" \
  "$all_three" "$(awk -v a="$all_three" -v b="$smooth" 'BEGIN{printf "%.0f", (a/b-1)*100}')"
printf '%-44s %6.2f s\n' "vipsthumbnail + vips arrayjoin" "$vips"
echo "PSNR against a whole decode shrunk with Lanczos (mean of $quality_photos cells):"
printf '%-44s %6s dB\n' "morvel-sheet, as stored (nearest neighbour)" "$(mean "$sum_stored")"
printf '%-44s %6s dB\n' "morvel-sheet --smooth" "$(mean "$sum_smooth")"
printf '%-44s %6s dB\n' "vipsthumbnail" "$(mean "$sum_vips")"
