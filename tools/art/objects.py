"""Level objects sheet: blocks, items, platforms, flags, gate, water and helpers."""
from .canvas import Canvas, Sheet, rgb, shade, CLEAR
from . import tiles

OUT = rgb('#1b1428')
WHITE = rgb('#ffffff')

# The three block looks (sprite types 0, 1, 2): warm brick, golden treasure, blue ice-stone.
BLOCK_COLOURS = [rgb('#c8642c'), rgb('#e8a82a'), rgb('#4a8ad8')]
SPENT = rgb('#8a6a4a')


def _bevel(c, x, y, w, h, col):
    c.rect(x, y, w, h, col)
    c.rect(x, y, w, 2, shade(col, 350))
    c.rect(x, y, 2, h, shade(col, 320))
    c.rect(x, y + h - 2, w, 2, shade(col, 150))
    c.rect(x + w - 2, y, 2, h, shade(col, 170))


def block(kind, spent=False):
    c = Canvas(32, 32)
    col = BLOCK_COLOURS[kind]
    if spent:
        _bevel(c, 0, 0, 32, 32, SPENT)
        for (x, y) in ((4, 4), (26, 4), (4, 26), (26, 26)):
            c.rect(x, y, 2, 2, shade(SPENT, 140))
        c.frame(0, 0, 32, 32, OUT)
        return c
    if kind == 0:
        c.rect(0, 0, 32, 32, shade(col, 140))       # mortar
        for row in range(4):
            off = 0 if row % 2 == 0 else 8
            for bx in range(-8, 32, 16):
                _bevel(c, bx + off + 1, row * 8 + 1, 14, 6, col)
    elif kind == 1:
        _bevel(c, 0, 0, 32, 32, col)
        # emblem: a faceted gem
        c.poly([(16, 7), (24, 15), (16, 25), (8, 15)], rgb('#fff3b0'))
        c.poly([(16, 7), (24, 15), (16, 15)], WHITE)
        c.poly([(8, 15), (16, 15), (16, 25)], shade(col, 200))
        for (x, y) in ((3, 3), (27, 3), (3, 27), (27, 27)):
            c.rect(x, y, 2, 2, shade(col, 140))
    else:
        _bevel(c, 0, 0, 32, 32, col)
        c.line(4, 10, 12, 4, shade(col, 360), 2)
        c.line(6, 20, 20, 6, shade(col, 330), 1)
        c.line(18, 28, 28, 16, shade(col, 170), 1)
        c.rect(20, 20, 4, 4, shade(col, 320))
    c.frame(0, 0, 32, 32, OUT)
    return c


def bonus_frame(f):
    """Bonus block shimmer: a light band sweeps across the gem."""
    c = block(1)
    gem = [(16, 7), (24, 15), (16, 25), (8, 15)]
    glow = [rgb('#fff3b0'), rgb('#ffffff'), rgb('#fff3b0'), rgb('#ffe27a')][f]
    c.poly(gem, glow)
    c.poly([(16, 7), (24, 15), (16, 15)], WHITE if f != 3 else rgb('#fff3b0'))
    c.poly([(8, 15), (16, 15), (16, 25)], shade(BLOCK_COLOURS[1], 200 + 20 * f))
    return c


def debris(kind, f):
    """A small tumbling fragment of a broken block (4 rotation frames)."""
    c = Canvas(16, 16)
    col = BLOCK_COLOURS[kind]
    shapes = [[(2, 4), (12, 2), (14, 11), (5, 13)],
              [(4, 2), (13, 5), (11, 14), (2, 11)],
              [(2, 5), (11, 2), (14, 12), (4, 14)],
              [(5, 2), (14, 4), (12, 13), (2, 12)]]
    c.poly(shapes[f], col)
    c.poly(shapes[f][:3], shade(col, 330))
    c.rect(6, 6, 3, 3, shade(col, 160))
    return c.outline(OUT)


def stand_block(f):
    c = Canvas(32, 32)
    col = rgb('#b89a6a')
    _bevel(c, 0, 0, 32, 32, col)
    c.rect(4, 4, 24, 24, shade(col, 230))
    c.rect(6, 6, 20, 20, col)
    cracks = [[], [(8, 0, 14, 12), (14, 12, 10, 22)],
              [(8, 0, 14, 12), (14, 12, 10, 22), (31, 8, 20, 16), (20, 16, 24, 31), (0, 20, 10, 22)]]
    for x0, y0, x1, y1 in cracks[f]:
        c.line(x0, y0, x1, y1, OUT, 1)
    if f == 2:
        c.rect(26, 0, 6, 5, CLEAR)
        c.rect(0, 27, 5, 5, CLEAR)
    c.frame(0, 0, 32, 32, OUT)
    return c


