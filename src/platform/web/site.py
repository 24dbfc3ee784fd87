#!/usr/bin/python3
"""Turns the compiler's page into the site a static host serves, and a phone installs:

    site.py PAGE_DIR SITE_DIR ICON_DIR WEB_DIR

PAGE_DIR holds what the compiler wrote (index.html, index.js, index.wasm, index.data). SITE_DIR
gets:
    index.html                  the page, naming this build's version and the sizes of its files
    game-VERSION/index.js ...   the build's files, VERSION being a hash of their contents: a new
                                build never has the address of an old one's file
    sw.js                       the service worker: keeps this version's files for offline play
    manifest.webmanifest, icons/, favicon.ico
and next to every text or code file its gzip form (NAME.gz), for hosts that serve those as they are
with "Content-Encoding: gzip". Older game-* folders are removed. Only the standard library is used;
the same inputs give the same bytes.
"""
import gzip
import hashlib
import json
import os
import shutil
import sys

GAME_FILES = ['index.js', 'index.wasm', 'index.data']
COMPRESSED = ('.html', '.js', '.wasm', '.data', '.webmanifest', '.ico')


def read(path):
    with open(path, 'rb') as f:
        return f.read()


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + '.tmp'
    with open(tmp, 'wb') as f:
        f.write(data)
    os.replace(tmp, path)
    if path.endswith(COMPRESSED):
        gz = path + '.gz'
        with open(gz + '.tmp', 'wb') as f:
            f.write(gzip.compress(data, compresslevel=9, mtime=0))
        os.replace(gz + '.tmp', gz)
    elif os.path.exists(path + '.gz'):
        os.remove(path + '.gz')


def main():
    page, site, icons, web = sys.argv[1:5]
    game = {name: read(os.path.join(page, name)) for name in GAME_FILES}
    html = read(os.path.join(page, 'index.html')).decode('utf-8')
    version = hashlib.sha256(b''.join(hashlib.sha256(game[n]).digest() for n in GAME_FILES) +
                             html.encode('utf-8')).hexdigest()[:16]
    folder = 'game-' + version

    # The compiler's own script tag goes: the page's loader starts the game's script itself.
    tag = '<script async type="text/javascript" src="index.js"></script>'
    if tag not in html:
        sys.exit('site.py: the compiler\'s script tag is not in index.html; update site.py')
    html = html.replace(tag, '')
    sizes = {n: len(game[n]) for n in GAME_FILES}
    html = html.replace('"%GAME%"', json.dumps({'folder': folder, 'sizes': sizes}, sort_keys=True))

    files = {}
    for name in GAME_FILES:
        files[folder + '/' + name] = game[name]
    for name in sorted(os.listdir(icons)):
        files['favicon.ico' if name == 'favicon.ico' else 'icons/' + name] = read(os.path.join(icons, name))
    files['manifest.webmanifest'] = read(os.path.join(web, 'manifest.webmanifest'))
    files['index.html'] = html.encode('utf-8')

    # The worker's list: every file but itself, with its size and hash, checked before it is kept.
    listing = [{'url': url, 'size': len(data), 'sha256': hashlib.sha256(data).hexdigest()}
               for url, data in sorted(files.items())]
    worker = read(os.path.join(web, 'sw.js')).decode('utf-8')
    for key, value in (('"%VERSION%"', json.dumps(version)), ('"%FILES%"', json.dumps(listing, indent=1))):
        if key not in worker:
            sys.exit('site.py: %s is missing from sw.js' % key)
        worker = worker.replace(key, value)
    files['sw.js'] = worker.encode('utf-8')

    for url, data in files.items():
        target = os.path.join(site, url)
        if not os.path.exists(target) or read(target) != data:
            write(target, data)
    for name in os.listdir(site):
        if name.startswith('game-') and name != folder:
            shutil.rmtree(os.path.join(site, name))
    print('site: %s (%s)' % (folder, ', '.join('%s %d KiB' % (n, sizes[n] // 1024) for n in GAME_FILES)))


if __name__ == '__main__':
    main()
