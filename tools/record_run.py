#!/usr/bin/python3
"""Record a through-run of a level: an input script that plays it from the start to the castle gate.

    tools/record_run.py --level 9 -o tests/data/level9_run.txt [--build build] [--map FILE.tmx]

The player holds Right and Run from the first frame and only chooses when to jump, as a player
running through the level would. The tool plays headless (the same run every time) and grows the
script one step at a time. From the last kept frame it tries "no jump" and a jump pressed a few
frames later and held for a few frames (a short hop to a full jump), plays each try LOOKAHEAD
frames on with Right held, and keeps the one that gets furthest to the right with every heart
and the power-up still there (a jump only where it gets clearly further than running on). When
no try lives through the look-ahead, it takes a shorter one, and then goes back one step and
takes that step's next best try. Once the level is cleared it releases the keys on the frame the
level was cleared and writes the script, with the figures of the run in its header.

Where it finds no way through, it writes the try that got furthest and says how far that got: a
spot that no jump from a running start gets past, worth a look by the level's designer (play the
written script with `castlerun --input` to see it).
"""
import argparse
import concurrent.futures
import json
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LOOKAHEAD = 100                     # frames each try is played on with Right held
STEP = 30                           # frames a "no jump" step keeps
DELAYS = range(2, 60, 6)            # frames from the kept frame to the jump press
HOLDS = (6, 10, 16, 22, 32)            # frames the jump is held
JUMP_GAIN = 1.0                     # cells a jump must gain over running on to be taken
GROUND_GAIN = 0.5                   # cells standing is worth over hanging on a wall or in the air
MIN_GAIN = 1.0                      # cells a try must get on in the look-ahead (else it is stuck)
POWER = {"small": 0, "big": 1, "fire": 2}
CURTAINS = 120                      # frames of the intro: the character takes no input before


class Player:
    """Plays input scripts headless on one level, several at once."""

    def __init__(self, castlerun, level, map_file, workers):
        self.castlerun, self.level, self.map_file = castlerun, level, map_file
        self.work = tempfile.mkdtemp(prefix="castle_record_")
        self.pool = concurrent.futures.ThreadPoolExecutor(workers)
        self.runs = 0

    def close(self):
        self.pool.shutdown()
        shutil.rmtree(self.work, ignore_errors=True)

    def play(self, events, frames):
        """The final state of the run of `events` stopped after `frames` frames."""
        self.runs += 1
        fd, script = tempfile.mkstemp(dir=self.work, suffix=".txt")
        with os.fdopen(fd, "w") as f:
            f.write(format_script(events))
        data = script[:-4] + ".data"
        args = [self.castlerun, "--headless", "--level", str(self.level), "--input", script,
                "--frames", str(frames), "--data-dir", data]
        if self.map_file:
            args += ["--map", self.map_file]
        r = subprocess.run(args, capture_output=True, text=True)
        os.unlink(script)
        shutil.rmtree(data, ignore_errors=True)
        if r.returncode != 0:
            sys.exit(f"record_run: the game failed (exit {r.returncode}):\n{r.stderr}")
        return json.loads(r.stdout.strip().splitlines()[-1])

    def play_all(self, tries, frames):
        return list(self.pool.map(lambda events: self.play(events, frames), tries))


def format_script(events):
    return "".join(f"{frame} {name} {value}\n" for frame, name, value in events)


def jump(frame, hold):
    return [(frame, "Jump", 1), (frame + hold, "Jump", 0)]


def unharmed(state, start):
    """Alive, with every heart and at least the power it had."""
    return (not state["player"]["IsDead"] and state["hearts"] >= start["hearts"]
            and POWER.get(state["power"], 0) >= POWER.get(start["power"], 0))