def pipe(top_col, arrow):
    """64x64 pipe mouth used for the hidden passage markers (entry points down, exit points up)."""
    c = Canvas(64, 64)
    body = top_col
    c.rect(4, 16, 56, 48, body)
    c.rect(8, 16, 8, 48, shade(body, 340))
    c.rect(44, 16, 10, 48, shade(body, 160))
    c.rect(0, 0, 64, 18, body)
    c.rect(4, 2, 10, 14, shade(body, 340))
    c.rect(46, 2, 14, 14, shade(body, 160))
    c.frame(0, 0, 64, 18, OUT)
    c.rect(4, 18, 1, 46, OUT)
    c.rect(59, 18, 1, 46, OUT)
    a = rgb('#fff3b0')
    if arrow == 'down':
        c.poly([(24, 30), (40, 30), (40, 38), (46, 38), (32, 52), (18, 38), (24, 38)], a)
    else:
        c.poly([(32, 28), (46, 42), (40, 42), (40, 52), (24, 52), (24, 42), (18, 42)], a)
    return c


def coin(f):
    c = Canvas(32, 32)
    gold = rgb('#f2c23a')
    widths = [20, 14, 4, 14]
    w = widths[f]
    x = 16 - w // 2
    c.oval(x, 6, w, 22, shade(gold, 170))
    c.oval(x + (1 if w > 4 else 0), 6, max(2, w - 2), 21, gold)
    if w > 6:
        c.oval(x + 3, 9, w - 6, 15, shade(gold, 320))
        c.rect(15, 11, 2, 11, shade(gold, 190))
    else:
        c.rect(x + 1, 8, 1, 17, shade(gold, 330))
    c.set(x + 3, 9, WHITE)
    return c.outline(OUT)


def star(f):
    c = Canvas(32, 32)
    pts = [(16, 2), (20, 11), (30, 12), (22, 19), (25, 29), (16, 24), (7, 29), (10, 19), (2, 12), (12, 11)]
    col = rgb('#ffd84a') if f == 0 else rgb('#fff3b0')
    c.poly(pts, col)
    c.poly([(16, 6), (19, 13), (16, 20), (13, 13)], shade(col, 330))
    c.rect(12, 14, 2, 4, OUT); c.rect(18, 14, 2, 4, OUT)
    c.set(12, 14, WHITE); c.set(18, 14, WHITE)
    return c.outline(OUT)


def mushroom(f):
    c = Canvas(32, 32)
    cap = rgb('#3fb84a')
    c.rect(9, 17, 14, 12, rgb('#f7e6c8'))
    c.rect(9 + f, 28, 6, 3, rgb('#8a5a32')); c.rect(17 - f, 28, 6, 3, rgb('#8a5a32'))
    c.oval(3, 3, 26, 18, cap)
    c.rect(3, 15, 26, 4, cap)
    for (x, y, s) in ((7, 7, 6), (18, 5, 7), (14, 13, 4), (24, 11, 4)):
        c.oval(x, y, s, s, rgb('#f4f0e6'))
    c.rect(12, 20, 2, 4, OUT); c.rect(18, 20, 2, 4, OUT)
    return c.outline(OUT)


def flower(f):
    c = Canvas(32, 32)
    stem = rgb('#3f9a3a')
    c.rect(15, 16, 3, 14, stem)
    c.oval(5, 20 - f, 10, 6, stem); c.oval(18, 19 + f, 10, 6, stem)
    petal = rgb('#ff8a1f') if f == 0 else rgb('#e8413c')
    for (x, y) in ((10, 2), (18, 2), (6, 9), (22, 9), (14, 0)):
        c.oval(x, y, 9, 9, petal)
    c.oval(10, 5, 13, 12, rgb('#ffd84a'))
    c.rect(13, 9, 2, 3, OUT); c.rect(18, 9, 2, 3, OUT)
    return c.outline(OUT)


