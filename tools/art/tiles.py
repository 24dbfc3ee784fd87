"""Tilesets: 8x8 tiles of 32 px in the shared index layout (see assets/Maps/TILES.md).

Tileset_1 desert, Tileset_2 rain forest, Tileset_3 wild west, Tileset_4 seaside, Tileset_5 castle.
"""
from .canvas import Canvas, rgb, shade, mix, CLEAR, hash_xy

T = 32
OUT = rgb('#1b1428')

THEMES = {
    'Tileset_1': dict(name='desert', top=rgb('#f2d27a'), top_hi=rgb('#fff0b8'), body=rgb('#d89a4a'),
                      speck=rgb('#b8783a'), strata=rgb('#c8863e'), stone=rgb('#c8a878'), brick=rgb('#d0904a'),
                      plank=rgb('#a8734a'), leaf=rgb('#7ab83a'), trunk=rgb('#8a5a32'), lava=rgb('#ff7a1f'),
                      pipe=rgb('#3fb84a'), hill=rgb('#e8b86a'), cloud=rgb('#fff8ec'), flower=rgb('#f27ab8'),
                      accent=rgb('#3f9a3a')),
    'Tileset_2': dict(name='rain forest', top=rgb('#4ac43a'), top_hi=rgb('#a8f07a'), body=rgb('#6a4a2e'),
                      speck=rgb('#4a3220'), strata=rgb('#5a3e26'), stone=rgb('#7a8a7a'), brick=rgb('#8a6a4a'),
                      plank=rgb('#8a5a32'), leaf=rgb('#2f9a3a'), trunk=rgb('#5a3a22'), lava=rgb('#8ae83a'),
                      pipe=rgb('#d8843a'), hill=rgb('#3a8a4a'), cloud=rgb('#e8f4f0'), flower=rgb('#e8413c'),
                      accent=rgb('#f2c23a')),
    'Tileset_3': dict(name='wild west', top=rgb('#d8b84a'), top_hi=rgb('#f4e08a'), body=rgb('#b8532e'),
                      speck=rgb('#8a3a22'), strata=rgb('#a0462a'), stone=rgb('#a87a5a'), brick=rgb('#b86a3a'),
                      plank=rgb('#9a6a3e'), leaf=rgb('#8aa83a'), trunk=rgb('#7a4a2a'), lava=rgb('#ff7a1f'),
                      pipe=rgb('#3a8fe0'), hill=rgb('#d8784a'), cloud=rgb('#fff4e4'), flower=rgb('#f2c23a'),
                      accent=rgb('#3f7a3a')),
    'Tileset_4': dict(name='seaside', top=rgb('#f6e7b4'), top_hi=rgb('#fffbe6'), body=rgb('#7f93a6'),
                      speck=rgb('#5f7286'), strata=rgb('#6d8296'), stone=rgb('#b9c7d2'), brick=rgb('#c8b08a'),
                      plank=rgb('#a87a50'), leaf=rgb('#3fb86a'), trunk=rgb('#9a6a3e'), lava=rgb('#ff7a1f'),
                      pipe=rgb('#e8413c'), hill=rgb('#5fb4d0'), cloud=rgb('#ffffff'), flower=rgb('#ff9ab8'),
                      accent=rgb('#2f8fd8')),
    'Tileset_5': dict(name='castle', top=rgb('#a8b0c0'), top_hi=rgb('#d8e0ec'), body=rgb('#6a7080'),
                      speck=rgb('#4a5060'), strata=rgb('#5a6070'), stone=rgb('#8a93a3'), brick=rgb('#7a6a8a'),
                      plank=rgb('#7a4a25'), leaf=rgb('#4a8a4a'), trunk=rgb('#5a3a22'), lava=rgb('#ff5a1f'),
                      pipe=rgb('#8a5ad0'), hill=rgb('#4a5070'), cloud=rgb('#c8d0e0'), flower=rgb('#e8413c'),
                      accent=rgb('#f2c23a')),
}


