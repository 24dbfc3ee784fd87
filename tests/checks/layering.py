#!/usr/bin/python3
"""Fails when an #include goes against the direction of the source folders.

The engine (src/platform) includes nothing of the game. Each game folder includes only
platform/, itself and the folders before it in ORDER. Tests and benchmarks may include anything.

    layering.py SRC_DIR            check the tree; exit 1 with one line per wrong include
    layering.py --self-test        check the checker on a small tree of its own
"""
import os
import re
import sys
import tempfile

# Lowest first: a folder may include only the folders before it (and platform/).
ORDER = ["platform", "common", "ads", "level", "player", "enemies", "blocks", "session", "ui", "content", "app"]

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def problems(src):
    found = []
    for folder, _, files in sorted(os.walk(src)):
        rel_folder = os.path.relpath(folder, src)
        if rel_folder == ".":
            continue
        top = rel_folder.split(os.sep)[0]
        for name in sorted(files):
            if not name.endswith((".h", ".hpp", ".cpp", ".cc", ".inl")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, src)
            if top not in ORDER:
                found.append(f"src/{rel}: folder \"{top}\" is not in the folder order; add it to the README and to {__file__}")
                break
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    target = m.group(1)
                    first = target.split("/")[0]
                    if "/" not in target or first not in ORDER:
                        # a file next to this one, or outside the tree's folders
                        if not os.path.exists(os.path.join(folder, target)):
                            continue
                        first = top
                    if top == "platform" and first != "platform":
                        found.append(f"src/{rel}:{number}: the engine includes game code \"{target}\"")
                    elif ORDER.index(first) > ORDER.index(top):
                        found.append(f"src/{rel}:{number}: {top}/ includes \"{target}\" of the later folder {first}/")
    return found


def self_test():
    cases = [
        ("common/A.h", '#include "platform/core/Log.h"\n', False),
        ("session/B.cpp", '#include "player/C.h"\n#include <vector>\n', False),
        ("level/D.cpp", '#include "session/LevelManager.h"\n', True),
        ("platform/E.cpp", '#include "common/GameManager.h"\n', True),
        ("ui/F.cpp", '  #  include "app/App.h"\n', True),
        ("content/G.cpp", '// #include "app/App.h" is only text here\n', False),
        ("extra/H.cpp", "\n", True),
    ]
    failures = 0
    for path, text, wrong in cases:
        with tempfile.TemporaryDirectory() as src:
            os.makedirs(os.path.join(src, os.path.dirname(path)))
            with open(os.path.join(src, path), "w") as f:
                f.write(text)
            got = problems(src)
            if bool(got) != wrong:
                failures += 1
                print(f"self-test: {path} with {text!r}: expected {'a problem' if wrong else 'none'}, got {got}")
    return 1 if failures else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    found = problems(argv[1])
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) against the folder order: " + " < ".join(ORDER))
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
