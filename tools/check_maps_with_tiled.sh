#!/bin/sh
# Reads every shipped level map with the real Tiled editor (headless) and checks what it made of it.
#
#   tools/check_maps_with_tiled.sh [MAP.tmx ...]      default: assets/Resources/*.tmx
#
# For each map: Tiled must load it and export it as JSON (exit 0), the JSON must show non-zero sizes,
# tilesets with tiles (the tileset image is taken from assets/Maps/, or $CASTLE_TILESET_DIR), every tile gid inside a tileset and
# the object layers the game needs; and a TMX re-export by Tiled must give back the same bytes (the maps
# are written exactly as Tiled writes them).
# Exit 0 = all good, 1 = a map failed, 77 = Tiled is not installed (the check is skipped).
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
tiles=${CASTLE_TILESET_DIR:-$here/assets/Maps}   # where the tileset images are
if ! command -v tiled >/dev/null 2>&1; then
  echo "SKIP: 'tiled' is not installed (scripts/install-deps installs it); maps not checked with Tiled"
  exit 77
fi
if [ $# -eq 0 ]; then
  set -- "$here"/assets/Resources/*.tmx
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
mkdir -m 0700 "$work/runtime"
export XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=offscreen

failed=0
checked=0
for map in "$@"; do
  if [ ! -f "$map" ]; then
    echo "FAIL: $map: no such map"
    failed=1
    continue
  fi
  name=$(basename "$map" .tmx)
  dir="$work/$name"
  mkdir -p "$dir"
  cp "$map" "$dir/$name.tmx"
  # The maps name their tileset image by its bare file name; the images live in assets/Maps/.
  for image in $(sed -n 's/.*<image source="\([^"]*\)".*/\1/p' "$map"); do
    if [ -f "$tiles/$image" ]; then
      cp "$tiles/$image" "$dir/$image"
    else
      echo "FAIL: $map: tileset image $tiles/$image is missing"
      failed=1
    fi
  done
  if ! tiled --export-map json "$dir/$name.tmx" "$dir/$name.json" >"$dir/log" 2>&1; then
    echo "FAIL: $map: Tiled cannot read it:"
    sed 's/^/  /' "$dir/log"
    failed=1
    continue
  fi
  if ! /usr/bin/python3 - "$map" "$dir/$name.json" <<'EOF'
import base64, gzip, json, struct, sys, zlib
name, path = sys.argv[1], sys.argv[2]
problems = []
try:
    m = json.load(open(path, encoding="utf-8"))
except (OSError, ValueError) as e:
    print(f"FAIL: {name}: Tiled's JSON export is unreadable: {e}")
    sys.exit(1)
for key in ("width", "height", "tilewidth", "tileheight"):
    if not m.get(key):
        problems.append(f"map {key} is zero or missing")
ranges = []
for ts in m.get("tilesets", []):
    if ts.get("tilecount", 0) <= 0:
        problems.append(f"tileset '{ts.get('name')}' has no tiles (image missing or too small?)")
    ranges.append((ts.get("firstgid", 0), ts.get("firstgid", 0) + ts.get("tilecount", 0)))
if not ranges:
    problems.append("no tileset")
names = set()
for layer in m.get("layers", []):
    names.add(layer.get("name"))
    if layer.get("type") == "tilelayer":
        if layer.get("width") != m.get("width") or layer.get("height") != m.get("height"):
            problems.append(f"tile layer '{layer.get('name')}' is not the size of the map")
        data = layer.get("data", [])
        if isinstance(data, str):  # a base64 layer stays base64 in the export
            try:
                raw = base64.b64decode(data)
                if layer.get("compression") == "zlib":
                    raw = zlib.decompress(raw)
                elif layer.get("compression") == "gzip":
                    raw = gzip.decompress(raw)
                elif layer.get("compression"):
                    raise ValueError(f"compression {layer.get('compression')} is not used by the game")
                data = list(struct.unpack("<%dI" % (len(raw) // 4), raw[:len(raw) // 4 * 4]))
            except (ValueError, zlib.error, OSError) as e:
                problems.append(f"tile layer '{layer.get('name')}': undecodable data: {e}")
                data = []
        if len(data) != m.get("width", 0) * m.get("height", 0):
            problems.append(f"tile layer '{layer.get('name')}' has {len(data)} cells")
        for i, gid in enumerate(data):
            g = gid & 0x0FFFFFFF
            if g and not any(lo <= g < hi for lo, hi in ranges):
                problems.append(f"tile layer '{layer.get('name')}' cell {i}: gid {g} is in no tileset")
                break
for needed in ("physics", "trap"):
    if needed not in names:
        problems.append(f"object layer '{needed}' is missing")
if "player" not in names:
    problems.append("no 'player' group (no start position)")
for p in problems:
    print(f"FAIL: {name}: {p}")
sys.exit(1 if problems else 0)
EOF
  then
    failed=1
    continue
  fi
  # Round trip: Tiled writes the map back; it must come out byte for byte the same.
  if ! tiled --export-map tmx "$dir/$name.tmx" "$dir/$name.again.tmx" >"$dir/log" 2>&1; then
    echo "FAIL: $map: Tiled cannot write it back:"
    sed 's/^/  /' "$dir/log"
    failed=1
    continue
  fi
  if ! cmp -s "$dir/$name.tmx" "$dir/$name.again.tmx"; then
    echo "FAIL: $map: Tiled writes it differently:"
    diff "$dir/$name.tmx" "$dir/$name.again.tmx" | head -20 | sed 's/^/  /'
    failed=1
    continue
  fi
  checked=$((checked + 1))
done
if [ "$failed" -ne 0 ]; then
  exit 1
fi
echo "ok: $checked map(s) read by Tiled without problems"
