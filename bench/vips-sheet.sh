#!/usr/bin/env bash
# The fastest sheet libvips makes, for timing against morvel-sheet:
#
#   bench/vips-sheet.sh OUTPUT PHOTO...
#
# vipsthumbnail (shrink-on-load) makes each photo 200 x 200 at most, then vips arrayjoin puts them
# 10 across.
set -euo pipefail
out=$1
shift
thumbs=$(mktemp -d)
trap 'rm -rf "$thumbs"' EXIT
vipsthumbnail --size 200x200 -o "$thumbs/%s.v" "$@"
vips arrayjoin "$(ls "$thumbs"/*.v | tr '\n' ' ')" "$out" --across 10
