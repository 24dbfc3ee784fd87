"""Enemy sheet: every enemy kind with two move frames and, where it makes sense, a dead frame.

Enemies face left (towards an approaching player); the game mirrors them when they turn.
"""
from .canvas import Canvas, Sheet, rgb, shade, vflipped, squashed

OUT = rgb('#1b1428')
WHITE = rgb('#ffffff')
BLACK = rgb('#1b1428')


def eye(c, x, y, big=False, look=-1):
    """White eye with a pupil looking left (look=-1) or right (look=1)."""
    if big:
        c.rect(x, y, 4, 4, WHITE)
        c.rect(x + (0 if look < 0 else 2), y + 1, 2, 3, BLACK)
    else:
        c.rect(x, y, 3, 3, WHITE)
        c.rect(x + (0 if look < 0 else 1), y + 1, 2, 2, BLACK)


def done(c):
    return c.outline(OUT)


# ---------------------------------------------------------------------------------------------
def beetle(f):
    c = Canvas(32, 32)
    shell = rgb('#7b3fc4')
    # legs
    legc = rgb('#2a1d3a')
    for i, lx in enumerate((9, 15, 21)):
        off = (1 if (i + f) % 2 else -1)
        c.line(lx, 24, lx + off, 29, legc, 2)
    c.oval(7, 12, 22, 16, shell)
    c.oval(9, 13, 16, 7, shade(shell, 330))
    c.line(18, 13, 18, 26, shade(shell, 150), 1)
    c.oval(2, 17, 10, 9, rgb('#3a2a52'))          # head
    eye(c, 4, 19)
    c.line(5, 17, 2, 13 + f, legc, 1)               # antennae
    c.line(8, 17, 7, 12 + f, legc, 1)
    return done(c)


def snail(f):
    c = Canvas(32, 32)
    body = rgb('#b8d84a')
    c.rect(3 - f, 24, 24 + f, 5, body)
    c.oval(1 - f, 20, 9, 9, body)
    c.line(4 - f, 21, 2 - f, 14, body, 2)
    c.line(7 - f, 21, 7 - f, 14, body, 2)
    c.rect(1 - f, 13, 3, 3, WHITE); c.set(1 - f, 14, BLACK)
    c.rect(6 - f, 13, 3, 3, WHITE); c.set(6 - f, 14, BLACK)
    _shell(c, 10, 7, 20, 0)
    c.rect(3 - f, 28, 24 + f, 1, shade(body, 170))
    return done(c)


