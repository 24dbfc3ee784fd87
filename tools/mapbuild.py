#!/usr/bin/python3
"""Castle Run map builder: turns a text drawing of a level into a Tiled TMX map.

    /usr/bin/python3 tools/mapbuild.py                 build every tools/maps/*.txt into assets/Resources/
    /usr/bin/python3 tools/mapbuild.py tools/maps/Level1.txt -o /tmp/out
    /usr/bin/python3 tools/mapbuild.py --encoding zlib  write tile data as base64+zlib (csv, base64, zlib, gzip)
    /usr/bin/python3 tools/mapbuild.py --check         rebuild in memory, compare with assets/Resources/
    /usr/bin/python3 tools/mapbuild.py --lint          walk every level with a simple jump model: is it finishable?

The drawing format is described in tools/README-maps.md. Standard library only; the output depends
only on the drawing, so building twice gives the same bytes.
"""

import argparse
import base64
import os
import struct
import sys
import zlib

CELL = 32
TILESET_COLUMNS = 8
TILESET_TILECOUNT = 64

# Object groups the game reads, in the order they are written into a map. "hidden_bonus_level" must come
# before "enemies": a sea level sizes its water body from the bonus markers read before the first sea fish.
GROUPS = [
    "player", "checkpoint", "finish", "coins", "stand_destroy_blocks", "trampoline", "enemies_obstacles",
    "platform_vertical", "platform_vertical_multiple", "platform_motor", "platform_motor_big",
    "platform_horizontal", "platform_gravity", "platform_zigzag", "destroyable_blocks", "bonus_blocks",
    "hidden_bonus_level", "enemies", "boss_gate", "boss_door",
]
# The map property "timeLimit" (seconds): what the game takes when a drawing gives no "time:", and the
# largest it accepts.
DEFAULT_TIME, MAX_TIME = 300, 999
# Groups whose templates carry a solid box of their own (the lint walks on them).
SOLID_GROUPS = {"destroyable_blocks", "bonus_blocks", "stand_destroy_blocks"}

# Tile indices inside a tileset (see the asset layout notes).
T_GROUND_TL, T_GROUND_T, T_GROUND_TR, T_GROUND_TOP_SINGLE = 0, 1, 2, 3
T_ONEWAY_L, T_ONEWAY_M, T_ONEWAY_R, T_ONEWAY_SINGLE = 4, 5, 6, 7
T_GROUND_L, T_GROUND_FILL, T_GROUND_R, T_GROUND_COLUMN = 8, 9, 10, 11
T_GROUND_BL, T_GROUND_B, T_GROUND_BR, T_GROUND_BLOCK = 12, 13, 14, 15
T_PIPE_TL, T_PIPE_TR, T_PIPE_BL, T_PIPE_BR = 18, 19, 26, 27
T_LAVA_TOP, T_LAVA_BODY = 21, 22

ENCODINGS = ("csv", "base64", "zlib", "gzip")


class MapError(Exception):
    pass


# ----------------------------------------------------------------------------------------------- parsing

class Action:
    """One thing a legend character does to its cell."""

    def __init__(self, kind, tile=None, collide=None, group=None, props=None):
        self.kind = kind          # "ground" "oneway" "pipe" "lava" "tile" "decor" "object"
        self.tile = tile          # tile index for "tile" / "decor"
        self.collide = collide    # None, "solid", "oneway", "trap"
        self.group = group        # catalogue group for "object"
        self.props = props or []  # [(name, value)] for "object"


def parse_action(text, where):
    words = text.split()
    if not words:
        raise MapError(f"{where}: empty action")
    head = words[0]
    if head in ("ground", "oneway", "pipe", "lava"):
        if len(words) != 1:
            raise MapError(f"{where}: '{head}' takes no arguments")
        return Action(head, collide={"ground": "solid", "pipe": "solid", "oneway": "oneway", "lava": "trap"}[head])
    if head in ("tile", "decor"):
        if len(words) < 2 or not words[1].isdigit() or int(words[1]) >= TILESET_TILECOUNT:
            raise MapError(f"{where}: '{head}' needs a tile index 0..{TILESET_TILECOUNT - 1}")
        collide = None
        if head == "tile" and len(words) == 3:
            if words[2] not in ("solid", "oneway", "trap"):
                raise MapError(f"{where}: collision must be solid, oneway or trap, not '{words[2]}'")
            collide = words[2]
        elif len(words) != 2:
            raise MapError(f"{where}: too many words in '{text}'")
        return Action(head, tile=int(words[1]), collide=collide)
    if head in GROUPS:
        props = []
        for w in words[1:]:
            name, eq, value = w.partition("=")
            if not eq or not name or not value:
                raise MapError(f"{where}: property '{w}' must be written name=value")
            props.append((name, value))
        return Action("object", group=head, props=props)
    raise MapError(f"{where}: unknown action '{head}'")


