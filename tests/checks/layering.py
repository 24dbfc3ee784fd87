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

INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')


def included_folder(src, folder, target, quoted):
    """The top folder of src that an include of target in folder reads, or None outside the tree.

    As the compiler looks: "quoted" beside the including file first, then from src (the include
    path); <angled> from src only. A quoted "../" or "./" counts from the including file."""
    beside = os.path.normpath(os.path.join(folder, target))
    if quoted and (os.path.exists(beside) or target.startswith(("./", "../"))):
        found = beside
    elif target.split("/")[0] in ORDER:
        found = os.path.normpath(os.path.join(src, target))
    else:
        return None  # a library's header, or a file that is not in the tree
    rel = os.path.relpath(found, src)
    if rel == os.pardir or rel.startswith(os.pardir + os.sep) or os.sep not in rel:
        return None
    return rel.split(os.sep)[0]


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
                    quoted = m.group(1) is not None
                    target = m.group(1) if quoted else m.group(2)
                    first = included_folder(src, folder, target, quoted)
                    if first is None:
                        continue
                    if first not in ORDER:
                        found.append(f"src/{rel}:{number}: includes \"{target}\" of {first}/, which is not in the folder order")
                    elif top == "platform" and first != "platform":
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
        ("level/I.cpp", '#include "../session/LevelManager.h"\n', True),
        ("level/J.cpp", '#include "./../session/LevelManager.h"\n', True),
        ("platform/core/K.cpp", '#include "../../common/GameManager.h"\n', True),
        ("platform/core/L.cpp", '#include "../render/Screen.h"\n', False),
        ("session/M.cpp", '#include "../player/CharacterBehavior.h"\n', False),
        ("level/N.cpp", '#include "N.h"\n#include "SDL.h"\n#include <vector>\n', False),
        ("level/O.cpp", '#include <session/LevelManager.h>\n', True),
        ("level/P.cpp", '#include "../tools/Q.h"\n', True),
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
