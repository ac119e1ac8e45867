#!/usr/bin/env bash
# Installs every Debian package that building, testing, packaging and benchmarking Morvel needs.
# Does nothing when all of them are already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libgl-dev qt6-translations-l10n
  libjpeg62-turbo-dev libpng-dev liblcms2-dev libheif-dev
  qt6-image-formats-plugins libheif-examples webp libtiff-tools
  poppler-utils
  fonts-liberation fontconfig
  googletest libgtest-dev
  clang libclang-rt-dev clang-format clang-tidy
  xvfb xauth xdotool x11-utils openbox
  imagemagick libvips-tools libjpeg-turbo-progs time
  groff-base
  dpkg-dev file desktop-file-utils appstream
)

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