class Drawing:
    def __init__(self, path):
        self.path = path
        self.header = {}
        self.header_lines = {}  # key -> line number, for messages
        self.legend = {".": [], " ": []}
        self.rows = []
        self._read()

    def _read(self):
        try:
            with open(self.path, encoding="utf-8") as f:
                lines = f.read().split("\n")
        except (OSError, UnicodeDecodeError) as e:
            raise MapError(f"{self.path}: cannot read: {e}")
        section = None
        for number, raw in enumerate(lines, 1):
            where = f"{self.path}:{number}"
            line = raw.rstrip("\r")
            if section != "grid":
                stripped = line.strip()
                if not stripped or stripped.startswith(";"):
                    continue
                if stripped in ("[map]", "[legend]", "[grid]"):
                    section = stripped[1:-1]
                    continue
            if section == "map":
                key, colon, value = line.partition(":")
                if not colon:
                    raise MapError(f"{where}: expected 'key: value'")
                self.header[key.strip()] = value.split(";")[0].strip()
                self.header_lines[key.strip()] = number
            elif section == "legend":
                key = line[0]
                rest = line[1:].strip()
                if key in " .;" or not rest.startswith("="):
                    raise MapError(f"{where}: expected 'C = action [+ action ...]' with C a single character")
                body = rest[1:].split(";")[0]
                self.legend[key] = [parse_action(part.strip(), where) for part in body.split("+")]
            elif section == "grid":
                self.rows.append(line.rstrip())
            else:
                raise MapError(f"{where}: text before the [map] section")
        while self.rows and not self.rows[-1]:
            self.rows.pop()
        if not self.rows:
            raise MapError(f"{self.path}: the [grid] section is empty")
        for key in ("name", "tileset"):
            if not self.header.get(key):
                raise MapError(f"{self.path}: the [map] section needs '{key}:'")
        if not self.header["tileset"].isdigit():
            raise MapError(f"{self.path}: 'tileset:' must be a number, e.g. 1 for Tileset_1.png")
        self.time = None
        if "time" in self.header:
            t = self.header["time"]
            if not t.isdigit() or not 1 <= int(t) <= MAX_TIME:
                raise MapError(f"{self.path}:{self.header_lines['time']}: 'time:' must be whole seconds from 1 to {MAX_TIME}, not '{t}'")
            self.time = int(t)
        self.width = max(len(r) for r in self.rows)
        self.height = len(self.rows)
        self.rows = [r.ljust(self.width, ".") for r in self.rows]
        for y, row in enumerate(self.rows):
            for x, ch in enumerate(row):
                if ch not in self.legend:
                    raise MapError(f"{self.path}: grid row {y}, column {x}: character '{ch}' is not in the legend")

    def actions(self, x, y):
        if 0 <= x < self.width and 0 <= y < self.height:
            return self.legend[self.rows[y][x]]
        return []


# ----------------------------------------------------------------------------------------------- building

