#!/usr/bin/python3
"""A recorded replay still does what its name says.

    replay.py CASTLERUN tests/replays/LevelN_KIND.txt

Plays the script headless on level N (`castlerun --headless --level N --input FILE`, a throwaway
data folder) to a little past its last line and reads the final state line:
    clear  the level is cleared at the castle gate;
    stars  the same, with three stars;
    bonus  the player went into the level's bonus area and came back out, then cleared it at the gate.
Exit 0 when it does, 1 with what happened instead, 2 for a file name or a script it cannot read.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

NAME = re.compile(r"^Level([1-9][0-9]*)_(clear|stars|bonus)\.txt$")
AFTER = 90  # frames played past the script's last line: the clear dialog opens 1 s after the gate


def last_frame(path):
    frame = 0
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            if not words[0].isdigit():
                raise ValueError(f"{path}:{number}: a script line starts with its frame number, not '{words[0]}'")
            frame = max(frame, int(words[0]))
    return frame


def problems(kind, state):
    found = []
    if not state.get("cleared"):
        player = state.get("player") or {}
        found.append(f"the level is not cleared (player at x {player.get('x', 0):.1f}, hearts {state.get('hearts')}, "
                     f"timer {state.get('timer', 0):.1f}, dialog {state.get('dialog')})")
    elif not state.get("atGate"):
        found.append("the level is cleared, but not at the castle gate")
    if kind == "stars" and state.get("stars") != 3:
        found.append(f"{state.get('stars')} stars, not 3 (timer {state.get('timer', 0):.1f} s left)")
    if kind == "bonus" and state.get("bonusTrips", 0) < 1:
        found.append("the player never came back out of the bonus area" if state.get("inBonusArea")
                     else "the player never went through the bonus area")
    return found


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    castlerun, script = sys.argv[1], sys.argv[2]
    m = NAME.match(os.path.basename(script))
    if not m:
        print(f"replay: {script}: the name must be LevelN_clear.txt, LevelN_stars.txt or LevelN_bonus.txt")
        return 2
    level, kind = m.group(1), m.group(2)
    try:
        frames = last_frame(script) + AFTER
    except (OSError, UnicodeDecodeError, ValueError) as e:
        print(f"replay: {e}")
        return 2
    data = tempfile.mkdtemp(prefix="castle_replay_")
    try:
        r = subprocess.run([castlerun, "--headless", "--level", level, "--input", script, "--frames", str(frames),
                            "--data-dir", data], capture_output=True, text=True)
    finally:
        shutil.rmtree(data, ignore_errors=True)
    lines = r.stdout.strip().splitlines()
    if r.returncode != 0 or not lines:
        print(f"replay: {script}: castlerun exited {r.returncode}\n{r.stderr}")
        return 1
    state = json.loads(lines[-1])
    found = problems(kind, state)
    for p in found:
        print(f"replay: {script}: {p}")
    if not found:
        print(f"replay: {script}: level {level} {kind} holds ({frames} frames, {state.get('stars')} stars, "
              f"{state.get('bonusTrips', 0)} bonus trips)")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
