"""Background pictures, 640x360 each (stretched to fill the view by the game).

Far layers are opaque skies with distant scenery; near layers are mostly transparent
silhouettes drawn in front of them for parallax.
"""
import math

from .canvas import Canvas, rgb, shade, mix, with_alpha, CLEAR, hash_xy

W, H = 640, 360


def sky(c, top, bottom, bands=12, y0=0, y1=H):
    """Banded vertical gradient with a checker dither on band edges (pixel-art look)."""
    span = y1 - y0
    for y in range(y0, y1):
        t = (y - y0) * bands * 2 // span
        b, half = t // 2, t % 2
        col = mix(top, bottom, b * 256 // bands)
        c.rect(0, y, W, 1, col)
        if half and y % 2 == 0:
            nxt = mix(top, bottom, min(bands, b + 1) * 256 // bands)
            for x in range(y % 4 // 2, W, 2):
                c.set(x, y, nxt)


def ridge(c, base, amps, col, seed=0, edge=None, period=W):
    """Fill everything below a wavy skyline that repeats every `period` pixels (tiles sideways)."""
    hs = []
    for x in range(W):
        h = base
        for k, (amp, freq) in enumerate(amps):
            h += amp * math.sin(2 * math.pi * freq * x / period + seed * 1.7 + k * 2.3)
        hs.append(int(round(h)))
    for x, h in enumerate(hs):
        c.rect(x, h, 1, H - h, col)
        if edge is not None:
            c.rect(x, h, 1, 2, edge)
    return hs


def cloud(c, x, y, s, col):
    c.oval(x, y + s // 3, s * 2, s, col)
    c.oval(x + s // 2, y, s, s, col)
    c.oval(x + s, y + s // 6, s, s * 5 // 6, col)
    c.rect(x + s // 4, y + s - 2, s * 3 // 2, 2, shade(col, 220))


def sun(c, x, y, r, col):
    c.circle(x, y, r + 6, with_alpha(col, 60))
    c.circle(x, y, r + 3, with_alpha(col, 120))
    c.circle(x, y, r, col)


# ---- desert -----------------------------------------------------------------------------------
def desert_far():
    c = Canvas(W, H)
    sky(c, rgb('#4aa8e8'), rgb('#ffe0a8'))
    sun(c, 470, 80, 26, rgb('#fff3b0'))
    for (x, y, s) in ((60, 50, 26), (250, 90, 18), (540, 40, 22)):
        cloud(c, x, y, s, rgb('#fff8ec'))
    ridge(c, 230, [(22, 2), (10, 5)], rgb('#e8b07a'), 1, rgb('#f4c890'))
    # mesas in the distance
    for (x, w, top) in ((90, 110, 180), (400, 80, 196)):
        c.rect(x, top, w, H - top, rgb('#d8905a'))
        c.rect(x - 8, top + 20, w + 16, H, rgb('#d8905a'))
        c.rect(x, top, w, 3, rgb('#f0b07a'))
    ridge(c, 280, [(14, 3), (6, 7)], rgb('#f2c880'), 4, rgb('#fff0b8'))
    ridge(c, 320, [(10, 2), (5, 9)], rgb('#e8b060'), 7, rgb('#f8d890'))
    return c


def desert_near():
    c = Canvas(W, H)
    ridge(c, 330, [(12, 2), (6, 5)], rgb('#c88a4a', 255), 9, rgb('#e8b070'))
    for (x, h) in ((80, 90), (300, 60), (520, 110)):
        _cactus(c, x, 336 - h, h)
    for (x, s) in ((190, 14), (430, 10), (610, 12)):
        c.oval(x, 330 - s, s * 2, s + 4, rgb('#9a7a5a'))
    return c


def _cactus(c, x, y, h):
    g, d = rgb('#3f8a3a'), rgb('#2a6a2a')
    c.oval(x, y, 16, 16, g)
    c.rect(x, y + 8, 16, h, g)
    c.rect(x - 14, y + h // 3 + 8, 14, 7, g)
    c.oval(x - 16, y + h // 3 - 10, 9, 24, g)
    c.rect(x + 16, y + h // 2, 12, 7, g)
    c.oval(x + 22, y + h // 2 - 16, 9, 22, g)
    for yy in range(y + 6, y + h, 6):
        c.rect(x + 4, yy, 1, 3, d)
        c.rect(x + 11, yy + 3, 1, 3, d)


# ---- rain forest --------------------------------------------------------------------------------
def forest_far():
    c = Canvas(W, H)
    sky(c, rgb('#5ac8d8'), rgb('#d8f4c8'))
    for (x, y, s) in ((40, 40, 22), (330, 70, 28), (560, 30, 18)):
        cloud(c, x, y, s, rgb('#f0fff8'))
    ridge(c, 190, [(30, 2), (14, 5)], rgb('#7ac8a0'), 2, rgb('#9ae0b8'))
    ridge(c, 240, [(20, 3), (10, 8)], rgb('#4aa878'), 5, rgb('#6ac890'))
    # distant tree crowns
    for i in range(22):
        h = hash_xy(i, 1)
        x = i * 30 + h % 20
        r = 18 + h % 14
        c.circle(x, 280 - h % 20, r, rgb('#2f8a5a'))
        c.circle(x - r // 3, 276 - h % 20 - r // 3, r // 3, rgb('#4aa870'))
    c.rect(0, 290, W, 70, rgb('#2f8a5a'))
    ridge(c, 320, [(8, 4), (5, 11)], rgb('#1f6a44'), 3)
    return c


def forest_near():
    c = Canvas(W, H)
    leaf, dark, bark = rgb('#1f7a3a'), rgb('#145a2a'), rgb('#4a3220')
    for (x, w) in ((40, 26), (250, 20), (470, 30)):
        c.rect(x, 0, w, H, bark)
        c.rect(x + 4, 0, 4, H, shade(bark, 320))
        for y in range(20, H, 40):
            c.rect(x + w // 2, y, 3, 12, shade(bark, 150))
    for i in range(16):
        h = hash_xy(i, 2)
        x = (i * 45 + h % 30) % W
        c.circle(x, h % 30, 30 + h % 16, leaf)
        c.circle(x + 10, 8 + h % 20, 14, dark)
    # vines
    for x in (120, 360, 580):
        for y in range(0, 200, 4):
            dx = int(round(4 * math.sin(y / 14.0 + x)))
            c.rect(x + dx, y, 3, 4, leaf)
        c.oval(x - 6, 196, 14, 10, rgb('#e8413c'))
    ridge(c, 332, [(8, 3), (6, 9)], dark, 6, leaf)
    for i in range(12):
        h = hash_xy(i, 5)
        x = (i * 55 + h % 25) % W
        for k in range(5):
            c.line(x, 350, x - 16 + k * 8, 312 - (k % 2) * 10, leaf, 3)
    return c


# ---- wild west ----------------------------------------------------------------------------------
def west_far():
    c = Canvas(W, H)
    sky(c, rgb('#f08a4a'), rgb('#ffe0a0'))
    sun(c, 320, 200, 48, rgb('#fff0b0'))
    for (x, y, s) in ((80, 60, 18), (480, 90, 22)):
        cloud(c, x, y, s, rgb('#ffd0b0'))
    for (x, w, top) in ((20, 140, 170), (230, 70, 210), (420, 170, 160), (600, 90, 200)):
        col = rgb('#a84a3a')
        c.rect(x, top, w, H - top, col)
        c.rect(x - 10, top + 16, w + 20, H, col)
        c.rect(x, top, w, 4, rgb('#c86a4a'))
        for yy in range(top + 30, H, 26):
            c.rect(x - 10, yy, w + 20, 2, shade(col, 180))
    ridge(c, 290, [(10, 2), (6, 6)], rgb('#c8703a'), 8, rgb('#e0904a'))
    ridge(c, 325, [(6, 3), (4, 10)], rgb('#d8a05a'), 2, rgb('#f0c070'))
    return c


def west_near():
    c = Canvas(W, H)
    ground_c = rgb('#8a4a2a')
    ridge(c, 336, [(6, 2), (3, 7)], ground_c, 1, rgb('#a86a3a'))
    wood = rgb('#6a4022')
    for x in range(10, W, 48):
        c.rect(x, 300, 6, 40, wood)
    c.rect(0, 308, W, 4, wood)
    c.rect(0, 322, W, 4, wood)
    for (x, h) in ((150, 70), (470, 96)):
        _cactus(c, x, 336 - h, h)
    # windmill silhouette
    c.rect(560, 150, 8, 190, shade(wood, 170))
    c.poly([(540, 340), (564, 150), (588, 340)], CLEAR)
    c.line(540, 340, 560, 160, wood, 3)
    c.line(588, 340, 568, 160, wood, 3)
    for (dx, dy) in ((-30, -30), (30, -30), (30, 30), (-30, 30)):
        c.line(564, 150, 564 + dx, 150 + dy, wood, 4)
    c.circle(564, 150, 5, shade(wood, 150))
    return c


# ---- seaside -------------------------------------------------------------------------------------
def seaside_far():
    """Open sky over the sea: the horizon with its sparkle, a far headland, clouds and gulls."""
    c = Canvas(W, H)
    sky(c, rgb('#3a9ae8'), rgb('#cfeefc'), 10, 0, 212)
    sun(c, 150, 70, 22, rgb('#fff6c8'))
    for (x, y, s) in ((300, 46, 22), (520, 80, 16), (40, 120, 14)):
        cloud(c, x, y, s, rgb('#ffffff'))
    # a far headland with a lighthouse, pale with distance
    ridge(c, 196, [(10, 3), (5, 7)], rgb('#9ab8c8'), 2, rgb('#b8d0dc'))
    c.rect(540, 150, 10, 50, rgb('#f4f4f0')); c.rect(540, 164, 10, 8, rgb('#e8413c'))
    c.rect(538, 144, 14, 6, rgb('#5a6a7a')); c.rect(541, 138, 8, 6, rgb('#fff3a0'))
    # the sea from the horizon down: bands deepening towards the shore, lines of waves and glints
    sky(c, rgb('#2f7fd0'), rgb('#1a4f9a'), 8, 212, H)
    for i in range(70):
        h = hash_xy(i, 21)
        y = 216 + (h >> 8) % (H - 220)
        w = 6 + (h >> 16) % (8 + (y - 212) // 6)
        c.rect(h % W, y, w, 1, rgb('#8ad0ff') if i % 3 else rgb('#ffffff'))
    c.rect(0, 212, W, 1, rgb('#dff4ff'))
    for (x, y) in ((250, 120), (272, 110), (430, 140)):   # gulls
        c.line(x - 5, y - 3, x, y, rgb('#4a5a6a')); c.line(x, y, x + 5, y - 3, rgb('#4a5a6a'))
    return c


def seaside_near():
    """Sea cliffs left and right, grass on their tops, and surf breaking at their feet."""
    c = Canvas(W, H)
    # paler than the level's own rock (the seaside ground), which stands in front of them
    rock, edge, dark = rgb('#a9bfcf'), rgb('#d2e0ea'), rgb('#93a9bb')
    for (x0, x1, top) in ((0, 150, 190), (470, 640, 220)):
        for x in range(x0, x1):
            # a craggy top that steps down towards the sea side of each cliff
            t = (x1 - x) if x0 == 0 else (x - x0)
            h = top + (0 if t > 40 else (40 - t) * 2) + (hash_xy(x // 6, 3) % 5)
            c.rect(x, h, 1, H - h, rock)
            c.rect(x, h, 1, 2, edge)
            if (x // 10) % 3 == 0:
                c.rect(x, h + 30 + (x * 7) % 40, 1, 20, dark)
        gx0, gx1 = (x0, x1 - 40) if x0 == 0 else (x0 + 40, x1)
        for x in range(gx0, gx1):
            c.rect(x, top - 3 + (hash_xy(x // 3, 8) % 3), 1, 4, rgb('#3fb86a'))
    for i in range(26):                       # surf at the cliffs' feet
        h = hash_xy(i, 31)
        x = (h % 60) + (130 if i % 2 else 420)
        c.oval(x, 326 + (h >> 8) % 10, 14 + (h >> 16) % 14, 6, rgb('#ffffff', 230))
    return c


# ---- bonus areas and castle --------------------------------------------------------------------
def bonus_sea():
    c = Canvas(W, H)
    sky(c, rgb('#2a8ad8'), rgb('#0a2a6a'), 14)
    for i in range(6):                       # light shafts
        x = 40 + i * 110
        c.poly([(x, 0), (x + 40, 0), (x + 100, H), (x + 60, H)], rgb('#bfe8ff', 28))
    for i in range(40):                      # bubbles
        h = hash_xy(i, 9)
        x, y, r = h % W, (h >> 10) % 300, 1 + (h >> 20) % 4
        c.circle(x, y, r, rgb('#bfe8ff', 150))
        c.set(x - r // 2, y - r // 2, rgb('#ffffff', 220))
    ridge(c, 320, [(12, 2), (6, 7)], rgb('#d8c890'), 3, rgb('#f0e0a8'))
    for i in range(14):                      # seaweed
        h = hash_xy(i, 4)
        x = (i * 47 + h % 30) % W
        tall = 50 + h % 60
        for y in range(0, tall, 3):
            dx = int(round(5 * math.sin(y / 9.0 + i)))
            c.rect(x + dx, 330 - y, 5, 3, rgb('#2fa85a') if i % 2 else rgb('#3fc86a'))
    for i in range(6):                       # coral
        h = hash_xy(i, 6)
        x = 50 + i * 105 + h % 30
        col = [rgb('#ff7a8a'), rgb('#ffa84a'), rgb('#d86ad8')][i % 3]
        c.rect(x, 300, 6, 35, col)
        c.rect(x - 12, 312, 12, 5, col); c.rect(x - 12, 296, 5, 20, col)
        c.rect(x + 6, 306, 12, 5, col); c.rect(x + 14, 288, 5, 22, col)
    return c


def bonus_cave():
    c = Canvas(W, H)
    sky(c, rgb('#4a3a6a'), rgb('#6a4a7a'), 10)
    rock = rgb('#1a1228')
    for i in range(26):                      # stalactites
        h = hash_xy(i, 7)
        x = i * 25 + h % 12
        ln = 20 + h % 70
        c.poly([(x - 10, 0), (x + 10, 0), (x, ln)], rock)
    for x in range(W):                       # wavy ceiling
        h = 18 + int(round(8 * math.sin(2 * math.pi * 5 * x / W + 1.7)))
        c.rect(x, 0, 1, h, rock)
        c.rect(x, h, 1, 2, rgb('#3a2a4a'))
    ridge(c, 310, [(14, 3), (8, 8)], rock, 5, rgb('#3a2a4a'))
    for i in range(12):                      # crystals glowing in the dark
        h = hash_xy(i, 8)
        x = 30 + i * 52 + h % 20
        base = 312
        col = [rgb('#6ae8ff'), rgb('#e86aff'), rgb('#ffd84a')][i % 3]
        c.circle(x + 6, base - 10, 24, with_alpha(col, 40))
        c.poly([(x, base + 10), (x + 5, base - 26 - h % 20), (x + 11, base + 10)], col)
        c.poly([(x + 8, base + 10), (x + 15, base - 14), (x + 20, base + 10)], shade(col, 200))
        c.line(x + 3, base, x + 5, base - 20, shade(col, 380), 1)
    # coins of light in the air
    for i in range(30):
        h = hash_xy(i, 12)
        c.set(h % W, 40 + (h >> 9) % 220, rgb('#fff3b0', 200))
    return c


def castle_hall():
    c = Canvas(W, H)
    wall = rgb('#3a3450')
    c.rect(0, 0, W, H, wall)
    for row in range(0, H, 20):              # bricks
        off = 0 if (row // 20) % 2 == 0 else 20
        c.rect(0, row, W, 2, shade(wall, 170))
        for x in range(off, W, 40):
            c.rect(x, row, 2, 20, shade(wall, 170))
            if hash_xy(x, row) % 5 == 0:
                c.rect(x + 4, row + 4, 30, 12, shade(wall, 230))
    for x in (60, 250, 440):                 # tall windows with moonlight
        c.oval(x, 60, 80, 80, rgb('#14102a'))
        c.rect(x, 100, 80, 140, rgb('#14102a'))
        c.oval(x + 6, 66, 68, 68, rgb('#2a3a7a'))
        c.rect(x + 6, 100, 68, 134, rgb('#2a3a7a'))
        c.rect(x + 38, 66, 4, 170, rgb('#14102a'))
        c.rect(x + 6, 150, 68, 4, rgb('#14102a'))
        for i in range(5):
            h = hash_xy(x, i)
            c.set(x + 10 + h % 60, 72 + (h >> 8) % 70, rgb('#ffffff'))
        c.poly([(x + 6, 234), (x + 74, 234), (x + 110, 330), (x - 30, 330)], rgb('#8ab0ff', 26))
    for x in (175, 365, 555):                # banners and torches
        c.rect(x - 20, 40, 40, 4, rgb('#7a4a25'))
        c.poly([(x - 16, 44), (x + 16, 44), (x + 16, 150), (x, 134), (x - 16, 150)], rgb('#9a2a3a'))
        c.circle(x, 80, 8, rgb('#f2c23a'))
        c.rect(x - 3, 190, 6, 24, rgb('#5a6270'))
        c.circle(x, 180, 12, rgb('#ff8a1f', 90))
        c.oval(x - 6, 168, 12, 20, rgb('#ff8a1f'))
        c.oval(x - 3, 175, 6, 12, rgb('#ffd84a'))
    c.rect(0, 300, W, 60, shade(wall, 150))
    for x in range(0, W, 32):
        c.rect(x, 300, 2, 60, shade(wall, 110))
    c.rect(0, 300, W, 4, shade(wall, 200))
    return c


def generate():
    pics = {
        'bg_desert_far': desert_far, 'bg_desert_near': desert_near,
        'bg_forest_far': forest_far, 'bg_forest_near': forest_near,
        'bg_west_far': west_far, 'bg_west_near': west_near,
        'bg_seaside_far': seaside_far, 'bg_seaside_near': seaside_near,
        'bg_bonus_sea': bonus_sea, 'bg_bonus': bonus_cave, 'bg_castle': castle_hall,
    }
    return {'backgrounds/%s.png' % k: fn().png() for k, fn in sorted(pics.items())}