class Level:
    """Tile layers, collision cells and object placements worked out from a drawing."""

    def __init__(self, drawing):
        d = self.d = drawing
        w, h = d.width, d.height
        self.width, self.height = w, h
        self.main = [[0] * w for _ in range(h)]       # gids (0 = empty)
        self.back = [[0] * w for _ in range(h)]
        self.collide = [[None] * w for _ in range(h)]  # None / "solid" / "oneway" / "trap"
        self.objects = {g: [] for g in GROUPS}         # group -> [(x, y, props)]

        def kind_at(x, y, kind):
            return any(a.kind == kind for a in d.actions(x, y))

        def ground_at(x, y):
            # Beyond the left, right and bottom edges the ground goes on; above the top there is sky.
            if y < 0:
                return False
            if x < 0 or x >= w or y >= h:
                return kind_at(min(max(x, 0), w - 1), min(y, h - 1), "ground")
            return kind_at(x, y, "ground")

        for y in range(h):
            for x in range(w):
                for a in d.actions(x, y):
                    tile = None
                    if a.kind == "ground":
                        tile = self._ground_tile(ground_at, x, y)
                    elif a.kind == "oneway":
                        left, right = kind_at(x - 1, y, "oneway"), kind_at(x + 1, y, "oneway")
                        tile = {(False, False): T_ONEWAY_SINGLE, (False, True): T_ONEWAY_L,
                                (True, True): T_ONEWAY_M, (True, False): T_ONEWAY_R}[(left, right)]
                    elif a.kind == "pipe":
                        run = 0
                        while kind_at(x - run - 1, y, "pipe"):
                            run += 1
                        top = not kind_at(x, y - 1, "pipe")
                        tile = [[T_PIPE_BL, T_PIPE_BR], [T_PIPE_TL, T_PIPE_TR]][top][run % 2]
                    elif a.kind == "lava":
                        tile = T_LAVA_BODY if kind_at(x, y - 1, "lava") else T_LAVA_TOP
                    elif a.kind == "tile":
                        tile = a.tile
                    elif a.kind == "decor":
                        self.back[y][x] = a.tile + 1
                    elif a.kind == "object":
                        self.objects[a.group].append((x * CELL, y * CELL, a.props))
                    if tile is not None:
                        self.main[y][x] = tile + 1
                    if a.collide:
                        self.collide[y][x] = a.collide

    @staticmethod
    def _ground_tile(ground_at, x, y):
        up, down = ground_at(x, y - 1), ground_at(x, y + 1)
        left, right = ground_at(x - 1, y), ground_at(x + 1, y)
        if not up:
            if not left and not right:
                return T_GROUND_TOP_SINGLE if down else T_GROUND_BLOCK
            return T_GROUND_TL if not left else T_GROUND_TR if not right else T_GROUND_T
        if not left and not right:
            return T_GROUND_COLUMN
        if down:
            return T_GROUND_L if not left else T_GROUND_R if not right else T_GROUND_FILL
        return T_GROUND_BL if not left else T_GROUND_BR if not right else T_GROUND_B


def merge_rects(collide, width, height, kind):
    """Horizontal runs of `kind` cells, then stacked runs of the same span merged: [(x, y, w, h)] in cells."""
    open_runs = {}
    out = []
    for y in range(height + 1):
        runs = []
        if y < height:
            x = 0
            while x < width:
                if collide[y][x] == kind:
                    x0 = x
                    while x < width and collide[y][x] == kind:
                        x += 1
                    runs.append((x0, x))
                else:
                    x += 1
        for span in sorted(open_runs):
            if span not in runs:
                top = open_runs.pop(span)
                out.append((span[0], top, span[1] - span[0], y - top))
        for span in runs:
            open_runs.setdefault(span, y)
    return sorted(out, key=lambda r: (r[1], r[0]))


# ----------------------------------------------------------------------------------------------- writing