def player_fireball(f):
    c = Canvas(16, 16)
    c.circle(8, 8, 6, rgb('#e8413c'))
    c.circle(8, 8, 4, rgb('#ff8a1f'))
    c.circle(7 + (f % 2), 7 + (f // 2), 2, rgb('#fff3b0'))
    tail = [(2, 3), (13, 3), (13, 12), (2, 12)][f]
    c.rect(tail[0], tail[1], 2, 2, rgb('#ffd84a'))
    return c.outline(OUT)


def platform(w, h, col, bolts=True):
    c = Canvas(w, h)
    c.rect(0, 0, w, h, col)
    c.rect(0, 0, w, 3, shade(col, 340))
    c.rect(0, h - 3, w, 3, shade(col, 150))
    for x in range(0, w, 16):
        c.rect(x, 3, 1, h - 6, shade(col, 190))
    if bolts:
        for x in range(6, w, 16):
            c.rect(x, h // 2 - 1, 3, 3, shade(col, 120))
            c.set(x, h // 2 - 1, shade(col, 380))
    c.frame(0, 0, w, h, OUT)
    return c


def gravity_platform(f):
    c = platform(96, 24, rgb('#a8734a'))
    # warning stripes show it will drop
    for x in range(4, 92, 12):
        c.poly([(x, 21), (x + 5, 21), (x + 9, 16), (x + 4, 16)], rgb('#f2c23a') if f == 0 else rgb('#ffe27a'))
    return c


def trampoline(f):
    c = Canvas(32, 32)
    red = rgb('#e8413c')
    top = 8 if f == 0 else 18
    c.rect(2, 26, 28, 6, rgb('#5a6270'))
    c.rect(2, 26, 28, 2, rgb('#8a93a3'))
    # spring coils
    y = top + 4
    while y < 26:
        c.rect(8, y, 16, 2, rgb('#c9d2de'))
        y += 3 if f == 0 else 2
    c.rect(0, top, 32, 5, red)
    c.rect(0, top, 32, 2, shade(red, 340))
    return c.outline(OUT)


def flag_pole(h):
    c = Canvas(16, h)
    c.rect(6, 6, 4, h - 6, rgb('#c9d2de'))
    c.rect(6, 6, 1, h - 6, WHITE)
    c.circle(8, 4, 3, rgb('#f2c23a'))
    c.rect(3, h - 6, 10, 6, rgb('#5a6270'))
    return c.outline(OUT)


def flag(col, f):
    c = Canvas(32, 24)
    wave = [0, 1, 2, 1] if f == 0 else [1, 2, 1, 0]
    pts = [(0, 2), (10, 2 + wave[0]), (20, 2 + wave[1]), (30, 3 + wave[2]),
           (30, 19 + wave[2]), (20, 18 + wave[1]), (10, 18 + wave[0]), (0, 18)]
    c.poly(pts, col)
    c.poly([(0, 2), (10, 2 + wave[0]), (10, 8 + wave[0]), (0, 8)], shade(col, 330))
    c.circle(15, 10 + wave[1], 3, WHITE)
    return c.outline(OUT)


def checkpoint(active):
    c = Canvas(32, 64)
    c.rect(6, 4, 3, 58, rgb('#8a5a32'))
    c.rect(2, 58, 12, 6, rgb('#5a6270'))
    col = rgb('#3fb84a') if active else rgb('#8a93a3')
    y = 6 if active else 36
    c.poly([(9, y), (28, y + 7), (9, y + 14)], col)
    c.poly([(9, y), (20, y + 4), (9, y + 5)], shade(col, 330))
    c.circle(7, 3, 3, rgb('#f2c23a') if active else rgb('#c9d2de'))
    return c.outline(OUT)


def castle_gate():
    c = Canvas(128, 160)
    stone = rgb('#9aa3b3')
    c.rect(8, 40, 112, 120, stone)
    for row in range(40, 160, 10):
        off = 0 if (row // 10) % 2 else 10
        c.rect(8, row, 112, 1, shade(stone, 170))
        for x in range(8 + off, 120, 20):
            c.rect(x, row, 1, 10, shade(stone, 170))
    for x in range(8, 120, 24):                           # battlements
        c.rect(x, 26, 14, 14, stone)
        c.rect(x, 26, 14, 2, shade(stone, 330))
    c.rect(52, 0, 2, 26, rgb('#5a3d2b'))                  # banner
    c.poly([(54, 2), (74, 8), (54, 14)], rgb('#e8413c'))
    # gate arch
    c.oval(38, 84, 52, 40, rgb('#2a1d3a'))
    c.rect(38, 104, 52, 56, rgb('#2a1d3a'))
    c.oval(42, 88, 44, 34, rgb('#7a4a25'))
    c.rect(42, 106, 44, 54, rgb('#7a4a25'))
    for x in range(48, 86, 8):
        c.rect(x, 92, 2, 68, rgb('#5a3419'))
    c.rect(42, 120, 44, 3, rgb('#4a4f5a'))
    c.rect(42, 140, 44, 3, rgb('#4a4f5a'))
    # windows
    for x in (18, 98):
        c.oval(x, 60, 12, 20, rgb('#2a1d3a'))
        c.rect(x + 2, 66, 8, 12, rgb('#ffd84a'))
    return c.outline(OUT)


def water(f, top):
    c = Canvas(32, 32)
    deep = rgb('#2a6ad0', 200)
    c.rect(0, 0, 32, 32, deep)
    if top:
        c.rect(0, 0, 32, 6, (0, 0, 0, 0))
        for x in range(32):
            y = 3 + ((x + f * 8) // 4) % 4 if ((x + f * 8) // 8) % 2 == 0 else 6 - ((x + f * 8) // 4) % 4
            c.rect(x, y, 1, 6 - y + 1, rgb('#7ac4ff', 220))
            c.set(x, y, rgb('#e0f4ff', 240))
    for (x, y) in ((6 + f * 4, 14), (22 - f * 4, 24)):
        c.rect(x, y, 4, 1, rgb('#7ac4ff', 200))
    return c


def obstacle():
    """Enemy turn-around wall: never drawn in play; this look is for debug views only."""
    c = Canvas(32, 32)
    for y in range(32):
        for x in range(32):
            if ((x + y) // 4) % 2 == 0:
                c.set(x, y, rgb('#e8413c', 110))
            else:
                c.set(x, y, rgb('#ffffff', 60))
    c.frame(0, 0, 32, 32, rgb('#e8413c'))
    return c


def generate():
    s = Sheet('objects', 512)
    for k in range(3):
        s.add_clip('block%d' % k, [block(k)])
        s.add_clip('block%d_spent' % k, [block(k, True)])
        s.add_clip('debris%d' % k, [debris(k, f) for f in range(4)], (0.5, 0.5))
    s.add_clip('bonus', [bonus_frame(f) for f in range(4)])
    s.add_clip('bonus_spent', [block(1, True)])
    s.add_clip('stand', [stand_block(f) for f in range(3)])
    s.add_clip('pipe_enter', [pipe(rgb('#3fb84a'), 'down')])
    s.add_clip('pipe_exit', [pipe(rgb('#3a8fe0'), 'up')])
    s.add_clip('coin', [coin(f) for f in range(4)], (0.5, 0.5))
    s.add_clip('star', [star(0), star(1)])
    s.add_clip('mushroom', [mushroom(0), mushroom(1)])
    s.add_clip('flower', [flower(0), flower(1)])
    s.add_clip('fireball', [player_fireball(f) for f in range(4)], (0.5, 0.5))
    s.add_clip('platform', [platform(96, 24, rgb('#8a93a3'))], (0.5, 1.0))
    s.add_clip('platform_small', [platform(64, 24, rgb('#8a93a3'))], (0.5, 1.0))
    s.add_clip('platform_gravity', [gravity_platform(0), gravity_platform(1)], (0.5, 1.0))
    s.add_clip('trampoline', [trampoline(0), trampoline(1)])
    s.add_clip('checkpoint', [checkpoint(False)])
    s.add_clip('checkpoint_on', [checkpoint(True)])
    s.add_clip('finish_pole', [flag_pole(160)])
    s.add_clip('finish_flag', [flag(rgb('#e8413c'), 0), flag(rgb('#e8413c'), 1)], (0.0, 1.0))
    s.add_clip('gate', [castle_gate()])
    s.add_clip('water_top', [water(0, True), water(1, True)], (0.0, 0.0))
    s.add_clip('water', [water(0, False), water(1, False)], (0.0, 0.0))
    s.add_clip('obstacle', [obstacle()])
    for kind in sorted(tiles.LIQUIDS):
        for part, top in (('top', True), ('body', False)):
            s.add_clip('liquid_%s_%s' % (kind, part), [tiles.liquid(kind, top, f) for f in range(tiles.LIQUID_FRAMES)],
                       (0.0, 0.0))
    png, atlas = s.build()
    return {'sprites/objects.png': png, 'sprites/objects.atlas': atlas}
