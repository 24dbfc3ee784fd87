#!/usr/bin/python3
"""A recorded run plays the same in a window as without one.

    window_replay.py CASTLERUN SCRIPT

Plays SCRIPT on Level 1 in a window (Xvfb, SDL's software renderer) and headless, and compares the
last frames: the same picture, pixel for pixel. Skips (exit 77) where Xvfb is missing.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time


def main():
    castlerun, script = sys.argv[1], sys.argv[2]
    if not shutil.which("Xvfb"):
        print("Xvfb is missing: skipped (scripts/install-deps installs xvfb)")
        return 77
    work = tempfile.mkdtemp(prefix="castle_window_replay_")
    display = next(n for n in range(160, 400) if not os.path.exists(f"/tmp/.X11-unix/X{n}")
                   and not os.path.exists(f"/tmp/.X{n}-lock"))
    xvfb = subprocess.Popen(["Xvfb", f":{display}", "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(200):
            if os.path.exists(f"/tmp/.X11-unix/X{display}"):
                break
            time.sleep(0.05)
        env = dict(os.environ, DISPLAY=f":{display}", SDL_RENDER_DRIVER="software", SDL_AUDIODRIVER="dummy")
        env.pop("SDL_VIDEODRIVER", None)
        env.pop("WAYLAND_DISPLAY", None)
        shots = {}
        for mode in ("window", "headless"):
            shot = os.path.join(work, mode + ".png")
            args = [castlerun, "--level", "1", "--input", script, "--frames", "400", "--screenshot", shot,
                    "--data-dir", os.path.join(work, mode)]
            if mode == "headless":
                args.insert(1, "--headless")
            r = subprocess.run(args, env=env, capture_output=True, text=True, timeout=120)
            if r.returncode != 0 or (mode == "window" and "running headless instead" in r.stderr):
                print(f"the {mode} run failed:\n{r.stderr}")
                return 1
            with open(shot, "rb") as f:
                shots[mode] = f.read()
        if shots["window"] != shots["headless"]:
            print("the window run ended on another picture than the headless run")
            return 1
        print("the window and headless runs end on the same picture")
        return 0
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
