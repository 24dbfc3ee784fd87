"""UI sheet: hearts, stars, lock, icons, buttons, panel, level buttons, touch controls, title logo;
and the house ads sheet (a banner strip and a full-screen poster) that the stand-in ads service shows."""
from .canvas import Canvas, Sheet, rgb, shade, mix, CLEAR
from glyphs import rows

OUT = rgb('#1b1428')
WHITE = rgb('#ffffff')
GOLD = rgb('#f2c23a')


def heart(full):
    c = Canvas(32, 32)
    col = rgb('#e8413c') if full else rgb('#5a5068')
    c.circle(10, 11, 7, col); c.circle(21, 11, 7, col)
    c.poly([(3, 13), (28, 13), (16, 28)], col)
    c.poly([(3, 12), (29, 12), (16, 27)], col)
    c.rect(7, 7, 3, 3, shade(col, 360) if full else shade(col, 320))
    return c.outline(OUT)


def heart_part(thirds):
    """A heart filled from the bottom by `thirds` of three: what is left of the current heart."""
    full, empty = heart(True), heart(False)
    c = empty.copy()
    # Rows 4..28 hold the heart; the fill line lands on whole thirds of that height.
    top = 28 - (28 - 4) * thirds // 3
    for y in range(top, 32):
        for x in range(32):
            c.set(x, y, full.get(x, y))
    for x in range(32):  # a light line across the fill's surface, so the level reads at a glance
        if full.get(x, top)[3] and full.get(x, top) != OUT and top < 28:
            c.set(x, top, shade(rgb('#e8413c'), 360))
    return c


STAR_PTS = [(16, 1), (20, 11), (31, 12), (23, 19), (26, 30), (16, 24), (6, 30), (9, 19), (1, 12), (12, 11)]


def star(full, k=1):
    c = Canvas(32 * k, 32 * k)
    col = GOLD if full else rgb('#5a5068')
    c.poly([(x * k, y * k) for x, y in STAR_PTS], col)
    c.poly([(16 * k, 5 * k), (19 * k, 12 * k), (16 * k, 19 * k), (13 * k, 12 * k)], shade(col, 340))
    return c.outline(OUT)


def stars_rating(n):
    c = Canvas(112, 40)
    for i in range(3):
        s = star(i < n)
        c.blit(s, 4 + i * 36, 6 if i != 1 else 0)
    return c


def lock():
    c = Canvas(32, 32)
    m = rgb('#c9d2de')
    c.rect(8, 4, 16, 14, m); c.rect(12, 8, 8, 10, CLEAR)
    c.rect(5, 14, 22, 16, GOLD)
    c.rect(5, 14, 22, 3, shade(GOLD, 340))
    c.rect(14, 19, 4, 4, OUT); c.rect(15, 22, 2, 5, OUT)
    return c.outline(OUT)


def coin_icon():
    c = Canvas(32, 32)
    c.circle(15, 15, 12, shade(GOLD, 170))
    c.circle(15, 15, 11, GOLD)
    c.circle(15, 15, 8, shade(GOLD, 320))
    c.rect(14, 9, 3, 13, shade(GOLD, 180))
    c.rect(8, 8, 2, 2, WHITE)
    return c.outline(OUT)


def clock_icon():
    c = Canvas(32, 32)
    c.circle(15, 16, 13, rgb('#3a8fe0'))
    c.circle(15, 16, 10, WHITE)
    c.rect(14, 9, 3, 8, OUT); c.rect(15, 15, 6, 3, OUT)
    c.rect(12, 1, 7, 3, rgb('#3a8fe0'))
    return c.outline(OUT)


