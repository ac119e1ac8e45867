#!/usr/bin/env bash
# Installs the Debian packages of one set, and of the sets it includes; does nothing when all of
# them are already there.
#   scripts/install-deps.sh run     building and running Morvel (make run)
#   scripts/install-deps.sh test    the run set, and what the tests and checks use (make test,
#                                   make package)
#   scripts/install-deps.sh bench   the test set, and what the benchmarks compare against
set -euo pipefail

set_name=${1:-}

# Building: compilers, CMake, Qt, the picture libraries (LibRaw for camera RAW files), exiv2 for
# the photos' metadata. Running: Qt's Polish texts, the faces
# that stand in for Tahoma and Arial, Qt's plugins for GIF, TIFF and WebP photos.
run_packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  libjpeg62-turbo-dev libpng-dev liblcms2-dev libheif-dev libtiff-dev libexiv2-dev libraw-dev
  qt6-image-formats-plugins
  fonts-liberation fontconfig
)
# The suites (GoogleTest), the fuzzers (clang, its runtime, its OpenMP for LibRaw), the format
# and clang-tidy checks;
# the end-to-end run (Xvfb, openbox, xdotool, xprop; ImageMagick's import, identify, convert);
# PDF pages read back (poppler-utils); the manual page (groff); the package check (dpkg-dev,
# file for cpack, desktop-file-utils, appstream, shared-mime-info); git for the list of files to
# format.
test_packages=(
  git
  googletest libgtest-dev
  clang libclang-rt-dev libomp-dev clang-format clang-tidy
  xvfb xdotool x11-utils openbox imagemagick
  poppler-utils
  groff-base
  dpkg-dev file desktop-file-utils appstream shared-mime-info
)
# bench/*.sh: libvips against ImageMagick (in the test set), and the date caption against
# exiftool, timed by GNU time.
bench_packages=(
  libvips-tools time libimage-exiftool-perl
)

case $set_name in
run) packages=("${run_packages[@]}") ;;
test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
bench) packages=("${run_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}") ;;
*)
  echo "usage: scripts/install-deps.sh run|test|bench" >&2
  exit 2
  ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