def ground(th, top=False, left=False, right=False, bottom=False):
    c = Canvas(T, T)
    body = th['body']
    c.rect(0, 0, T, T, body)
    castle = th['name'] == 'castle'
    if castle:
        for row in range(0, T, 8):
            off = 0 if (row // 8) % 2 == 0 else 8
            c.rect(0, row, T, 1, th['speck'])
            for x in range(off, T, 16):
                c.rect(x, row, 1, 8, th['speck'])
            for x in range(off + 1, T, 16):
                c.rect(x, row + 1, 6, 1, shade(body, 300))
    else:
        for y in (9, 21):
            for x in range(T):
                if (x + y) % 11 < 8:
                    c.set(x, y + (x // 8) % 2, th['strata'])
        for i in range(10):
            h = hash_xy(i, 7, len(th['name']))
            x, y = h % 30, (h >> 8) % 30
            c.rect(x, y, 2, 2, th['speck'])
            c.set(x, y, shade(body, 300))
    if top:
        tc, hi = th['top'], th['top_hi']
        for x in range(T):
            d = 8 + (1 if (x // 4) % 3 == 0 else 0) + (1 if (x // 2) % 5 == 1 else 0)
            c.rect(x, 0, 1, d, tc)
            c.set(x, d, shade(tc, 160))
        c.rect(0, 0, T, 2, hi)
        if th['name'] == 'rain forest':
            for x in range(1, T, 5):
                c.rect(x, 9, 2, 3 + (x % 3), tc)
        if castle:
            c.rect(0, 8, T, 2, OUT)
    if left:
        c.rect(0, 0, 2, T, OUT)
        c.rect(2, 2 if top else 0, 2, T, shade(body, 150))
        if top:
            c.rect(2, 0, 2, 8, th['top_hi'])
    if right:
        c.rect(T - 2, 0, 2, T, OUT)
        c.rect(T - 4, 10 if top else 0, 2, T, shade(body, 150))
    if bottom:
        c.rect(0, T - 2, T, 2, OUT)
        c.rect(0, T - 4, T, 2, shade(body, 150))
        if left:
            c.rect(0, T - 2, 2, 2, CLEAR)
        if right:
            c.rect(T - 2, T - 2, 2, 2, CLEAR)
    if top:
        c.rect(0, 0, T, 1, OUT)
        if left:
            c.set(0, 0, CLEAR); c.set(1, 0, CLEAR); c.set(0, 1, CLEAR)
        if right:
            c.set(T - 1, 0, CLEAR); c.set(T - 2, 0, CLEAR); c.set(T - 1, 1, CLEAR)
    return c


def oneway(th, left=False, right=False):
    c = Canvas(T, T)
    tc = th['top']
    c.rect(0, 0, T, 12, th['plank'] if th['name'] == 'castle' else th['body'])
    c.rect(0, 0, T, 5, tc)
    c.rect(0, 0, T, 1, th['top_hi'])
    c.rect(0, 11, T, 1, OUT)
    c.rect(0, 5, T, 1, shade(tc, 150))
    for x in range(3, T, 8):
        c.rect(x, 7, 2, 2, th['speck'])
    if left:
        c.rect(0, 0, 1, 12, OUT)
    if right:
        c.rect(T - 1, 0, 1, 12, OUT)
    return c


def stone_block(th):
    c = Canvas(T, T)
    s = th['stone']
    c.rect(0, 0, T, T, s)
    c.rect(0, 0, T, 3, shade(s, 340))
    c.rect(0, 0, 3, T, shade(s, 320))
    c.rect(0, T - 3, T, 3, shade(s, 150))
    c.rect(T - 3, 0, 3, T, shade(s, 170))
    c.rect(8, 8, 16, 16, shade(s, 220))
    c.rect(10, 10, 12, 12, s)
    c.frame(0, 0, T, T, OUT)
    return c


def brick(th):
    c = Canvas(T, T)
    b = th['brick']
    c.rect(0, 0, T, T, shade(b, 150))
    for row in range(4):
        off = 0 if row % 2 == 0 else 8
        for bx in range(-8, T, 16):
            c.rect(bx + off + 1, row * 8 + 1, 14, 6, b)
            c.rect(bx + off + 1, row * 8 + 1, 14, 1, shade(b, 330))
    return c


def pipe_piece(th, part):
    c = Canvas(T, T)
    p = th['pipe']
    left = part.endswith('L')
    if part.startswith('top'):
        c.rect(0, 0, T, 14, p)
        c.rect(0, 0, T, 1, OUT)
        c.rect(0, 13, T, 1, OUT)
        if left:
            c.rect(0, 0, 1, 14, OUT)
            c.rect(4, 2, 6, 10, shade(p, 340))
        else:
            c.rect(T - 1, 0, 1, 14, OUT)
            c.rect(16, 2, 12, 10, shade(p, 160))
        y0 = 14
    else:
        y0 = 0
    if left:
        c.rect(3, y0, T - 3, T - y0, p)
        c.rect(3, y0, 1, T - y0, OUT)
        c.rect(7, y0, 6, T - y0, shade(p, 340))
    else:
        c.rect(0, y0, T - 3, T - y0, p)
        c.rect(T - 4, y0, 1, T - y0, OUT)
        c.rect(14, y0, 12, T - y0, shade(p, 160))
    return c


def spikes(th):
    c = Canvas(T, T)
    m = rgb('#c9d2de')
    c.rect(0, 26, T, 6, th['stone'])
    c.frame(0, 26, T, 6, OUT)
    for i in range(4):
        x = i * 8
        c.poly([(x, 26), (x + 4, 10), (x + 8, 26)], m)
        c.poly([(x + 1, 26), (x + 4, 12), (x + 4, 26)], rgb('#ffffff'))
        c.line(x, 26, x + 4, 10, OUT, 1)
        c.line(x + 4, 10, x + 7, 25, OUT, 1)
    return c


# Trap liquids: bright glowing colours no ground has, a hot (or toxic) rim along the surface and
# bubbles. Frames 0..LIQUID_FRAMES-1 move the surface wave along and lift the bubbles; frame 0 is the
# tileset's own tile (21 surface, 22 body). Every frame wraps at the tile's edges, so cells side by
# side and one under another join up whatever frame they show.
LIQUID_FRAMES = 4
LIQUIDS = {
    # deep, body, bright, rim (the glowing surface line), bubble
    'lava': dict(deep=rgb('#b8140a'), body=rgb('#f23a0c'), bright=rgb('#ff8a14'), rim=rgb('#fff07a'),
                 bubble=rgb('#ffd23a'), crust=rgb('#7a0a0a')),
    'acid': dict(deep=rgb('#6a12a8'), body=rgb('#b22ee8'), bright=rgb('#e86aff'), rim=rgb('#c8ff3a'),
                 bubble=rgb('#f2b8ff'), crust=rgb('#3a0a5a')),
}


def liquid_kind(th):
    """Rain forest pools are acid; everywhere else the pits hold lava."""
    return 'acid' if th['name'] == 'rain forest' else 'lava'


def liquid(kind, top, f=0):
    p = LIQUIDS[kind]
    c = Canvas(T, T)
    # Glow from the surface down: bright near the top, deep at the bottom (body tiles stay deep,
    # with a glow band that drifts so the pool seems to churn).
    for y in range(T):
        if top:
            col = p['bright'] if y < 16 else (p['body'] if y < 26 else mix(p['body'], p['deep'], 128))
        else:
            band = (y + 2 * f * T // LIQUID_FRAMES // 2) % T
            col = p['body'] if band < 10 else mix(p['body'], p['deep'], 160)
        c.rect(0, y, T, 1, col)
    # Bubbles rise: each one moves up by a quarter of the tile per frame, wrapping.
    for i in range(4 if top else 5):
        h = hash_xy(i, 11 if top else 5)
        x = h % 26 + 3
        y0 = (h >> 8) % T
        y = (y0 - f * T // LIQUID_FRAMES) % T
        if top and y < 14:
            y += 14
        r = 1 + (h >> 16) % 2
        c.circle(x, y, r, p['bubble'])
        c.set(x - 1, y - 1, p['rim'])
    if not top:
        for i in range(3):  # dark crust flecks drifting sideways
            h = hash_xy(i, 17)
            x = (h % T + f * 2) % T
            c.rect(x, (h >> 8) % T, 2, 1, p['crust'])
        return c
    # The surface: a wave of period 16 px that moves 4 px a frame; above it, clear; on it, the rim.
    for x in range(T):
        ph = (x + f * 16 // LIQUID_FRAMES) % 16
        y = 5 + (0 if ph < 4 else 1 if ph < 8 else 2 if ph < 12 else 1)
        c.rect(x, 0, 1, y, CLEAR)
        c.rect(x, y, 1, 2, p['rim'])
        c.set(x, y, rgb('#ffffff'))
        c.rect(x, y + 2, 1, 2, mix(p['rim'], p['bright'], 128))
    # A bubble bursting at the surface, in turn at two places.
    bx = 9 if f % 2 == 0 else 23
    c.circle(bx, 4, 2 if f < 2 else 1, p['rim'])
    c.set(bx, 3, rgb('#ffffff'))
    return c


def lava(th, top, f=0):
    return liquid(liquid_kind(th), top, f)


def water_top(th):
    c = Canvas(T, T)
    w = rgb('#3a7ae0', 200)
    c.rect(0, 6, T, T - 6, w)
    for x in range(T):
        y = 4 + ((x // 4) % 2)
        c.rect(x, y, 1, 3, rgb('#8ad0ff', 220))
        c.set(x, y, rgb('#ffffff', 230))
    return c


def ladder(th):
    c = Canvas(T, T)
    if th['name'] == 'rain forest':
        v = th['leaf']
        c.rect(14, 0, 4, T, v)
        for y in range(2, T, 8):
            c.oval(6, y, 9, 5, shade(v, 320)); c.oval(17, y + 4, 9, 5, v)
        return c.outline(OUT)
    wdc = th['plank']
    c.rect(5, 0, 4, T, wdc); c.rect(23, 0, 4, T, wdc)
    for y in range(4, T, 8):
        c.rect(5, y, 22, 3, shade(wdc, 320))
    c.rect(5, 0, 1, T, OUT); c.rect(8, 0, 1, T, OUT); c.rect(23, 0, 1, T, OUT); c.rect(26, 0, 1, T, OUT)
    return c


def fence(th):
    c = Canvas(T, T)
    wdc = th['plank'] if th['name'] != 'castle' else rgb('#5a6270')
    for x in (4, 20):
        c.rect(x, 10, 8, 22, wdc)
        c.poly([(x, 10), (x + 4, 5), (x + 8, 10)], wdc)
    c.rect(0, 14, T, 4, shade(wdc, 170)); c.rect(0, 24, T, 4, shade(wdc, 170))
    return c.outline(OUT)


def bridge(th):
    c = Canvas(T, T)
    p = th['plank']
    c.rect(0, 0, T, 10, p)
    for x in range(0, T, 8):
        c.rect(x, 0, 1, 10, shade(p, 150))
        c.rect(x + 3, 3, 2, 2, shade(p, 120))
    c.rect(0, 0, T, 2, shade(p, 330))
    c.rect(0, 0, T, 1, OUT); c.rect(0, 9, T, 1, OUT)
    c.line(0, 10, 16, 18, rgb('#c8b08a'), 1); c.line(16, 18, 31, 10, rgb('#c8b08a'), 1)
    return c


def crate(th):
    c = Canvas(T, T)
    p = th['plank']
    c.rect(0, 0, T, T, p)
    c.rect(3, 3, T - 6, T - 6, shade(p, 170))
    for i in range(3, T - 3, 6):
        c.rect(3, i, T - 6, 5, shade(p, 300 if (i // 6) % 2 else 256))
    c.line(3, 3, T - 4, T - 4, p, 3)
    c.frame(0, 0, T, T, OUT)
    c.frame(3, 3, T - 6, T - 6, shade(p, 120))
    return c


def sign(th, arrow):
    c = Canvas(T, T)
    p = th['plank']
    c.rect(14, 14, 4, 18, shade(p, 170))
    if arrow:
        c.poly([(3, 4), (22, 4), (30, 11), (22, 18), (3, 18)], p)
        c.poly([(10, 8), (18, 8), (18, 6), (23, 11), (18, 16), (18, 14), (10, 14)], rgb('#fff3b0'))
    else:
        c.rect(3, 4, 26, 14, p)
        for y in (8, 12):
            c.rect(7, y, 18, 1, shade(p, 140))
    return c.outline(OUT)


def bush(th, part):
    c = Canvas(T, T)
    g = th['leaf']
    if part == 'L':
        c.oval(10, 10, 30, 26, g); c.oval(14, 12, 10, 8, shade(g, 330))
    elif part == 'M':
        c.oval(-8, 6, 24, 30, g); c.oval(12, 8, 26, 28, g)
        c.oval(2, 10, 10, 8, shade(g, 330)); c.oval(20, 12, 8, 6, shade(g, 330))
        c.rect(0, 20, T, 12, g)
    else:
        c.oval(-8, 10, 30, 26, g); c.oval(2, 12, 10, 8, shade(g, 330))
    c.rect(0, T - 1, T, 1, CLEAR)
    c.outline(OUT)
    if part != 'L':
        for y in range(T):
            if c.get(0, y) == OUT and c.get(1, y) != OUT and y > 18:
                c.set(0, y, g)
    if part != 'R':
        for y in range(T):
            if c.get(T - 1, y) == OUT and y > 18:
                c.set(T - 1, y, g)
    return c


def tuft(th):
    c = Canvas(T, T)
    g = th['leaf']
    for i, x in enumerate((8, 12, 16, 20, 24)):
        c.line(16, 31, x, 18 + (i % 2) * 4, g if i % 2 else shade(g, 330), 2)
    return c.outline(OUT)


def flower_tile(th):
    c = Canvas(T, T)
    c.rect(15, 16, 2, 16, th['leaf'])
    c.oval(8, 22, 8, 4, th['leaf'])
    for (x, y) in ((12, 6), (18, 10), (12, 14), (6, 10)):
        c.circle(x + 1, y + 1, 3, th['flower'])
    c.circle(13, 11, 2, rgb('#fff3b0'))
    return c.outline(OUT)


def rock(th):
    c = Canvas(T, T)
    s = th['stone']
    c.poly([(2, 31), (6, 18), (14, 12), (24, 14), (30, 24), (30, 31)], s)
    c.poly([(8, 20), (14, 15), (20, 16)], shade(s, 340))
    return c.outline(OUT)


def trunk(th):
    c = Canvas(T, T)
    t = th['trunk']
    c.rect(9, 0, 14, T, t)
    for y in range(2, T, 7):
        c.rect(12, y, 2, 4, shade(t, 150)); c.rect(18, y + 3, 2, 4, shade(t, 330))
    c.rect(9, 0, 1, T, OUT); c.rect(22, 0, 1, T, OUT)
    return c


def treetop(th):
    c = Canvas(T, T)
    g = th['leaf']
    if th['name'] in ('desert', 'seaside'):  # a palm
        for pts in ([(16, 12), (0, 16), (4, 10)], [(16, 12), (31, 16), (28, 9)], [(16, 12), (6, 2), (12, 3)],
                    [(16, 12), (26, 2), (20, 3)]):
            c.poly(pts, g)
        c.circle(15, 14, 3, th['trunk'])
        c.rect(13, 14, 6, 18, th['trunk'])
        return c.outline(OUT)
    c.oval(1, 1, 30, 28, g)
    c.oval(6, 4, 12, 9, shade(g, 330))
    c.rect(11, 28, 10, 4, th['trunk'])
    return c.outline(OUT)


def cloud(th, part):
    c = Canvas(T, T)
    w = th['cloud']
    if part == 'L':
        c.oval(10, 12, 30, 18, w)
    elif part == 'M':
        c.oval(-4, 2, 24, 26, w); c.oval(12, 6, 24, 24, w); c.rect(0, 16, T, 14, w)
    else:
        c.oval(-8, 12, 30, 18, w)
    c.outline(shade(w, 200))
    return c


def hill(th, part):
    c = Canvas(T, T)
    h = th['hill']
    if part == 'L':
        c.poly([(0, 32), (32, 0), (32, 32)], h)
        c.line(0, 31, 31, 0, shade(h, 160), 1)
    elif part == 'R':
        c.poly([(0, 0), (32, 32), (0, 32)], h)
        c.line(0, 0, 31, 31, shade(h, 160), 1)
    elif part == 'M':
        c.rect(0, 0, T, T, h)
        c.rect(8, 10, 3, 3, shade(h, 170)); c.rect(22, 20, 3, 3, shade(h, 170))
    else:
        c.oval(0, 4, 32, 40, h)
        c.rect(0, 24, T, 8, h)
        c.oval(6, 8, 8, 6, shade(h, 330))
    return c


def column(th):
    c = Canvas(T, T)
    s = th['stone']
    c.rect(6, 0, 20, T, s)
    for x in (10, 15, 20):
        c.rect(x, 0, 2, T, shade(s, 170))
    c.rect(6, 0, 2, T, shade(s, 330))
    c.rect(6, 0, 1, T, OUT); c.rect(25, 0, 1, T, OUT)
    return c


# ---- theme decorations (indices 48-63) -------------------------------------------------------------
def cactus_top(th):
    c = Canvas(T, T)
    g = rgb('#3f9a3a')
    c.oval(10, 2, 12, 14, g); c.rect(10, 9, 12, 23, g)
    c.rect(2, 16, 8, 4, g); c.oval(2, 6, 5, 12, g)
    for y in range(6, T, 5):
        c.set(13, y, shade(g, 330)); c.set(18, y + 2, shade(g, 330))
    return c.outline(OUT)


def cactus_bottom(th):
    c = Canvas(T, T)
    g = rgb('#3f9a3a')
    c.rect(10, 0, 12, T, g)
    c.rect(22, 4, 7, 4, g); c.oval(25, 0, 5, 8, g)
    for y in range(1, T, 5):
        c.set(13, y, shade(g, 330)); c.set(18, y + 2, shade(g, 330))
    c.outline(OUT)
    c.rect(11, 0, 10, 1, g)
    return c


def skull(th):
    c = Canvas(T, T)
    b = rgb('#f1ede0')
    c.oval(8, 14, 16, 13, b); c.rect(11, 24, 10, 5, b)
    c.rect(11, 19, 4, 4, OUT); c.rect(18, 19, 4, 4, OUT)
    c.rect(13, 29, 6, 2, b)
    return c.outline(OUT)


def pot(th):
    c = Canvas(T, T)
    p = th['brick']
    c.oval(6, 10, 20, 22, p); c.rect(11, 6, 10, 6, p)
    c.rect(9, 5, 14, 3, shade(p, 170))
    c.rect(8, 18, 16, 2, th['accent'])
    return c.outline(OUT)


def torch(th):
    c = Canvas(T, T)
    c.rect(14, 14, 4, 14, rgb('#7a4a25'))
    c.rect(12, 12, 8, 4, rgb('#5a6270'))
    c.oval(11, 1, 10, 13, rgb('#ff8a1f'))
    c.oval(13, 5, 6, 8, rgb('#ffd84a'))
    c.rect(10, 26, 12, 3, rgb('#5a6270'))
    return c.outline(OUT)


def window(th):
    c = Canvas(T, T)
    c.oval(8, 2, 16, 16, OUT); c.rect(8, 10, 16, 20, OUT)
    c.oval(10, 4, 12, 12, rgb('#3a4a8a')); c.rect(10, 10, 12, 18, rgb('#3a4a8a'))
    c.rect(15, 4, 2, 24, OUT); c.rect(10, 15, 12, 2, OUT)
    c.rect(11, 7, 2, 3, rgb('#8ab0ff'))
    return c


def chain(th):
    c = Canvas(T, T)
    m = rgb('#8a93a3')
    for y in range(0, T, 8):
        c.frame(13, y, 6, 9, m)
    return c.outline(OUT)


def banner(th):
    c = Canvas(T, T)
    c.rect(4, 2, 24, 2, rgb('#7a4a25'))
    c.poly([(6, 4), (26, 4), (26, 30), (16, 24), (6, 30)], rgb('#b8332e'))
    c.circle(15, 13, 4, th['accent'])
    return c.outline(OUT)


def barrel(th):
    c = Canvas(T, T)
    p = th['plank']
    c.oval(5, 4, 22, 27, p); c.rect(6, 8, 20, 18, p)
    for y in (9, 22):
        c.rect(5, y, 22, 2, rgb('#5a6270'))
    c.rect(10, 6, 2, 22, shade(p, 330))
    return c.outline(OUT)


def palm_trunk(th):
    c = Canvas(T, T)
    t = th['trunk']
    for y in range(0, T, 6):
        c.rect(13 - (y // 12), y, 8, 6, t if (y // 6) % 2 else shade(t, 330))
    return c.outline(OUT)


def fern(th):
    c = Canvas(T, T)
    g = th['leaf']
    for (x0, x1, y1) in ((16, 2, 10), (16, 30, 10), (16, 6, 2), (16, 26, 2), (16, 16, 0)):
        c.line(x0, 31, x1, y1, g, 2)
        c.line(x0, 31, (x0 + x1) // 2, (31 + y1) // 2 - 3, shade(g, 330), 2)
    return c.outline(OUT)


def mushroom_deco(th):
    c = Canvas(T, T)
    c.rect(12, 18, 8, 12, rgb('#f7e6c8'))
    c.oval(5, 8, 22, 14, rgb('#e8413c'))
    c.circle(11, 12, 2, rgb('#ffffff')); c.circle(20, 13, 2, rgb('#ffffff'))
    return c.outline(OUT)


def wagon_wheel(th):
    c = Canvas(T, T)
    p = th['plank']
    c.circle(15, 16, 13, p); c.circle(15, 16, 10, CLEAR)
    for (dx, dy) in ((10, 0), (0, 10), (7, 7), (7, -7)):
        c.line(15 - dx, 16 - dy, 15 + dx, 16 + dy, p, 2)
    c.circle(15, 16, 2, shade(p, 150))
    return c.outline(OUT)


def tumbleweed(th):
    c = Canvas(T, T)
    p = rgb('#b8985a')
    for i in range(8):
        h = hash_xy(i, 11)
        c.line(6 + h % 20, 12 + (h >> 5) % 16, 6 + (h >> 10) % 20, 12 + (h >> 15) % 16, p, 1)
    c.oval(5, 11, 22, 20, CLEAR)
    for i in range(12):
        h = hash_xy(i, 13)
        c.line(16, 21, 6 + h % 20, 12 + (h >> 5) % 18, p, 1)
    return c.outline(OUT)


def lantern(th):
    c = Canvas(T, T)
    c.rect(15, 0, 2, 8, rgb('#5a6270'))
    c.rect(10, 8, 12, 3, rgb('#5a6270'))
    c.rect(11, 11, 10, 12, rgb('#ffd84a'))
    c.rect(15, 11, 2, 12, rgb('#fff3b0'))
    c.rect(10, 23, 12, 3, rgb('#5a6270'))
    return c.outline(OUT)


def crystal(th):
    c = Canvas(T, T)
    col = th['accent']
    c.poly([(8, 31), (11, 12), (15, 31)], col)
    c.poly([(13, 31), (18, 4), (23, 31)], shade(col, 330))
    c.poly([(20, 31), (25, 16), (28, 31)], col)
    return c.outline(OUT)


def shell(th):
    c = Canvas(T, T)
    p = th['flower']
    c.poly([(16, 30), (4, 18), (8, 10), (16, 8), (24, 10), (28, 18)], p)
    for x in (10, 16, 22):
        c.line(16, 29, x, 11, shade(p, 160), 1)
    c.rect(12, 27, 8, 3, shade(p, 140))
    return c.outline(OUT)


def starfish(th):
    c = Canvas(T, T)
    o = rgb('#f28a3a')
    for (x, y) in ((16, 14), (6, 21), (26, 21), (10, 30), (22, 30)):
        c.line(16, 23, x, y, o, 5)
    c.circle(16, 23, 4, o)
    c.set(16, 22, shade(o, 300))
    return c.outline(OUT)


def arch_stone(th):
    c = stone_block(th)
    c.oval(6, 6, 20, 20, shade(th['stone'], 150))
    c.oval(9, 9, 14, 14, shade(th['stone'], 330))
    return c


DECOS = {
    'desert': [cactus_top, cactus_bottom, palm_trunk, treetop, skull, pot, tumbleweed, rock,
               cactus_top, cactus_bottom, fern, crystal, torch, banner, barrel, arch_stone],
    'rain forest': [fern, mushroom_deco, palm_trunk, treetop, lantern, pot, crystal, skull,
                    fern, mushroom_deco, torch, rock, barrel, banner, chain, arch_stone],
    'wild west': [cactus_top, cactus_bottom, wagon_wheel, barrel, tumbleweed, skull, lantern, pot,
                  cactus_top, cactus_bottom, torch, rock, fern, banner, chain, arch_stone],
    'seaside': [palm_trunk, treetop, shell, starfish, rock, barrel, lantern, pot,
                palm_trunk, treetop, shell, starfish, fern, crystal, chain, arch_stone],
    'castle': [torch, window, chain, banner, lantern, skull, barrel, pot,
               torch, window, chain, banner, crystal, mushroom_deco, arch_stone, rock],
}


def tileset(th):
    tiles = [
        ground(th, top=True, left=True), ground(th, top=True), ground(th, top=True, right=True),
        ground(th, top=True, left=True, right=True),
        oneway(th, left=True), oneway(th), oneway(th, right=True), oneway(th, left=True, right=True),
        ground(th, left=True), ground(th), ground(th, right=True), ground(th, left=True, right=True),
        ground(th, left=True, bottom=True), ground(th, bottom=True), ground(th, right=True, bottom=True),
        ground(th, top=True, left=True, right=True, bottom=True),
        stone_block(th), brick(th), pipe_piece(th, 'topL'), pipe_piece(th, 'topR'),
        spikes(th), lava(th, True), lava(th, False), water_top(th),
        ladder(th), fence(th), pipe_piece(th, 'bodyL'), pipe_piece(th, 'bodyR'),
        bridge(th), crate(th), sign(th, False), sign(th, True),
        bush(th, 'L'), bush(th, 'M'), bush(th, 'R'), tuft(th), flower_tile(th), rock(th), trunk(th), treetop(th),
        cloud(th, 'L'), cloud(th, 'M'), cloud(th, 'R'), hill(th, 'L'), hill(th, 'M'), hill(th, 'R'),
        hill(th, 'top'), column(th),
    ]
    tiles += [fn(th) for fn in DECOS[th['name']]]
    assert len(tiles) == 64
    sheet = Canvas(8 * T, 8 * T)
    for i, t in enumerate(tiles):
        sheet.paste(t, (i % 8) * T, (i // 8) * T)
    return sheet


TILES_MD = """# Tileset index layout

All five tilesets (Tileset_1.png desert, Tileset_2.png rain forest, Tileset_3.png wild west,
Tileset_4.png seaside, Tileset_5.png castle) share this layout: 8 columns x 8 rows of 32x32 px = 256x256 px, no margin,
no spacing. Index is 0-based inside a tileset; Tiled gid = firstgid + index.

| row | tiles |
|---|---|
| 0 | 0 ground top-left, 1 ground top, 2 ground top-right, 3 ground top single column, 4 one-way left, 5 one-way middle, 6 one-way right, 7 one-way single |
| 1 | 8 ground left, 9 ground fill, 10 ground right, 11 ground single column body, 12 ground bottom-left, 13 ground bottom, 14 ground bottom-right, 15 ground single block (all edges) |
| 2 | 16 stone block (solid), 17 brick (decoration), 18 pipe top-left, 19 pipe top-right, 20 spikes (trap), 21 lava/acid top (trap), 22 lava/acid body, 23 water top (decor); the game moves 21 and 22 through the objects sheet's frames liquid_lava_top/_body or liquid_acid_top/_body (acid in the rain forest, lava elsewhere) |
| 3 | 24 ladder/vine (decor), 25 fence, 26 pipe body-left, 27 pipe body-right, 28 bridge plank (one-way look), 29 crate (solid), 30 sign post, 31 arrow sign |
| 4 | 32 bush left, 33 bush middle, 34 bush right, 35 grass tuft, 36 flower, 37 rock, 38 tree trunk, 39 tree top |
| 5 | 40 cloud left, 41 cloud middle, 42 cloud right, 43 hill left, 44 hill middle, 45 hill right, 46 hill top, 47 column |
| 6-7 | 48-63 free theme decorations (cactus, palms, torches, chains, windows, ...), decoration only |

Theme decorations (48-63) per tileset:

"""


def _deco_table():
    lines = []
    for key in sorted(THEMES):
        th = THEMES[key]
        names = ', '.join('%d %s' % (48 + i, fn.__name__.replace('_', ' ')) for i, fn in enumerate(DECOS[th['name']]))
        lines.append('- %s.png (%s): %s' % (key, th['name'], names))
    return '\n'.join(lines) + '\n'


def generate():
    out = {}
    for key in sorted(THEMES):
        out['Maps/%s.png' % key] = tileset(THEMES[key]).png()
    out['Maps/TILES.md'] = (TILES_MD + _deco_table()).encode('ascii')
    return out