def ranked_tries(player, events, kept, start):
    """The tries from frame `kept` that live through the look-ahead and get on, best first:
    (events, frame kept to)."""
    x = player.play(events, kept)["player"]["x"]
    tries = [(events, kept + STEP)]
    tries += [(events + jump(kept + d, h), kept + d + h) for d in DELAYS for h in HOLDS]
    for lookahead in (LOOKAHEAD, LOOKAHEAD // 2):
        states = player.play_all([t[0] for t in tries], kept + lookahead)
        good = [(s, t) for s, t in zip(states, tries)
                if unharmed(s, start) and (s["cleared"] or s["player"]["x"] > x + MIN_GAIN)]
        if good:
            break
    # furthest first; running on (the first try) beats a jump that gains less than JUMP_GAIN, and
    # standing on something beats hanging on a wall as far on
    def score(item):
        s, t = item
        bonus = (JUMP_GAIN if t is tries[0] else 0) + (GROUND_GAIN if s["player"]["grounded"] else 0)
        return (s["cleared"], s["player"]["x"] + bonus)
    return [t for _, t in sorted(good, key=score, reverse=True)]


def record(player, max_frames):
    """(events, cleared frame or None, final state); without a way through, the run that got
    furthest."""
    events = [(1, "Horizontal", 1), (1, "Run", 1)]
    start = player.play(events, 2)
    # Right and Run are held from the first frame; jumping means something once the curtains open.
    stack = [ranked_tries(player, events, CURTAINS, start)]  # per step: the tries not yet taken
    furthest = (-1, events, CURTAINS, start)
    while stack:
        if not stack[-1]:
            stack.pop()  # this step has no way on: go back one and take its next best
            continue
        events, kept = stack[-1].pop(0)
        state = player.play(events, kept + LOOKAHEAD)
        if state["cleared"]:
            return finish(player, events, kept)
        x = state["player"]["x"]
        print(f"  frame {kept:5}: x {x:6.1f}  (step {len(stack)}, {player.runs} runs)", file=sys.stderr)
        if x > furthest[0]:
            furthest = (x, events, kept, state)
        if kept > max_frames:
            break
        stack.append(ranked_tries(player, events, kept, start))
    _, events, kept, state = furthest
    return events, None, state


def finish(player, events, kept):
    """Cut the script at the frame the level is cleared: the keys are let go there."""
    lo, hi = kept, kept + LOOKAHEAD  # not cleared after lo frames, cleared after hi
    while hi - lo > 1:
        mid = (lo + hi) // 2
        if player.play(events, mid)["cleared"]:
            hi = mid
        else:
            lo = mid
    events = [e for e in events if e[0] < hi] + [(hi, "Horizontal", 0), (hi, "Run", 0)]
    if events[-3][1] == "Jump" and events[-3][2] == 1:
        events.insert(-2, (hi, "Jump", 0))
    return events, hi, player.play(events, hi)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--level", type=int, required=True)
    ap.add_argument("--map", help="play this map file as the level")
    ap.add_argument("-o", "--output", required=True)
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--workers", type=int, default=6)
    ap.add_argument("--max-frames", type=int, default=20000)
    args = ap.parse_args()
    castlerun = os.path.join(args.build, "castlerun")
    if not os.path.exists(castlerun):
        sys.exit(f"record_run: {castlerun} is missing (build the game first)")
    player = Player(castlerun, args.level, args.map, args.workers)
    try:
        events, cleared, state = record(player, args.max_frames)
    finally:
        player.close()
    jumps = sum(1 for e in events if e[1] == "Jump" and e[2] == 1)
    where = os.path.basename(args.map) if args.map else f"level {args.level}"
    again = f"--level {args.level}" + (f" --map {args.map}" if args.map else "") + f" -o {args.output}"
    if cleared is None:
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(f"# The furthest try through {where} of tools/record_run.py: it gets no further than\n"
                    f"# x {state['player']['x']:.1f}\n" + format_script(events))
        sys.exit(f"record_run: no way through found; the furthest try (x {state['player']['x']:.1f}) "
                 f"is in {args.output}")
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(f"# A run through {where} to the castle gate, recorded by tools/record_run.py: hold Right\n"
                f"# and Run, jump {jumps} times; the level is cleared at frame {cleared}, with "
                f"{state['hearts']} hearts and {state['coins']} coins.\n"
                f"# When the level or the movement changes, record it again:\n"
                f"#   tools/record_run.py {again}\n"
                "# FRAME NAME VALUE\n" + format_script(events))
    print(f"cleared at frame {cleared}, {jumps} jumps, hearts {state['hearts']}, power {state['power']}: "
          f"{args.output}")


if __name__ == "__main__":
    main()