def _shell(c, x, y, s, rot, col=rgb('#f08a24')):
    c.oval(x, y, s, s, col)
    c.oval(x + 2, y + 2, s - 4, s - 4, shade(col, 320))
    c.oval(x + 4, y + 4, s - 8, s - 8, col)
    c.oval(x + 7, y + 7, s - 14, s - 14, shade(col, 180))
    # spiral notch moves with rotation
    nx = [x + s // 2 - 1, x + s - 5, x + s // 2 - 1, x + 3][rot % 4]
    ny = [y + 2, y + s // 2 - 1, y + s - 5, y + s // 2 - 1][rot % 4]
    c.rect(nx, ny, 3, 3, shade(col, 140))


def snail_shell(f):
    c = Canvas(32, 32)
    _shell(c, 6, 8, 21, f * 2)
    c.rect(6, 28, 21, 1, (0, 0, 0, 0))
    return done(c)


def frog(f):
    c = Canvas(32, 32)
    g = rgb('#3fb84a')
    if f == 0:
        c.oval(6, 14, 22, 15, g)
        c.oval(19, 20, 11, 10, shade(g, 170))            # back leg
        c.oval(9, 20, 12, 8, rgb('#d8f08a'))             # belly
        c.rect(5, 27, 6, 3, shade(g, 170))
        c.rect(22, 28, 8, 2, shade(g, 170))
        c.circle(10, 13, 4, g); c.circle(19, 13, 4, g)
        eye(c, 8, 11, True); eye(c, 17, 11, True)
        c.rect(7, 22, 6, 1, shade(g, 140))
    else:
        c.oval(5, 6, 22, 15, g)
        c.line(22, 18, 29, 27, shade(g, 170), 3)
        c.line(8, 18, 3, 25, shade(g, 170), 3)
        c.oval(8, 11, 12, 8, rgb('#d8f08a'))
        c.circle(9, 6, 4, g); c.circle(18, 6, 4, g)
        eye(c, 7, 4, True); eye(c, 16, 4, True)
    return done(c)


def _bird(f, body, belly, beak, wing):
    c = Canvas(32, 32)
    c.oval(7, 11, 20, 15, body)
    c.oval(9, 17, 12, 8, belly)
    c.poly([(26, 15), (31, 12), (31, 20), (26, 19)], shade(body, 170))   # tail
    c.poly([(2, 17), (8, 15), (8, 20)], beak)
    eye(c, 9, 14)
    if f == 0:
        c.poly([(14, 15), (24, 15), (22, 3), (17, 6)], wing)
    else:
        c.poly([(14, 18), (24, 18), (23, 28), (16, 26)], wing)
    c.rect(13, 25, 2, 3, beak); c.rect(18, 25, 2, 3, beak)
    return done(c)


def bird(f):
    return _bird(f, rgb('#3a8fe0'), rgb('#bfe4ff'), rgb('#f2a31f'), rgb('#2466b0'))


def vbird(f):
    c = Canvas(32, 32)
    body = rgb('#c23a8a')
    c.oval(9, 9, 15, 16, body)
    c.oval(12, 15, 9, 8, rgb('#f3b6d8'))
    if f == 0:
        c.poly([(10, 14), (1, 4), (3, 16)], shade(body, 170))
        c.poly([(23, 14), (31, 4), (29, 16)], shade(body, 170))
    else:
        c.poly([(10, 16), (1, 26), (4, 14)], shade(body, 170))
        c.poly([(23, 16), (31, 26), (28, 14)], shade(body, 170))
    c.poly([(14, 17), (19, 17), (16, 21)], rgb('#f2a31f'))
    eye(c, 12, 12); eye(c, 18, 12, look=1)
    c.rect(13, 24, 2, 4, rgb('#f2a31f')); c.rect(18, 24, 2, 4, rgb('#f2a31f'))
    return done(c)


def cactus(f):
    c = Canvas(32, 32)
    g = rgb('#3f9a3a')
    c.oval(10, 3, 12, 28, g)
    c.rect(10, 14, 12, 16, g)
    ay = 8 if f else 12
    c.rect(3, ay + 4, 7, 4, g); c.oval(2, ay - 2, 5, 10, g)
    c.rect(22, 16 - (2 if f else 0), 7, 4, g); c.oval(25, 9 - (2 if f else 0), 5, 10, g)
    for y in range(6, 30, 4):
        c.set(13, y, shade(g, 330)); c.set(18, y + 2, shade(g, 330))
    eye(c, 11, 11); eye(c, 17, 11)
    c.rect(13, 17, 5, 2 if f else 1, BLACK)
    c.oval(13, 0, 6, 5, rgb('#f27ab8'))       # flower on top
    c.rect(8, 29, 16, 3, rgb('#b86a2c'))      # pot
    return done(c)


def crab(f):
    c = Canvas(32, 32)
    r = rgb('#e0482e')
    for i, lx in enumerate((8, 12, 19, 23)):
        d = 1 if (i + f) % 2 else -1
        c.line(lx, 24, lx + d * 2, 30, shade(r, 170), 2)
    c.oval(5, 14, 22, 13, r)
    c.oval(8, 15, 14, 5, shade(r, 320))
    cy = 6 if f else 9
    c.line(7, 18, 4, cy + 4, r, 2); c.line(25, 18, 28, cy + 4, r, 2)
    c.oval(0, cy, 8, 7, r); c.oval(24, cy, 8, 7, r)
    c.rect(2, cy, 3, 2, (0, 0, 0, 0)); c.rect(27, cy, 3, 2, (0, 0, 0, 0))
    c.line(12, 15, 11, 10, r, 1); c.line(19, 15, 20, 10, r, 1)
    eye(c, 10, 8); eye(c, 19, 8, look=1)
    c.rect(13, 22, 6, 1, shade(r, 140))
    return done(c)


def octopus(f):
    c = Canvas(32, 32)
    p = rgb('#9a4fd0')
    for i in range(5):
        x = 5 + i * 5
        sway = (1 if (i + f) % 2 else -1) * 2
        c.line(x, 18, x + sway, 29, shade(p, 200), 3)
        c.rect(x + sway - 1, 28, 3, 2, shade(p, 200))
    c.oval(5, 2, 22, 20, p)
    c.oval(9, 4, 8, 6, shade(p, 340))
    eye(c, 9, 11, True); eye(c, 18, 11, True)
    c.rect(14, 18, 4, 2, shade(p, 140))
    return done(c)


SKELETON_COLOURS = [
    (rgb('#f1ede0'), rgb('#7a6a4a')),    # 1: bone white, leather belt
    (rgb('#cfe3b8'), rgb('#4a6a3a')),    # 2: mossy
    (rgb('#f1ede0'), rgb('#b8332e')),    # 3: red armour
    (rgb('#d8e0f0'), rgb('#3a5ab8')),    # 4: blue armour
]


def skeleton(variant, f):
    bone, armour = SKELETON_COLOURS[variant]
    c = Canvas(32, 48)
    dark = shade(bone, 170)
    # legs
    l1, l2 = (-2, 2) if f == 1 else (3, -3)
    c.line(14, 32, 14 + l1, 44, dark, 2); c.line(18, 32, 18 + l2, 44, bone, 2)
    c.rect(12 + l1, 44, 5, 3, armour); c.rect(16 + l2, 44, 5, 3, shade(armour, 220))
    # spine and ribs
    c.rect(15, 16, 2, 16, bone)
    for y in (18, 21, 24):
        c.rect(11, y, 10, 2, bone)
    c.rect(11, 29, 10, 3, armour)                       # belt / armour skirt
    if variant >= 2:
        c.rect(10, 16, 12, 9, armour)                   # breastplate
        c.rect(12, 17, 3, 3, shade(armour, 320))
    # arms (f 2: the throwing arm up with a bone)
    ay = 2 if f == 1 else 0
    if f == 2:
        c.line(11, 18, 5, 10, bone, 2)
        c.rect(2, 7, 5, 2, bone)
    else:
        c.line(11, 18, 6, 26 + ay, bone, 2)
    c.line(21, 18, 25, 25 - ay, dark, 2)
    # skull
    c.oval(8, 2, 16, 14, bone)
    c.rect(11, 13, 10, 4, bone)
    c.rect(10, 7, 4, 4, BLACK); c.rect(17, 7, 4, 4, BLACK)
    c.set(11, 8, rgb('#e8413c')); c.set(18, 8, rgb('#e8413c'))
    c.rect(15, 11, 2, 2, dark)
    for x in range(12, 21, 2):
        c.set(x, 15, BLACK)
    if variant >= 2:
        c.oval(7, 0, 18, 8, armour)                     # helmet
        c.rect(7, 4, 18, 2, shade(armour, 170))
    return done(c)


def boss(f):
    """The castle's keeper: a crowned skeleton king in a cape, 48x64; f 0/1 walk, 2 throws."""
    c = Canvas(48, 64)
    bone = rgb('#f1ede0')
    dark = shade(bone, 170)
    cape = rgb('#6a2a8a')
    gold = rgb('#f2c23a')
    armour = rgb('#3a3a52')
    c.poly([(14, 20), (34, 20), (40, 56), (8, 56)], cape)             # cape behind
    c.poly([(16, 22), (32, 22), (36, 54), (12, 54)], shade(cape, 150))
    l1, l2 = (4, -4) if f == 0 else (-3, 3)
    c.line(20, 42, 20 + l1, 58, dark, 3); c.line(28, 42, 28 + l2, 58, bone, 3)
    c.rect(17 + l1, 58, 7, 4, armour); c.rect(25 + l2, 58, 7, 4, shade(armour, 220))
    c.rect(15, 22, 18, 16, armour)                                     # breastplate
    c.rect(18, 24, 4, 4, shade(armour, 330))
    c.rect(15, 36, 18, 6, gold)                                        # belt
    c.rect(22, 37, 4, 4, rgb('#e8413c'))
    if f == 2:
        c.line(15, 25, 4, 16, bone, 3)                                 # throwing arm up
        c.rect(1, 12, 5, 5, bone)
    else:
        ay = 3 if f else 0
        c.line(15, 25, 8, 38 + ay, bone, 3)
    c.line(33, 25, 39, 36, dark, 3)
    c.oval(12, 2, 24, 20, bone)                                        # skull
    c.rect(16, 17, 16, 6, bone)
    c.rect(15, 9, 6, 6, BLACK); c.rect(27, 9, 6, 6, BLACK)
    c.rect(17, 11, 2, 2, rgb('#e8413c')); c.rect(29, 11, 2, 2, rgb('#e8413c'))
    c.rect(23, 15, 3, 3, dark)
    for x in range(18, 31, 3):
        c.rect(x, 21, 1, 2, BLACK)
    c.poly([(12, 6), (14, -1), (18, 4), (24, -2), (30, 4), (34, -1), (36, 6)], gold)   # crown
    c.rect(12, 4, 24, 3, gold)
    c.rect(23, 2, 2, 2, rgb('#e8413c'))
    return done(c)


def chain_ball(f):
    c = Canvas(32, 32)
    m = rgb('#5a6270')
    spikes = [(16, 0), (31, 16), (16, 31), (0, 16), (5, 5), (26, 5), (26, 26), (5, 26)]
    for i, (sx, sy) in enumerate(spikes):
        col = rgb('#c9d2de') if (i + f) % 2 else rgb('#8a93a3')
        c.line(16, 16, sx, sy, col, 3)
    c.circle(16, 16, 10, m)
    c.oval(9, 9, 8, 6, shade(m, 360))
    c.rect(10 + f * 8, 18, 3, 2, shade(m, 150))
    return done(c)


def chain_link():
    c = Canvas(16, 16)
    c.oval(2, 3, 12, 10, rgb('#8a93a3'))
    c.oval(5, 6, 6, 4, (0, 0, 0, 0))
    c.rect(4, 4, 3, 1, rgb('#dfe6ee'))
    return done(c)


def saw(f):
    c = Canvas(32, 32)
    steel = rgb('#b9c3cf')
    # teeth: 12 triangles around the rim, offset by half a tooth in frame 1
    for (ox, oy, ix1, iy1, ix2, iy2) in SAW_POINTS[f]:
        c.poly([(ox, oy), (ix1, iy1), (ix2, iy2)], steel)
    c.circle(16, 16, 11, steel)
    c.circle(16, 16, 8, shade(steel, 300))
    c.circle(16, 16, 3, rgb('#5a6270'))
    c.line(9 + f, 12 - f, 13, 9, WHITE, 1)
    return done(c)


# Pre-computed saw teeth (outer tip, two inner points) for 12 teeth, two rotations; integer tables
# keep the sheet free of floating-point trigonometry.
SAW_POINTS = [
    [(16, 0, 13, 6, 19, 6), (24, 2, 19, 6, 24, 9), (30, 8, 24, 9, 27, 13), (31, 16, 27, 13, 27, 19),
     (30, 24, 27, 19, 24, 23), (24, 30, 24, 23, 19, 26), (16, 31, 19, 26, 13, 26), (8, 30, 13, 26, 8, 23),
     (2, 24, 8, 23, 5, 19), (0, 16, 5, 19, 5, 13), (2, 8, 5, 13, 8, 9), (8, 2, 8, 9, 13, 6)],
    [(20, 1, 16, 5, 22, 7), (28, 5, 22, 7, 26, 11), (31, 12, 26, 11, 27, 16), (31, 20, 27, 16, 26, 21),
     (28, 27, 26, 21, 22, 25), (20, 31, 22, 25, 16, 27), (12, 31, 16, 27, 10, 25), (4, 27, 10, 25, 6, 21),
     (1, 20, 6, 21, 5, 16), (1, 12, 5, 16, 6, 11), (4, 5, 6, 11, 10, 7), (12, 1, 10, 7, 16, 5)],
]


def fireball(f):
    c = Canvas(32, 32)
    c.oval(6 - f, 2 + f, 20 + f, 22, rgb('#e8413c'))
    c.poly([(8, 10), (16, 0 + f * 2), (24, 10)], rgb('#e8413c'))
    c.oval(8, 8 + f, 16, 17, rgb('#ff8a1f'))
    c.oval(11, 13, 10, 11, rgb('#ffd84a'))
    c.oval(13, 17, 6, 6, rgb('#fff6c8'))
    eye(c, 11, 15); eye(c, 18, 15, look=1)
    c.rect(0, 26, 32, 6, (0, 0, 0, 0))
    c.oval(9, 20, 14, 9, rgb('#ff8a1f'))
    c.oval(12, 21, 8, 6, rgb('#ffd84a'))
    return done(c)


def spider(f):
    c = Canvas(32, 32)
    b = rgb('#34283f')
    c.rect(15, 0, 1, 8, rgb('#dfe6ee'))                  # silk thread
    for i, (x0, y0) in enumerate(((10, 14), (10, 18), (22, 14), (22, 18))):
        side = -1 if x0 < 16 else 1
        lift = (2 if (i + f) % 2 else -1)
        kx, ky = x0 + side * 6, y0 - 4 + lift
        c.line(x0, y0, kx, ky, b, 2)
        c.line(kx, ky, kx + side * 3, ky + 10, b, 2)
    c.oval(8, 8, 16, 16, b)
    c.oval(11, 9, 6, 4, shade(b, 400))
    c.oval(10, 18, 12, 9, shade(b, 140))
    eye(c, 11, 13); eye(c, 18, 13, look=1)
    c.set(13, 21, rgb('#e8413c')); c.set(18, 21, rgb('#e8413c'))
    return done(c)


def turtle(f):
    c = Canvas(32, 32)
    skin = rgb('#f2c23a')
    shellc = rgb('#2f9a4a')
    l1, l2 = (1, -1) if f == 0 else (-1, 1)
    c.rect(8 + l1, 25, 4, 5, skin); c.rect(20 + l2, 25, 4, 5, skin)
    c.oval(0, 12, 10, 10, skin)                          # head
    c.rect(4, 18, 6, 5, skin)
    eye(c, 2, 14)
    c.oval(6, 8, 24, 20, shellc)
    c.rect(6, 22, 24, 4, rgb('#f7e6a8'))
    for x in (11, 17, 23):
        c.rect(x, 12, 3, 3, shade(shellc, 320))
    c.rect(28, 20, 3, 2, skin)                           # tail
    return done(c)


def turtle_shell(f):
    c = Canvas(32, 32)
    shellc = rgb('#2f9a4a')
    c.oval(4, 10, 24, 18, shellc)
    c.rect(4, 22, 24, 4, rgb('#f7e6a8'))
    xs = (9, 15, 21) if f == 0 else (6, 12, 18)
    for x in xs:
        c.rect(x, 14, 3, 3, shade(shellc, 320))
    return done(c)


def _fish(f, body, fin, belly, wings=False):
    c = Canvas(32, 32)
    c.oval(3, 9, 22, 15, body)
    c.oval(6, 16, 14, 6, belly)
    t = 2 if f else -2
    c.poly([(23, 16), (31, 9 + t), (31, 23 + t)], fin)
    c.poly([(11, 10), (18, 4), (19, 11)], fin)
    if wings:
        if f == 0:
            c.poly([(10, 15), (20, 15), (24, 2)], shade(fin, 300))
        else:
            c.poly([(10, 17), (20, 17), (22, 28)], shade(fin, 300))
    eye(c, 6, 12, True)
    c.rect(3, 19, 3, 1, shade(body, 140))
    return done(c)


def ffish(f):
    return _fish(f, rgb('#e85a8a'), rgb('#b8327a'), rgb('#ffd0e0'), wings=True)


def sea_fish(f):
    return _fish(f, rgb('#f2c23a'), rgb('#3a8fe0'), rgb('#fff3b0'))


def hedgehog(f):
    c = Canvas(32, 32)
    spike = rgb('#6a4a32')
    for i in range(8):
        x = 8 + i * 3
        c.poly([(x - 3, 20), (x + 3 + (i % 2), 4 + (i % 3) * 2), (x + 3, 20)], shade(spike, 170 + (i % 2) * 60))
    c.oval(6, 10, 24, 18, spike)
    c.oval(1, 14, 14, 12, rgb('#e8c08a'))                # face
    c.rect(0, 19, 2, 2, BLACK)                           # nose
    eye(c, 5, 16)
    l1, l2 = (1, -1) if f == 0 else (-1, 1)
    c.rect(9 + l1, 26, 4, 4, rgb('#4a3222')); c.rect(20 + l2, 26, 4, 4, rgb('#4a3222'))
    return done(c)


# ---- projectiles ---------------------------------------------------------------------------------
def bone(f):
    c = Canvas(16, 16)
    bone_c = rgb('#f1ede0')
    if f % 2 == 0:
        c.rect(3, 7, 10, 2, bone_c)
        for x in (1, 12):
            c.rect(x, 5, 3, 3, bone_c); c.rect(x, 8, 3, 3, bone_c)
    else:
        c.line(4, 4, 11, 11, bone_c, 2)
        c.rect(1, 2, 3, 3, bone_c); c.rect(3, 0, 3, 3, bone_c)
        c.rect(12, 10, 3, 3, bone_c); c.rect(10, 12, 3, 3, bone_c)
    if f >= 2:
        c = c.flipped()
    return done(c)


def spike(f):
    c = Canvas(16, 8)
    c.poly([(0, 4), (12, 2), (12, 6)], rgb('#f7e6a8'))
    c.rect(11, 2 + f, 4, 3, rgb('#3f9a3a'))
    return done(c)


def shot(f):
    c = Canvas(16, 16)
    c.circle(8, 8, 6 - f, rgb('#b84ad8'))
    c.circle(8, 8, 4 - f, rgb('#f0a8ff'))
    c.circle(7, 7, 1, WHITE)
    return done(c)


ENEMIES = [
    # (name, move function) - two move frames each
    ('beetle', beetle), ('snail', snail), ('frog', frog), ('vbird', vbird), ('cactus', cactus),
    ('crab', crab), ('octopus', octopus), ('bird', bird), ('spider', spider), ('turtle', turtle),
    ('ffish', ffish), ('hedgehog', hedgehog), ('sea_fish', sea_fish),
]


def generate():
    sheet = Sheet('enemies', 512)
    for name, fn in ENEMIES:
        moves = [fn(0), fn(1)]
        sheet.add_clip(name + '_move', moves)
        sheet.add_clip(name + '_dead', [vflipped(moves[0])], (0.5, 0.0))
    sheet.add_clip('snail_shell', [snail_shell(0), snail_shell(1), snail_shell(2), snail_shell(3)])
    sheet.add_clip('turtle_shell', [turtle_shell(0), turtle_shell(1)])
    sheet.add_clip('beetle_flat', [squashed(beetle(0), 12)])
    for v in range(4):
        moves = [skeleton(v, 0), skeleton(v, 1)]
        sheet.add_clip('skeleton%d_move' % (v + 1), moves)
        sheet.add_clip('skeleton%d_dead' % (v + 1), [vflipped(moves[0])])
        sheet.add_clip('skeleton%d_attack' % (v + 1), [skeleton(v, 2)])
    walk = [boss(0), boss(1)]
    sheet.add_clip('boss_move', walk)
    sheet.add_clip('boss_attack', [boss(2)])
    sheet.add_clip('boss_dead', [vflipped(walk[0])])
    sheet.add_clip('chain_move', [chain_ball(0), chain_ball(1)], (0.5, 0.5))
    sheet.add_clip('chain_link', [chain_link()], (0.5, 0.5))
    sheet.add_clip('saw_move', [saw(0), saw(1)], (0.5, 0.5))
    sheet.add_clip('fireball_move', [fireball(0), fireball(1)], (0.5, 0.5))
    sheet.add_clip('fireball_down', [vflipped(fireball(0)), vflipped(fireball(1))], (0.5, 0.5))
    sheet.add_clip('bone', [bone(i) for i in range(4)], (0.5, 0.5))
    sheet.add_clip('spike', [spike(0), spike(1)], (0.5, 0.5))
    sheet.add_clip('shot', [shot(0), shot(1)], (0.5, 0.5))
    png, atlas = sheet.build()
    return {'sprites/enemies.png': png, 'sprites/enemies.atlas': atlas}
