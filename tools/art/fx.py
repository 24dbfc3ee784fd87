"""Particle and effect frames: dust puff, sparkle, landing dust, hurt stars, enemy poof, water splash,
fireball burst."""
from .canvas import Canvas, Sheet, rgb

OUT = rgb('#1b1428')


def dust(f):
    c = Canvas(16, 16)
    r = [3, 5, 6, 5][f]
    a = [230, 200, 150, 90][f]
    col = rgb('#e8dcc8', a)
    c.circle(8, 9 - f, r, col)
    c.circle(6, 8 - f, max(1, r - 3), rgb('#ffffff', a))
    return c


def sparkle(f):
    c = Canvas(16, 16)
    L = [2, 5, 7, 3][f]
    col = rgb('#fff3b0')
    c.rect(8 - L, 7, 2 * L + 1, 2, col)
    c.rect(7, 8 - L, 2, 2 * L + 1, col)
    if f in (1, 2):
        c.rect(7, 7, 3, 3, rgb('#ffffff'))
    return c


def landing(f):
    c = Canvas(32, 16)
    a = [230, 190, 140, 80][f]
    col = rgb('#e8dcc8', a)
    for side in (-1, 1):
        x = 16 + side * (4 + f * 4)
        c.circle(x, 12 - f, 2 + f // 2 + (1 if f == 1 else 0), col)
        c.circle(16 + side * (2 + f * 2), 13, 1 + f // 2, col)
    return c


def hurt_stars(f):
    c = Canvas(32, 16)
    col = rgb('#ffd84a')
    for i in range(3):
        pos = (i * 10 + f * 3) % 30
        x = 1 + pos
        y = 6 + [0, 2, 3, 2, 0, -2, -3, -2][(pos // 4) % 8]
        c.rect(x - 1, y, 3, 1, col)
        c.rect(x, y - 1, 1, 3, col)
        c.set(x, y, rgb('#ffffff'))
    return c.outline(OUT)


def poof(f):
    c = Canvas(32, 32)
    a = [255, 230, 170, 100][f]
    r = [6, 9, 11, 12][f]
    col = rgb('#ffffff', a)
    for (dx, dy) in ((-r // 2, 0), (r // 2, 0), (0, -r // 2), (0, r // 3)):
        c.circle(16 + dx, 16 + dy, max(2, r // 2 + 1), col)
    if f < 2:
        c.circle(16, 16, r // 2, rgb('#fff3b0', a))
    return c


def splash(f):
    """Water thrown up where the player goes in or comes out: a crown, then flying and falling drops."""
    c = Canvas(32, 32)
    a = [240, 230, 200, 130][f]
    body = rgb('#7ac4ff', a)
    foam = rgb('#e0f4ff', a)
    h = [6, 12, 9, 4][f]                      # height of the crown
    for side in (-1, 1):
        for i, dx in enumerate((3, 7, 11)):
            top = 31 - h + (2 - i) * 2
            c.rect(16 + side * dx - 1, top, 2, 32 - top, body)
            c.set(16 + side * dx - 1, top, foam)
    c.rect(6, 29, 20, 3, body)
    if f >= 1:                                 # drops leaving the crown
        rise = [0, 10, 16, 12][f]
        spread = [0, 8, 12, 14][f]
        for side in (-1, 1):
            c.circle(16 + side * spread, 30 - rise, 1 if f == 3 else 2, foam)
            c.circle(16 + side * (spread - 5), 28 - rise - 3, 1, body)
    return c


def burst(f):
    """The flower's fireball going out: a ring of embers that widens and cools."""
    c = Canvas(16, 16)
    r = [2, 4, 5, 6][f]
    hot = [rgb('#fff3b0'), rgb('#ffd84a'), rgb('#ff8a1f'), rgb('#c8322e', 150)][f]
    c.circle(8, 8, max(1, 3 - f), rgb('#ffffff', [255, 200, 120, 0][f]))
    for i in range(8):
        dx, dy = [(1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1), (0, -1), (1, -1)][i]
        k = r if dx == 0 or dy == 0 else (r * 7) // 10
        c.rect(8 + dx * k - 1 + (1 if dx < 0 else 0), 8 + dy * k - 1 + (1 if dy < 0 else 0), 2, 2, hot)
    return c


def generate():
    s = Sheet('fx', 256)
    s.add_clip('dust', [dust(f) for f in range(4)], (0.5, 0.0))
    s.add_clip('sparkle', [sparkle(f) for f in range(4)], (0.5, 0.5))
    s.add_clip('land', [landing(f) for f in range(4)], (0.5, 0.0))
    s.add_clip('hurt', [hurt_stars(f) for f in range(4)], (0.5, 0.5))
    s.add_clip('poof', [poof(f) for f in range(4)], (0.5, 0.5))
    s.add_clip('splash', [splash(f) for f in range(4)], (0.5, 0.0))
    s.add_clip('burst', [burst(f) for f in range(4)], (0.5, 0.5))
    png, atlas = s.build()
    return {'sprites/fx.png': png, 'sprites/fx.atlas': atlas}
