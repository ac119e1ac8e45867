#!/usr/bin/env bash
# Checks what a desktop and a Debian system get from a build folder (default: build):
#   - the desktop entry and the AppStream metadata validate;
#   - the project file's MIME type gives *.morvel the type the desktop entry opens;
#   - `cmake --install` into a scratch folder puts the programs, the update library, the desktop
#     entry, the metadata and every icon in place under the prefix, and the installed tree
#     validates as a whole (the metadata's launchable desktop entry is there);
#   - `cpack -G DEB` makes morvel_<version>_<arch>.deb holding exactly the installed files, with
#     the shared libraries' packages found by dpkg-shlibdeps and the packages named by hand.
# Nothing is installed on this machine; the package is made in the scratch folder.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
app=io.github.morvel.Morvel
icon_sizes=(16 22 24 32 48 64 128 256)
# Linked by the programs (dpkg-shlibdeps must find them) or loaded without linking (named by hand).
needed_packages=(libc6 libstdc++6 libjpeg62-turbo libqt6core6 libqt6gui6 libqt6widgets6
  qt6-translations-l10n fonts-liberation)

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "check-package: $*" >&2
  exit 1
}

# Runs a command quietly; what it printed is shown only when it fails.
quietly() {
  local report
  report=$("$@" 2>&1) || fail "$(printf '%s\n' "$*" "$report")"
}

# The files below a folder, one relative path a line, sorted.
files_under() {
  (cd "$1" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
}

quietly desktop-file-validate "data/$app.desktop"
quietly appstreamcli validate --no-net "data/$app.metainfo.xml"

# The MIME package, built into a database of its own, names *.morvel and its comments.
mime=$scratch/mime
mkdir -p "$mime/packages"
cp "data/$app.mime.xml" "$mime/packages/$app.xml"
quietly update-mime-database "$mime"
grep -qx 'application/x-morvel-project:\*\.morvel' "$mime/globs" ||
  fail "the MIME package does not give *.morvel its type"
grep -q 'application/x-morvel-project;' "data/$app.desktop" ||
  fail "the desktop entry does not open application/x-morvel-project"

root=$scratch/root
DESTDIR=$root quietly cmake --install "$build" --prefix /usr
installed=$(files_under "$root")

# The update library sits beside the window program, which looks for it there.
expected=(usr/bin/morvel usr/bin/morvel-sheet usr/bin/update.so
  "usr/share/applications/$app.desktop"
  "usr/share/metainfo/$app.metainfo.xml"
  "usr/share/mime/packages/$app.xml"
  "usr/share/icons/hicolor/scalable/apps/$app.svg")
for size in "${icon_sizes[@]}"; do
  expected+=("usr/share/icons/hicolor/${size}x$size/apps/$app.png")
done
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$installed" || fail "cmake --install leaves out $file"
done
outside=$(grep -v '^usr/' <<<"$installed" || true)
[ -z "$outside" ] || fail "installed outside the prefix: $outside"

desktop=$root/usr/share/applications/$app.desktop
grep -qxF "Icon=$app" "$desktop" || fail "the desktop entry does not name the icon $app"
program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
[ -x "$root/usr/bin/$program" ] ||
  fail "the desktop entry starts '$program', which is not installed"
quietly appstreamcli validate-tree --no-net "$root"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
arch=$(dpkg --print-architecture)
quietly cpack -G DEB -B "$scratch/deb" --config "$build/CPackConfig.cmake"
deb=$scratch/deb/morvel_${version}_$arch.deb
[ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(ls "$scratch/deb")"

packaged=$(dpkg-deb --fsys-tarfile "$deb" | tar -t | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort)
[ "$packaged" = "$installed" ] ||
  fail "$(printf 'the package does not hold what cmake --install installs:\n%s' \
    "$(diff <(echo "$installed") <(echo "$packaged"))")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = morvel ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "package version $(field Version), not $version"
[ "$(field Architecture)" = "$arch" ] || fail "package architecture $(field Architecture)"
[ "$(field Section)" = graphics ] || fail "package section $(field Section)"
[ -n "$(field Maintainer)" ] || fail "the package has no maintainer"
# One package name a line: the first name of each dependency, without its version.
depends=$(field Depends | tr ',' '\n' | sed 's/^ *//; s/[ (|].*//')
for package in "${needed_packages[@]}"; do
  grep -qxF "$package" <<<"$depends" ||
    fail "the package does not depend on $package: $(field Depends)"
done
# dpkg-shlibdeps states the lowest version of each library's package it found the programs need.
grep -q 'libqt6widgets6 (>= ' <<<"$(field Depends)" ||
  fail "no computed dependencies: $(field Depends)"

echo "check-package: $(basename "$deb"), $(wc -l <<<"$packaged") files, depends on $(field Depends)"