def xml_attr(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;"))


def tile_data(grid, encoding):
    if encoding == "csv":
        rows = [",".join(str(g) for g in row) for row in grid]
        return '  <data encoding="csv">\n' + ",\n".join(rows) + "\n</data>\n"
    raw = b"".join(struct.pack("<%dI" % len(row), *row) for row in grid)
    compression = ""
    # Default zlib level and a gzip header without time stamp and with OS = Unix: the bytes Tiled writes.
    if encoding == "zlib":
        raw, compression = zlib.compress(raw), ' compression="zlib"'
    elif encoding == "gzip":
        packer = zlib.compressobj(zlib.Z_DEFAULT_COMPRESSION, zlib.DEFLATED, -15)
        deflated = packer.compress(raw) + packer.flush()
        raw = (b"\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03" + deflated +
               struct.pack("<II", zlib.crc32(raw) & 0xFFFFFFFF, len(raw) & 0xFFFFFFFF))
        compression = ' compression="gzip"'
    text = base64.b64encode(raw).decode("ascii")
    return f'  <data encoding="base64"{compression}>\n   {text}\n  </data>\n'


def build_tmx(drawing, encoding="csv"):
    lv = Level(drawing)
    w, h = lv.width, lv.height
    out = []
    layers = []  # (kind, name, payload)
    layers.append(("tiles", "background", lv.back))
    layers.append(("tiles", "main", lv.main))
    # A ceiling two cells thick above the top row: the view never scrolls up, so nothing may
    # leave the level that way (wall jumps up a closing wall would).
    ceiling = [(0, -2, w, 2)]
    oneway = merge_rects(lv.collide, w, h, "oneway")
    # One-way ledges only in "oneway": a copy in "physics" would be solid ground under them, and
    # Down + Jump could never drop through.
    layers.append(("rects", "physics", ceiling + merge_rects(lv.collide, w, h, "solid")))
    layers.append(("rects", "trap", merge_rects(lv.collide, w, h, "trap")))
    layers.append(("rects", "oneway", oneway))
    for g in GROUPS:
        if lv.objects[g]:
            layers.append(("objects", g, lv.objects[g]))

    body = []
    object_id = 1
    for layer_id, (kind, name, payload) in enumerate(layers, 1):
        if kind == "tiles":
            body.append(f' <layer id="{layer_id}" name="{name}" width="{w}" height="{h}">\n')
            body.append(tile_data(payload, encoding))
            body.append(" </layer>\n")
            continue
        if not payload:
            body.append(f' <objectgroup id="{layer_id}" name="{name}"/>\n')
            continue
        body.append(f' <objectgroup id="{layer_id}" name="{name}">\n')
        if kind == "rects":
            for (x, y, rw, rh) in payload:
                body.append(f'  <object id="{object_id}" x="{x * CELL}" y="{y * CELL}" '
                            f'width="{rw * CELL}" height="{rh * CELL}"/>\n')
                object_id += 1
        else:
            for (x, y, props) in payload:
                head = f'  <object id="{object_id}" x="{x}" y="{y}" width="{CELL}" height="{CELL}"'
                object_id += 1
                if not props:
                    body.append(head + "/>\n")
                    continue
                body.append(head + ">\n   <properties>\n")
                for name_, value in props:
                    body.append(f'    <property name="{xml_attr(name_)}" value="{xml_attr(value)}"/>\n')
                body.append("   </properties>\n  </object>\n")
        body.append(" </objectgroup>\n")

    number = drawing.header["tileset"]
    out.append('<?xml version="1.0" encoding="UTF-8"?>\n')
    out.append(f'<map version="1.8" tiledversion="1.8.2" orientation="orthogonal" renderorder="right-down" '
               f'width="{w}" height="{h}" tilewidth="{CELL}" tileheight="{CELL}" infinite="0" '
               f'nextlayerid="{len(layers) + 1}" nextobjectid="{object_id}">\n')
    if drawing.time is not None:
        out.append(' <properties>\n')
        out.append(f'  <property name="timeLimit" type="int" value="{drawing.time}"/>\n')
        out.append(' </properties>\n')
    out.append(f' <tileset firstgid="1" name="{xml_attr(drawing.header["name"])}" tilewidth="{CELL}" '
               f'tileheight="{CELL}" tilecount="{TILESET_TILECOUNT}" columns="{TILESET_COLUMNS}">\n')
    out.append(f'  <image source="Tileset_{number}.png" width="{CELL * TILESET_COLUMNS}" '
               f'height="{CELL * TILESET_TILECOUNT // TILESET_COLUMNS}"/>\n')
    out.append(" </tileset>\n")
    out.extend(body)
    out.append("</map>\n")
    return "".join(out).encode("utf-8")


# ----------------------------------------------------------------------------------------------- lint

# The lint's jump: straight up by JUMP_UP cells (TRAMPOLINE_UP from a trampoline), at most JUMP_FAR
# cells sideways at that height, then straight down. Narrower than the player's own jump (feet about
# 4 cells up; on level ground about 7.5 cells across walking and 15 running), so that a level it
# passes needs no tight jumps.
JUMP_UP, JUMP_FAR, TRAMPOLINE_UP = 4, 5, 9

# How each platform kind travels, as its template in the game moves it: the points of its path in cells
# from where it is drawn (x to the right, y up), and the columns its top covers about its own column.
PLATFORM_PATHS = {
    "platform_vertical": ([(0, 0), (0, 4)], (-1, 0, 1)),
    "platform_vertical_multiple": ([(0, 0), (0, 4)], (-1, 0, 1)),
    "platform_motor": ([(0, 0), (0, 4)], (-1, 0, 1)),
    "platform_motor_big": ([(0, 0), (0, 4)], (-1, 0, 1)),
    "platform_horizontal": ([(0, 0), (4, 0)], (-1, 0, 1)),
    "platform_zigzag": ([(0, 0), (2, 2), (4, 0), (6, 2)], (0, 1)),
    "platform_gravity": ([(0, 0)], (-1, 0, 1)),  # it falls once stood on: a place to stand, not a ride
}


def platform_rides(lv, free):
    """The places a moving platform carries the player to: {cell: cells of the same ride}. A cell is
    where the player stands on the platform's top at a point of its path or between two (the platform's
    top is the top edge of the cell it is drawn in, so he stands in the row above). Waiting on a ride
    takes him to every other cell of it, and a jump or a fall onto any of them lands (he can wait for
    the platform to come); the walk jumps on from each as from the ground."""
    rides = {}
    for group, (path, columns) in PLATFORM_PATHS.items():
        for (px, py, _) in lv.objects[group]:
            cx, cy = px // CELL, py // CELL - 1
            swept = []
            for (ax, ay), (bx, by) in zip(path, path[1:] + path[-1:]):
                steps = max(abs(bx - ax), abs(by - ay), 1)
                for i in range(steps + 1):
                    ox = ax + round((bx - ax) * i / steps)
                    oy = ay + round((by - ay) * i / steps)
                    for dc in columns:
                        cell = (cx + ox + dc, cy - oy)
                        if free(*cell) and cell not in swept:
                            swept.append(cell)
            for cell in swept:
                rides.setdefault(cell, []).extend(c for c in swept if c != cell)
    return rides


def under_the_hud(lv):
    """Things the player must see or reach in the rows the HUD and the ad banner cover. The view
    shows the map's 18 rows over the screen's height; at 1280x720 (and on a wide phone, 915x412,
    where the HUD scales with the height) the banner takes the top 60 of 720 units (rows 0 and 1)
    and the HUD row, pause button included, reaches from 60 to 140 (rows 1 to 3)."""
    covered = 4  # rows 0 to 3
    kinds = {"coins": "a coin", "bonus_blocks": "a bonus block", "destroyable_blocks": "a block",
             "stand_destroy_blocks": "a block", "hidden_bonus_level": "a passage"}
    problems = []
    for group, what in kinds.items():
        for (px, py, props) in lv.objects[group]:
            if group == "hidden_bonus_level" and not any(v in ("enter", "exit") for _, v in props):
                continue  # the bonus room's arrival and the way back are no places to reach
            x, y = px // CELL, py // CELL
            if y < covered:
                problems.append(f"{what} at column {x}, row {y} is under the HUD and the ad banner "
                                f"(rows 0 to {covered - 1}): move it down")
    return problems


def lint(drawing):
    """Walks the level from the player start with a coarse jump model (up to 4 cells, then 5 across) and
    returns a list of problems: no start, no finish, or a finish that cannot be reached; and what lies
    under the HUD."""
    lv = Level(drawing)
    w, h = lv.width, lv.height
    problems = under_the_hud(lv)
    solid = [[lv.collide[y][x] in ("solid", "oneway") for x in range(w)] for y in range(h)]
    trap = [[lv.collide[y][x] == "trap" for x in range(w)] for y in range(h)]
    for g in SOLID_GROUPS:
        for (px, py, _) in lv.objects[g]:
            solid[py // CELL][px // CELL] = True

    def cells(group, value=None):
        return [(px // CELL, py // CELL) for (px, py, props) in lv.objects[group]
                if value is None or any(v == value for _, v in props)]

    def free(x, y):
        return 0 <= x < w and (y < 0 or (y < h and not solid[y][x] and not trap[y][x]))

    rides = platform_rides(lv, free)

    def stand(x, y):
        return 0 <= x < w and 0 <= y < h - 1 and free(x, y) and (solid[y + 1][x] or (x, y) in rides)

    def land(x, y):
        """Where a body dropped into cell (x, y) comes to rest, or None (a pit or a trap)."""
        while 0 <= y < h:
            if not free(x, y):
                return None
            if stand(x, y):
                return (x, y)
            y += 1
        return None

    starts = cells("player")
    finish = set(cells("finish"))
    if not starts:
        return ["no player start"]
    if not finish:
        return ["no finish"]
    springs = set(cells("trampoline"))
    teleports = {}
    for e in cells("hidden_bonus_level", "enter"):
        teleports.setdefault(e, []).extend(cells("hidden_bonus_level", "fall"))
    for e in cells("hidden_bonus_level", "exit"):
        teleports.setdefault(e, []).extend((x, y - 5) for (x, y) in cells("hidden_bonus_level", "spawn"))

    start = land(*starts[-1])
    if start is None:
        return ["the player start is not above solid ground"]
    seen = {start}
    todo = [start]
    while todo:
        x, y = todo.pop()
        nxt = []
        up = JUMP_UP
        for dx in (-1, 0, 1):
            if (x + dx, y) in springs or (x + dx, y + 1) in springs:
                up = TRAMPOLINE_UP
        # rise straight up, then drift sideways at each height and fall
        for rise in range(0, up + 1):
            if not free(x, y - rise):
                break
            for direction in (-1, 1):
                for dx in range(1, JUMP_FAR + 1):
                    cx = x + direction * dx
                    if not free(cx, y - rise):
                        break
                    spot = land(cx, y - rise)
                    if spot:
                        nxt.append(spot)
        for (cx, cy), targets in teleports.items():
            if abs(cx - x) <= 1 and abs(cy - y) <= 1:
                for t in targets:
                    spot = land(*t)
                    if spot:
                        nxt.append(spot)
        nxt.extend(rides.get((x, y), []))
        for spot in nxt:
            if spot not in seen:
                seen.add(spot)
                todo.append(spot)
    reached = any(abs(fx - sx) <= 1 and abs(fy - sy) <= 2 for (fx, fy) in finish for (sx, sy) in seen)
    if not reached:
        fx = min(x for (x, _) in finish)
        far = max((s for s in seen if s[0] < fx), default=start)
        problems.append(f"the finish cannot be reached (furthest standing cell before it: column {far[0]}, "
                        f"row {far[1]})")
    return problems


# ----------------------------------------------------------------------------------------------- main

def default_sources(root):
    folder = os.path.join(root, "tools", "maps")
    return sorted(os.path.join(folder, f) for f in os.listdir(folder) if f.endswith(".txt"))


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description="Build Tiled TMX level maps from text drawings.")
    ap.add_argument("drawings", nargs="*", help="drawings to build (default: tools/maps/*.txt)")
    ap.add_argument("-o", "--out", default=os.path.join(root, "assets", "Resources"), help="output folder")
    ap.add_argument("--encoding", choices=ENCODINGS, default="csv", help="tile layer data encoding")
    ap.add_argument("--check", action="store_true", help="compare a fresh build with the output folder")
    ap.add_argument("--lint", action="store_true", help="check that every level can be finished")
    args = ap.parse_args(argv)
    sources = args.drawings or default_sources(root)
    failed = False
    try:
        drawings = [Drawing(p) for p in sources]
    except MapError as e:
        print(f"mapbuild: {e}", file=sys.stderr)
        return 1
    for d in drawings:
        if args.lint:
            for p in lint(d):
                print(f"mapbuild: {d.path}: {p}", file=sys.stderr)
                failed = True
            continue
        data = build_tmx(d, args.encoding)
        target = os.path.join(args.out, os.path.splitext(os.path.basename(d.path))[0] + ".tmx")
        if args.check:
            try:
                with open(target, "rb") as f:
                    shipped = f.read()
            except OSError:
                print(f"mapbuild: {target} is missing (build it from {d.path})", file=sys.stderr)
                failed = True
                continue
            if shipped != data:
                print(f"mapbuild: {target} differs from a fresh build of {d.path}; "
                      f"run /usr/bin/python3 tools/mapbuild.py", file=sys.stderr)
                failed = True
            continue
        os.makedirs(args.out, exist_ok=True)
        with open(target, "wb") as f:
            f.write(data)
        print(f"wrote {target}")
    if args.check and not failed:
        print(f"mapbuild: {len(drawings)} map(s) match their drawings")
    if args.lint and not failed:
        print(f"mapbuild: {len(drawings)} level(s) can be finished")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
