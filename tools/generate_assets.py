#!/usr/bin/python3
"""Builds every generated asset of Castle Run.

    /usr/bin/python3 tools/generate_assets.py            write into assets/
    /usr/bin/python3 tools/generate_assets.py --check    regenerate in memory and compare with assets/
    /usr/bin/python3 tools/generate_assets.py --only ui  run one generator (names: see GENERATORS)

Only the standard library is used and nothing depends on time or randomness without a fixed seed,
so the same sources always give byte-identical files.
"""
import argparse
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True

from art import player, enemies, objects, fx, tiles, backgrounds, ui, icon  # noqa: E402
import sound  # noqa: E402
import font  # noqa: E402

GENERATORS = [
    ('player', player.generate),
    ('enemies', enemies.generate),
    ('objects', objects.generate),
    ('fx', fx.generate),
    ('tiles', tiles.generate),
    ('backgrounds', backgrounds.generate),
    ('ui', ui.generate),
    ('icon', icon.generate),
    ('font', font.generate),
    ('sound', sound.generate),
]

# Folders whose every file comes from this script (anything else found there is reported by --check).
OWNED_DIRS = ['sprites', 'backgrounds', 'ui', 'audio', 'fonts', 'web']


def build(only=None, verbose=False):
    files = {}
    for name, fn in GENERATORS:
        if only and name not in only:
            continue
        t = time.time()
        out = fn()
        for rel, data in out.items():
            assert rel not in files, rel
            files[rel] = data
        if verbose:
            print('%-12s %3d files %6.2fs' % (name, len(out), time.time() - t))
    return files


def write(files, dest):
    for rel, data in sorted(files.items()):
        path = os.path.join(dest, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, 'wb') as f:
            f.write(data)


def check(files, everything=True):
    """Problems between the freshly built files and assets/; files nobody produced count only when
    `everything` was built."""
    assets = os.path.join(ROOT, 'assets')
    problems = []
    for rel, data in sorted(files.items()):
        theirs = os.path.join(assets, rel)
        if not os.path.exists(theirs):
            problems.append('missing in assets/: ' + rel)
            continue
        with open(theirs, 'rb') as f:
            if f.read() != data:
                problems.append('differs: ' + rel)
    if everything:
        for d in OWNED_DIRS:
            for dirpath, _, names in os.walk(os.path.join(assets, d)):
                for n in names:
                    rel = os.path.relpath(os.path.join(dirpath, n), assets)
                    if rel not in files:
                        problems.append('not produced by the generators: ' + rel)
    return problems


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--check', action='store_true', help='compare a fresh build with assets/ instead of writing')
    ap.add_argument('--only', action='append', help='run only this generator (repeatable)')
    ap.add_argument('-v', '--verbose', action='store_true')
    args = ap.parse_args()
    if args.only:
        known = [n for n, _ in GENERATORS]
        for n in args.only:
            if n not in known:
                ap.error('unknown generator %r (known: %s)' % (n, ', '.join(known)))
    files = build(args.only, args.verbose)
    if args.check:
        problems = check(files, everything=not args.only)
        if problems:
            print('generated assets are out of date (run tools/generate_assets.py):')
            for p in problems:
                print('  ' + p)
            return 1
        print('assets reproducible: %d files match' % len(files))
        return 0
    write(files, os.path.join(ROOT, 'assets'))
    if args.verbose:
        print('wrote %d files under assets/' % len(files))
    return 0


if __name__ == '__main__':
    sys.exit(main())
