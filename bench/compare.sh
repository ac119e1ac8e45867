#!/usr/bin/env bash
# Side-by-side timings of Morvel's batch command against ImageMagick and libvips.
#
#   bench/compare.sh [PHOTO_FOLDER]
#
# Without a folder it makes 100 photos of 4000 x 3000 pixels (plasma fractals, which have the
# smooth areas, edges and noise of real photos) once, in bench/.photos. Then it times:
#   sheet:  morvel-sheet in full mode, 10 x 10 cells of 200 x 200
#           montage -filter point for the same grid
#           vipsthumbnail (shrink-on-load) + vips arrayjoin, the fastest sheet libvips makes
#   intake: morvel-sheet taking in 10,000 files in nested folders (sketch of 100 x 100 tiny cells)
#           identify -ping on the same files
#           reading the first 4 KB of every file
# Each figure is the median wall time of several runs and the peak memory of the largest process.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
sheet_bin=${MORVEL_SHEET:-$root/build/src/cli/morvel-sheet}
runs=${RUNS:-3}
photos=${1:-$root/bench/.photos}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Debian's ImageMagick policy caps memory at 256 MiB and disk at 1 GiB, far too little for montage
# to hold 100 decoded photos: give it room for this run.
mkdir -p "$work/magick"
cat >"$work/magick/policy.xml" <<'POLICY'
<policymap>
  <policy domain="resource" name="memory" value="16GiB"/>
  <policy domain="resource" name="map" value="32GiB"/>
  <policy domain="resource" name="area" value="16GP"/>
  <policy domain="resource" name="disk" value="64GiB"/>
</policymap>
POLICY
export MAGICK_CONFIGURE_PATH="$work/magick"

[ -x "$sheet_bin" ] || { echo "build first: make build (or set MORVEL_SHEET)" >&2; exit 1; }
for tool in montage identify vipsthumbnail vips /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run scripts/install-deps.sh" >&2; exit 1; }
done

make_photos() {
  mkdir -p "$photos"
  echo "making 100 photos of 4000 x 3000 in $photos (once)..." >&2
  for seed in 1 2 3 4; do
    [ -f "$photos/.base$seed.ppm" ] || convert -seed "$seed" -size 4000x3000 plasma:fractal \
      -blur 0x1 "$photos/.base$seed.ppm"
  done
  for i in $(seq -w 1 100); do
    n=$((10#$i))
    [ -f "$photos/photo$i.jpg" ] || convert "$photos/.base$((n % 4 + 1)).ppm" \
      -roll "+$((n * 37))+$((n * 23))" -quality 90 -sampling-factor 2x2 "$photos/photo$i.jpg"
  done
}
if [ "$#" -eq 0 ] && [ "$(ls "$photos"/*.jpg 2>/dev/null | wc -l)" -lt 100 ]; then
  make_photos
fi
mapfile -t files < <(ls "$photos"/*.jpg | head -n 100)

# measure NAME COMMAND... : runs the command $runs times; records median seconds and peak KB.
declare -A seconds memory
measure() {
  local name=$1; shift
  local times=() peak=0
  for _ in $(seq "$runs"); do
    /usr/bin/time -f '%e %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" ||
      { cat "$work/err" >&2; echo "$name failed" >&2; exit 1; }
    read -r t m <"$work/time"
    times+=("$t")
    [ "$m" -gt "$peak" ] && peak=$m
  done
  seconds[$name]=$(printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
  memory[$name]=$peak
}

echo "sheet of ${#files[@]} photos, 10 x 10 cells of 200 x 200, $runs runs each" >&2
measure morvel "$sheet_bin" --grid 10x10 -o "$work/morvel.jpg" "${files[@]}"
measure vips "$root/bench/vips-sheet.sh" "$work/vips.jpg" "${files[@]}"
runs_saved=$runs; runs=1
measure montage montage -filter point -geometry 200x200+0+0 -tile 10x10 -background black \
  "${files[@]}" "$work/montage.jpg"
runs=$runs_saved

echo "intake of 10,000 files in 100 nested folders" >&2
tree="$work/tree"
for d in $(seq 0 99); do
  folder="$tree/$((d / 10))/$d"
  mkdir -p "$folder"
  for f in $(seq 0 99); do
    ln "${files[$(( (d * 100 + f) % ${#files[@]} ))]}" "$folder/img$f.jpg"
  done
done
measure morvel_intake "$sheet_bin" --sketch --grid 100x100 --set Szerokosc=4 --set Wysokosc=4 \
  --set Margines=0 -o "$work/intake.bmp" "$tree"
measure identify bash -c 'find "$0" -type f -print0 | xargs -0 identify -ping -format "%w %h\n"' "$tree"
measure head4k bash -c 'find "$0" -type f -print0 | xargs -0 head -q -c 4096' "$tree"

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b == 0) print "n/a"; else printf "%.2f", a / b }'; }
row() { printf '%-34s %8.2f s %9.0f MB\n' "$1" "${seconds[$2]}" "$(awk -v k="${memory[$2]}" 'BEGIN{print k/1024}')"; }

echo
echo "machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.0f GB", $2/1048576}' /proc/meminfo)"
row "morvel-sheet (full mode)" morvel
row "vipsthumbnail + vips arrayjoin" vips
row "montage -filter point" montage
echo "  morvel / vips:        $(ratio "${seconds[morvel]}" "${seconds[vips]}")"
echo "  montage / morvel:     $(ratio "${seconds[montage]}" "${seconds[morvel]}")"
row "morvel-sheet intake (10,000 files)" morvel_intake
row "identify -ping" identify
row "first 4 KB of every file" head4k
echo "  identify / morvel:    $(ratio "${seconds[identify]}" "${seconds[morvel_intake]}")"
echo "  morvel / 4 KB reads:  $(ratio "${seconds[morvel_intake]}" "${seconds[head4k]}")"
