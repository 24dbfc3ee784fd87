#!/usr/bin/python3
"""Seed inputs for the fuzz targets, made from what the game ships: every level map in every tile
encoding the loader reads, settings databases as the game writes them, the shipped config file and
an input script.

    /usr/bin/python3 fuzz/seeds.py OUT_DIR     # writes OUT_DIR/maps, settings, config, input
"""
import os
import re
import sqlite3
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def maps(out):
    for encoding in ("csv", "base64", "zlib", "gzip"):
        subprocess.run([sys.executable, os.path.join(ROOT, "tools", "mapbuild.py"), "--encoding", encoding,
                        "-o", os.path.join(out, encoding)], check=True, stdout=subprocess.DEVNULL)
    # Tiled's oldest encoding, one <tile> element per cell, made from the CSV maps.
    os.makedirs(os.path.join(out, "xml"), exist_ok=True)
    for name in sorted(os.listdir(os.path.join(out, "csv"))):
        with open(os.path.join(out, "csv", name), encoding="utf-8") as f:
            text = f.read()

        def tiles(m):
            gids = [g.strip() for g in m.group(1).split(",") if g.strip()]
            cells = "".join('   <tile/>\n' if g == "0" else f'   <tile gid="{g}"/>\n' for g in gids)
            return "  <data>\n" + cells + "  </data>"

        text = re.sub(r'  <data encoding="csv">(.*?)</data>', tiles, text, flags=re.S)
        with open(os.path.join(out, "xml", name), "w", encoding="utf-8") as f:
            f.write(text)


def settings(out):
    os.makedirs(out, exist_ok=True)
    for mode in ("wal", "delete"):
        path = os.path.join(out, f"settings-{mode}.db")
        if os.path.exists(path):
            os.remove(path)
        db = sqlite3.connect(path)
        db.execute(f"PRAGMA journal_mode={mode}")
        db.execute("CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID")
        rows = [("CurrentLevel", 3), ("Level", 4), ("Coin", 250), ("Sound", 1), ("agreementdone", 1)]
        rows += [(f"Star{n}", 1 + n % 3) for n in range(1, 4)]
        db.executemany("INSERT INTO settings VALUES (?, ?)", rows)
        db.commit()
        db.close()  # the last close folds the log into the file
    with open(os.path.join(out, "empty.db"), "wb"):
        pass


def config(out):
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(ROOT, "assets", "config", "castlerun.ini"), encoding="utf-8") as f:
        shipped = f.read()
    with open(os.path.join(out, "shipped.ini"), "w", encoding="utf-8") as f:
        f.write(shipped)
    with open(os.path.join(out, "user.ini"), "w", encoding="utf-8") as f:
        f.write("[ads]\nbanner = mine\n\n[privacy]\nopt_out_url = https://example.org/out\n")


def input_script(out):
    os.makedirs(out, exist_ok=True)
    with open(os.path.join(ROOT, "tests", "data", "run_right.txt"), encoding="utf-8") as f:
        script = f.read()
    with open(os.path.join(out, "run_right.txt"), "w", encoding="utf-8") as f:
        f.write(script)
    with open(os.path.join(out, "recording.txt"), "w", encoding="utf-8") as f:
        f.write("# Castle Run input recording: FRAME NAME VALUE\n1 Horizontal 1\n20 Jump 1\n31 Jump 0\n"
                "40 Run 1\n90 Horizontal -0.5\n120 Fire 1\n121 Fire 0\n200 Horizontal 0\n")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    maps(os.path.join(out, "maps"))
    settings(os.path.join(out, "settings"))
    config(os.path.join(out, "config"))
    input_script(os.path.join(out, "input"))


if __name__ == "__main__":
    main()
