#!/usr/bin/python3
"""Record a through-run of a level: an input script that plays it from the start to the castle gate.

    tools/record_run.py --level 1 -o /tmp/level1_run.txt [--build build] [--map FILE.tmx]
    tools/record_run.py --level 3 --kind stars      # writes tests/replays/Level3_stars.txt
    tools/record_run.py --level 3 --kind bonus      # writes tests/replays/Level3_bonus.txt

Kinds (the replays of tests/replays, which ctest plays again as replay_LevelN_KIND):
    clear  (default) the run described below;
    stars  the quickest clear of a few runs of it (each weighing a jump against running on
           differently), kept only when it earns three stars;
    bonus  the run to the pipe of the "enter" marker, a few ways of getting onto it and pressing
           Down tried until one goes in; in the bonus area the same to the "exit" pipe; then on to
           the gate. Where no try gets in, it says so and writes nothing.

The player holds Right and Run from the first frame and only chooses when to jump, as a player
running through the level would. The tool plays headless (the same run every time) and grows the
script one step at a time. From the last kept frame it tries "no jump" and a jump pressed a few
frames later and held for a few frames (a short hop to a full jump), plays each try LOOKAHEAD
frames on with Right held, and keeps the one that gets furthest to the right with every heart
and the power-up still there (a jump only where it gets clearly further than running on). When
no try lives through the look-ahead, it takes a shorter one, and then goes back one step and
takes that step's next best try. Where no single jump gets on it also tries the jump pressed again
and again with Right held (BURSTS: how a runner climbs a bare wall by wall jumps), so a level that is
meant to make the player wait must hold against that too. After --max-runs game runs it gives up.
Once the level is cleared it releases the keys on the frame the level was cleared and writes the
script, with the figures of the run in its header.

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
# Where no single jump gets on: the jump pressed again and again with Right held (how a runner climbs
# a wall by wall jumps): (frames from one press to the next, frames each is held, presses).
BURSTS = [(period, hold, count) for period in (20, 34, 44) for hold in (10, 24) if hold < period
          for count in (3, 5, 8)]
JUMP_GAIN = 1.0                     # cells a jump must gain over running on to be taken
GROUND_GAIN = 0.5                   # cells standing is worth over hanging on a wall or in the air
MIN_GAIN = 1.0                      # cells a try must get on in the look-ahead (else it is stuck)
POWER = {"small": 0, "big": 1, "flower": 2}  # the state line's "power"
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


def level_markers(castlerun, level, map_file):
    """The x of the "enter" and "exit" passage markers of the level, from `castlerun --check-map`."""
    if map_file:
        path = map_file
    else:
        path = os.path.join(ROOT, "assets", "Resources", f"Level{level}.tmx")
    r = subprocess.run([castlerun, "--check-map", path, "--level", str(level)], capture_output=True, text=True)
    facts = json.loads(r.stdout.strip().splitlines()[-1])
    markers = {}
    for p in facts["placements"]:
        if p["template"] == "hidenBlockPre":
            markers.setdefault(p.get("currentType"), p["position"][0])
    return markers, facts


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

    def getting_on(states, candidates):
        return [(s, t) for s, t in zip(states, candidates)
                if unharmed(s, start) and (s["cleared"] or s["player"]["x"] > x + MIN_GAIN)]

    tries = [(events, kept + STEP)]
    tries += [(events + jump(kept + d, h), kept + d + h) for d in DELAYS for h in HOLDS]
    for lookahead in (LOOKAHEAD, LOOKAHEAD // 2):
        good = getting_on(player.play_all([t[0] for t in tries], kept + lookahead), tries)
        if good:
            break
    if not good:
        bursts = []
        for d in (2, 20):
            for period, hold, count in BURSTS:
                e = list(events)
                for k in range(count):
                    e += jump(kept + d + k * period, hold)
                bursts.append((e, kept + d + (count - 1) * period + hold))
        good = getting_on(player.play_all([b[0] for b in bursts], max(b[1] for b in bursts) + LOOKAHEAD // 2), bursts)
    # furthest first; running on (the first try) beats a jump that gains less than JUMP_GAIN, and
    # standing on something beats hanging on a wall as far on
    def score(item):
        s, t = item
        bonus = (JUMP_GAIN if t is tries[0] else 0) + (GROUND_GAIN if s["player"]["grounded"] else 0)
        return (s["cleared"], s["player"]["x"] + bonus)
    return [t for _, t in sorted(good, key=score, reverse=True)]


def record(player, max_frames, events=None, kept=1, goal=None, jump_gain=JUMP_GAIN, budget=None):
    """(events, frame, final state) of a run from `events` (kept to frame `kept`) on until `goal`
    (a test of the state after a step; default: the level is cleared), frame None when it finds no
    way; then the run that got furthest. `budget`: the most game runs it may take."""
    global JUMP_GAIN
    JUMP_GAIN = jump_gain
    if events is None:
        # Right and Run are held from the first frame; jumping means something once the curtains open.
        events = [(1, "Horizontal", 1), (1, "Run", 1)]
        kept = CURTAINS
    if goal is None:
        goal = CLEARED
    start = player.play(events, kept + 1)
    first_run = player.runs
    stack = [ranked_tries(player, events, kept, start)]  # per step: the tries not yet taken
    furthest = (-1, events, kept, start)
    while stack:
        if not stack[-1]:
            stack.pop()  # this step has no way on: go back one and take its next best
            continue
        events, kept = stack[-1].pop(0)
        if goal is not CLEARED and goal(player.play(events, kept)):
            # the first frame it holds: a jump kept to its end may have carried him well past
            lo, hi = max(1, kept - LOOKAHEAD), kept
            while hi - lo > 1:
                mid = (lo + hi) // 2
                if goal(player.play(events, mid)):
                    hi = mid
                else:
                    lo = mid
            # and on to where he stands again: keys let go in the air may drop him into what he jumps over
            for frame in range(hi, hi + LOOKAHEAD, 3):
                state = player.play(events, frame)
                if state["player"]["grounded"] and not state["player"]["IsDead"]:
                    return events, frame, state
            return events, hi, player.play(events, hi)
        state = player.play(events, kept + LOOKAHEAD)
        if state["cleared"] and goal is CLEARED:
            return finish(player, events, kept)
        x = state["player"]["x"]
        print(f"  frame {kept:5}: x {x:6.1f}  (step {len(stack)}, {player.runs} runs)", file=sys.stderr)
        if x > furthest[0]:
            furthest = (x, events, kept, state)
        if kept > max_frames or (budget and player.runs - first_run > budget):
            break
        stack.append(ranked_tries(player, events, kept, start))
    _, events, kept, state = furthest
    return events, None, state


def CLEARED(state):
    return state["cleared"]


SETTLE = 40  # frames to come down and stand before trying a way onto a pipe
NEAR = 8     # cells before a pipe where the run stops to try ways onto it


def into_passage(player, events, kept, inside):
    """From a run stopped near a pipe: let go of the keys, land, then walk or jump a little left or
    right and press Down; the first try after which `inside(state)` holds, as (events, frame), or None."""
    base = [e for e in events if e[0] < kept] + [(kept, "Horizontal", 0), (kept, "Run", 0)]
    if any(e[1] == "Jump" and e[0] < kept for e in events):
        base.append((kept, "Jump", 0))
    tries = []
    for direction in (1, -1):
        for hold in (0,) + HOLDS:
            for walk in range(0, 96, 6):
                t = kept + SETTLE
                e = list(base)
                if walk:
                    e.append((t, "Horizontal", direction))
                if hold:
                    e += jump(t, hold)
                end = t + max(walk, hold) + 1
                if walk:
                    e.append((end, "Horizontal", 0))
                e += [(end + 60, "Down", 1), (end + 100, "Down", 0)]
                tries.append((sorted(e, key=lambda x: x[0]), end + 220))
    states = player.play_all([t[0] for t in tries], max(t[1] for t in tries))
    for (e, frame), state in zip(tries, states):
        if inside(state) and not state["player"]["IsDead"]:
            return e, frame
    return None


def record_bonus(player, castlerun, level, map_file, max_frames, max_runs=None):
    """(events, cleared frame or None, state, what went wrong)."""
    markers, _ = level_markers(castlerun, level, map_file)
    if "ENTER" not in markers or "EXIT" not in markers:
        return None, None, None, "the level has no passage into a bonus area"
    legs = [("the enter pipe", markers["ENTER"], lambda s: s["inBonusArea"]),
            ("the exit pipe", markers["EXIT"], lambda s: s.get("bonusTrips", 0) >= 1 and not s["inBonusArea"])]
    events, kept = [(1, "Horizontal", 1), (1, "Run", 1)], CURTAINS
    for name, x, inside in legs:
        near = lambda s, x=x: s["player"]["x"] >= x - NEAR
        run, frame, state = record(player, max_frames, events, kept, near, budget=max_runs)
        if frame is None:
            return run, None, state, f"no way to {name} (furthest x {state['player']['x']:.1f})"
        got = into_passage(player, run, frame, inside)
        if got is None:
            return run, None, state, f"no try got into {name} at x {x:.0f}"
        events, kept = got
        print(f"  through {name} by frame {kept}", file=sys.stderr)
        events = events + [(kept, "Horizontal", 1), (kept, "Run", 1)]
    events, cleared, state = record(player, max_frames, events, kept, budget=max_runs)
    return events, cleared, state, None if cleared else f"no way on to the gate (furthest x {state['player']['x']:.1f})"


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


STAR_GAINS = (JUMP_GAIN, 0.5, 0.0)  # jump weights tried for the quickest clear
STAR_BUDGET = 4000                   # game runs each of the other tries may take


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--level", type=int, required=True)
    ap.add_argument("--map", help="play this map file as the level")
    ap.add_argument("--kind", choices=("clear", "stars", "bonus"), default="clear")
    ap.add_argument("-o", "--output", help="default: tests/replays/LevelN_KIND.txt")
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--workers", type=int, default=6)
    ap.add_argument("--max-frames", type=int, default=20000)
    ap.add_argument("--max-runs", type=int, default=30000,
                    help="game runs a search may take before it gives up and writes its furthest try")
    args = ap.parse_args()
    explicit_output = bool(args.output)
    if not args.output:
        if args.map:
            sys.exit("record_run: with --map, say where the script goes (-o FILE)")
        args.output = os.path.join(ROOT, "tests", "replays", f"Level{args.level}_{args.kind}.txt")
    castlerun = os.path.join(args.build, "castlerun")
    if not os.path.exists(castlerun):
        sys.exit(f"record_run: {castlerun} is missing (build the game first)")
    player = Player(castlerun, args.level, args.map, args.workers)
    problem = None
    try:
        if args.kind == "bonus":
            events, cleared, state, problem = record_bonus(player, castlerun, args.level, args.map, args.max_frames, args.max_runs)
        elif args.kind == "stars":
            best = None
            for gain in STAR_GAINS:
                got = record(player, args.max_frames, jump_gain=gain, budget=args.max_runs if best is None else STAR_BUDGET)
                if got[1] is not None and (best is None or got[1] < best[1]):
                    best = got
            events, cleared, state = best if best else got
            if best and state["stars"] != 3:
                problem = f"the quickest clear found (frame {cleared}) earns {state['stars']} stars, not 3"
        else:
            events, cleared, state = record(player, args.max_frames, budget=args.max_runs)
    finally:
        player.close()
    where = os.path.basename(args.map) if args.map else f"level {args.level}"
    again = f"--level {args.level}" + (f" --map {args.map}" if args.map else "") + f" --kind {args.kind}"
    if args.output != os.path.join(ROOT, "tests", "replays", f"Level{args.level}_{args.kind}.txt"):
        again += f" -o {args.output}"
    if problem and args.kind != "clear":
        sys.exit(f"record_run: {where}: {problem}; nothing written")
    jumps = sum(1 for e in events if e[1] == "Jump" and e[2] == 1)
    if cleared is None:
        # Never into tests/replays: a replay there that does not clear would fail the tests.
        if not explicit_output:
            args.output = os.path.join(args.build, f"Level{args.level}_{args.kind}_furthest.txt")
        with open(args.output, "w", encoding="utf-8") as f:
            f.write(f"# The furthest try through {where} of tools/record_run.py: it gets no further than\n"
                    f"# x {state['player']['x']:.1f}\n" + format_script(events))
        sys.exit(f"record_run: no way through found; the furthest try (x {state['player']['x']:.1f}) "
                 f"is in {args.output}")
    what = {"clear": "to the castle gate", "stars": "to the castle gate with three stars",
            "bonus": "through its bonus area and on to the castle gate"}[args.kind]
    with open(args.output, "w", encoding="utf-8") as f:
        f.write(f"# A run through {where} {what}, recorded by tools/record_run.py: hold Right\n"
                f"# and Run, jump {jumps} times; the level is cleared at frame {cleared} ({cleared / 60:.1f} s of game\n"
                f"# time), with {state['hearts']} hearts, {state['coins']} coins and {state['stars']} stars.\n"
                f"# When the level or the movement changes, record it again:\n"
                f"#   tools/record_run.py {again}\n"
                "# FRAME NAME VALUE\n" + format_script(events))
    print(f"cleared at frame {cleared}, {jumps} jumps, hearts {state['hearts']}, power {state['power']}, "
          f"stars {state['stars']}: {args.output}")


if __name__ == "__main__":
    main()