def _button_base(col, s=64):
    c = Canvas(s, s)
    c.circle(s // 2 - 1, s // 2, s // 2 - 2, shade(col, 150))
    c.circle(s // 2 - 1, s // 2 - 2, s // 2 - 3, col)
    c.oval(12, 6, s // 2 - 4, 12, shade(col, 340))
    return c


def _icon(c, kind, col=WHITE):
    if kind == 'play':
        c.poly([(24, 17), (46, 31), (24, 45)], col)
    elif kind == 'pause':
        c.rect(21, 18, 8, 26, col); c.rect(35, 18, 8, 26, col)
    elif kind == 'replay':
        for y in range(14, 50):
            for x in range(10, 54):
                d = (x - 31) * (x - 31) + (y - 31) * (y - 31)
                if 121 <= d <= 256 and not (x > 31 and y < 31):
                    c.set(x, y, col)
        c.poly([(31, 10), (42, 16), (31, 23)], col)
    elif kind == 'next':
        c.poly([(17, 18), (33, 31), (17, 44)], col); c.poly([(31, 18), (47, 31), (31, 44)], col)
    elif kind == 'home':
        c.poly([(31, 13), (49, 30), (13, 30)], col)
        c.rect(18, 30, 26, 16, col)
        c.rect(27, 35, 8, 11, shade(col, 170) if col != WHITE else rgb('#3a8fe0'))
    elif kind == 'back':
        c.poly([(14, 31), (30, 17), (30, 45)], col); c.rect(28, 26, 20, 10, col)
    elif kind in ('sound_on', 'sound_off'):
        c.rect(15, 25, 8, 12, col); c.poly([(22, 25), (32, 16), (32, 46), (22, 37)], col)
        if kind == 'sound_on':
            for r2 in ((64, 100), (196, 256)):
                for y in range(12, 52):
                    for x in range(33, 52):
                        d = (x - 31) * (x - 31) + (y - 31) * (y - 31)
                        if r2[0] <= d <= r2[1] and abs(y - 31) < (x - 31):
                            c.set(x, y, col)
        else:
            c.line(37, 23, 49, 39, rgb('#e8413c'), 4); c.line(49, 23, 37, 39, rgb('#e8413c'), 4)
    elif kind == 'continue':
        c.poly([(19, 17), (41, 31), (19, 45)], col)
        c.rect(42, 17, 5, 28, col)
    elif kind == 'close':
        c.line(20, 20, 42, 42, col, 6); c.line(42, 20, 20, 42, col, 6)
    elif kind == 'options':
        c.circle(31, 31, 13, col)
        for (x, y) in ((31, 14), (31, 48), (14, 31), (48, 31), (19, 19), (43, 19), (19, 43), (43, 43)):
            c.circle(x, y, 4, col)
        c.circle(31, 31, 6, shade(rgb('#8a93a3'), 200))


BUTTONS = [('play', rgb('#3fb84a')), ('pause', rgb('#3a8fe0')), ('replay', rgb('#f08a24')),
           ('next', rgb('#3fb84a')), ('home', rgb('#3a8fe0')), ('back', rgb('#9a4fd0')),
           ('sound_on', rgb('#3a8fe0')), ('sound_off', rgb('#8a93a3')), ('continue', rgb('#f2a31f')),
           ('close', rgb('#e8413c')), ('options', rgb('#8a93a3'))]


def button(kind, col):
    c = _button_base(col)
    shadow = Canvas(64, 64)
    _icon(shadow, kind, shade(col, 120))
    c.blit(shadow, 1, 2)
    _icon(c, kind)
    return c.outline(OUT)


def panel():
    """48x48 nine-slice source; the corners and edges are 16 px."""
    c = Canvas(48, 48)
    wood = rgb('#f4e4c0')
    c.rect(2, 2, 44, 44, wood)
    c.rect(0, 4, 48, 40, wood); c.rect(4, 0, 40, 48, wood)
    c.rect(4, 4, 40, 3, shade(wood, 360))
    c.rect(4, 41, 40, 3, shade(wood, 200))
    c.frame(6, 8, 36, 32, shade(wood, 220))
    for (x, y) in ((5, 5), (41, 5), (5, 41), (41, 41)):
        c.rect(x, y, 2, 2, rgb('#b88a4a'))
    c.outline(OUT)
    # the outline pass leaves the outer ring; keep a 1 px inner rim too
    c.frame(1, 1, 46, 46, rgb('#8a5a32'))
    for (x, y) in ((1, 1), (46, 1), (1, 46), (46, 46)):
        c.set(x, y, OUT)
    return c


def level_button(locked):
    c = Canvas(64, 64)
    col = rgb('#8a93a3') if locked else rgb('#f2a31f')
    c.rect(2, 4, 60, 58, shade(col, 150))
    c.rect(2, 2, 60, 56, col)
    c.rect(4, 4, 56, 4, shade(col, 340))
    c.rect(4, 50, 56, 4, shade(col, 200))
    c.outline(OUT)
    if locked:
        c.blit(lock(), 16, 12)
    return c


def touch(kind):
    c = Canvas(96, 96)
    c.circle(47, 47, 44, rgb('#ffffff', 70))
    c.circle(47, 47, 40, rgb('#1b1428', 60))
    for y in range(96):
        for x in range(96):
            d = (x - 47) * (x - 47) + (y - 47) * (y - 47)
            if 40 * 40 < d <= 44 * 44:
                c.set(x, y, rgb('#ffffff', 170))
    ic = rgb('#ffffff', 220)
    if kind == 'left':
        c.poly([(26, 47), (56, 24), (56, 70)], ic)
    elif kind == 'right':
        c.poly([(68, 47), (38, 24), (38, 70)], ic)
    elif kind == 'down':
        c.poly([(47, 68), (24, 38), (70, 38)], ic)
    elif kind == 'jump':
        c.poly([(47, 22), (70, 50), (56, 50), (56, 70), (38, 70), (38, 50), (24, 50)], ic)
    elif kind == 'run':
        c.poly([(22, 30), (42, 47), (22, 64)], ic); c.poly([(46, 30), (66, 47), (46, 64)], ic)
        c.rect(68, 30, 6, 34, ic)
    elif kind == 'fire':
        c.circle(47, 52, 16, rgb('#ff8a1f', 230))
        c.poly([(33, 50), (47, 18), (61, 50)], rgb('#ff8a1f', 230))
        c.circle(47, 56, 8, rgb('#ffd84a', 240))
    return c


def text(s, k, col, edge=OUT):
    """Render text with the pixel glyphs at scale k, with a bevel and outline."""
    w = len(s) * 6 * k + 2 * k
    c = Canvas(w + 4, 9 * k + 6)
    for i, ch in enumerate(s):
        for y, r in enumerate(rows(ch)):
            for x, px in enumerate(r):
                if px == '#':
                    shade_c = mix(shade(col, 360), shade(col, 200), y * 256 // 7) if y < 7 else shade(col, 200)
                    c.rect(2 + (i * 6 + x) * k, 2 + y * k, k, k, shade_c)
    c.outline(edge)
    c.outline(edge)
    return c


def logo():
    t = text('Castle Run', 5, GOLD)
    c = Canvas(t.w + 8, t.h + 20)
    # drop shadow
    sh = t.copy().tint(lambda p: rgb('#1b1428', 140))
    c.blit(sh, 6, 10)
    c.blit(t, 2, 4)
    # a little crown over the C
    cr = [(6, 8), (10, 0), (14, 6), (18, 0), (22, 6), (26, 0), (30, 8)]
    crown = Canvas(40, 12)
    crown.poly(cr + [(30, 11), (6, 11)], GOLD)
    crown.outline(OUT)
    c.blit(crown, 0, 0)
    return c


def house_banner():
    """640x50 strip: the game's own advert for the top of the screen."""
    c = Canvas(640, 50)
    sky = rgb('#3a8fe0')
    c.rect(0, 0, 640, 50, sky)
    c.rect(0, 0, 640, 4, shade(sky, 340))
    c.rect(0, 46, 640, 4, shade(sky, 160))
    c.blit(star(True), 10, 9)
    c.blit(coin_icon(), 598, 9)
    t = text('MORE LEVELS - COLLECT ALL STARS!', 2, GOLD)
    c.blit(t, (640 - t.w) // 2, (50 - t.h) // 2)
    c.frame(0, 0, 640, 50, OUT)
    return c


def house_poster():
    """480x320 full-screen advert; the stand-in draws its close button over the top-right corner."""
    c = Canvas(480, 320)
    c.rect(0, 0, 480, 320, rgb('#2b2140'))
    for i in range(12):
        c.poly([(240, 170), (240 + (i - 6) * 80, 0), (240 + (i - 5) * 80, 0)],
               rgb('#3a2c58') if i % 2 else rgb('#33264e'))
    c.rect(0, 230, 480, 90, rgb('#3fb84a'))
    c.rect(0, 230, 480, 6, shade(rgb('#3fb84a'), 340))
    lg = logo()
    c.blit(lg, (480 - lg.w) // 2, 40)
    t = text('5 WORLDS - 3 STARS EACH', 2, WHITE)
    c.blit(t, (480 - t.w) // 2, 150)
    for i in range(3):
        c.blit(star(True, 2), 150 + i * 62, 178)
    t = text('PLAY NOW', 3, GOLD)
    c.blit(t, (480 - t.w) // 2, 262)
    c.frame(0, 0, 480, 320, OUT)
    return c


def generate_ads():
    s = Sheet('ads', 1024)
    s.add('house_banner', house_banner(), (0.5, 0.5))
    s.add('house_poster', house_poster(), (0.5, 0.5))
    png, atlas = s.build()
    return {'ui/ads.png': png, 'ui/ads.atlas': atlas}


def generate():
    s = Sheet('ui', 1024)
    s.add('logo', logo(), (0.5, 0.5))
    s.add('heart_full', heart(True), (0.5, 0.5))
    s.add('heart_empty', heart(False), (0.5, 0.5))
    s.add('heart_two_thirds', heart_part(2), (0.5, 0.5))
    s.add('heart_one_third', heart_part(1), (0.5, 0.5))
    s.add('star_full', star(True), (0.5, 0.5))
    s.add('star_empty', star(False), (0.5, 0.5))
    s.add('star_big_full', star(True, 2), (0.5, 0.5))
    s.add('star_big_empty', star(False, 2), (0.5, 0.5))
    for n in (1, 2, 3):
        s.add('stars_%d' % n, stars_rating(n), (0.5, 0.5))
    s.add('stars_0', stars_rating(0), (0.5, 0.5))
    s.add('lock', lock(), (0.5, 0.5))
    s.add('coin_icon', coin_icon(), (0.5, 0.5))
    s.add('clock_icon', clock_icon(), (0.5, 0.5))
    for kind, col in BUTTONS:
        s.add('btn_' + kind, button(kind, col), (0.5, 0.5))
    s.add('panel', panel(), (0.5, 0.5))
    s.add('level_open', level_button(False), (0.5, 0.5))
    s.add('level_locked', level_button(True), (0.5, 0.5))
    for kind in ('left', 'right', 'jump', 'run', 'fire', 'down'):
        s.add('touch_' + kind, touch(kind), (0.5, 0.5))
    png, atlas = s.build()
    atlas += b'# panel is a nine-slice source: 16 px borders on every side\n'
    out = {'ui/ui.png': png, 'ui/ui.atlas': atlas}
    out.update(generate_ads())
    return out
