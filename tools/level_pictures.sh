#!/bin/sh
# Draws every shipped level whole, one PNG per map, with the real Tiled's renderer (headless).
#
#   tools/level_pictures.sh OUTDIR [MAP.tmx ...]      default: assets/Resources/*.tmx
#
# Writes OUTDIR/LevelN.png (32 pixels a cell, the whole map: tiles, decoration and the object layers
# as Tiled shows them). The pictures are for looking at a level; keep them out of the repository.
# The tileset images come from assets/Maps/ (or $CASTLE_TILESET_DIR). Exit 77 when tmxrasterizer
# (Debian package tiled) is not installed.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
tiles=${CASTLE_TILESET_DIR:-$here/assets/Maps}
if [ $# -lt 1 ]; then
  echo "usage: $0 OUTDIR [MAP.tmx ...]" >&2
  exit 2
fi
out=$1
shift
if ! command -v tmxrasterizer >/dev/null 2>&1; then
  echo "SKIP: 'tmxrasterizer' is not installed (scripts/install-deps installs the tiled package)" >&2
  exit 77
fi
if [ $# -eq 0 ]; then
  set -- "$here"/assets/Resources/*.tmx
fi
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen
for map in "$@"; do
  name=$(basename "$map" .tmx)
  # The map names its tileset image by its bare file name: put the two side by side.
  cp "$map" "$work/$name.tmx"
  for image in $(sed -n 's/.*<image source="\([^"]*\)".*/\1/p' "$map"); do
    cp "$tiles/$image" "$work/$image"
  done
  tmxrasterizer --no-smoothing "$work/$name.tmx" "$out/$name.png"
  echo "$out/$name.png"
done
