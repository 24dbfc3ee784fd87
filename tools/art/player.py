"""Player character sheet: a young squire in a round helmet with a plume.

Outfits: small (32x32), big (32x64), flower (32x64, fire colours).
Clips: idle, lookup, run (4 frames), jump, fall, crouch, cling, die. The character faces right.
A dark outline and a pale rim outside it keep him readable on light skies and dark stone alike.
"""
from .canvas import Canvas, Sheet, rgb, shade

OUTLINE = rgb('#1b1428')
RIM = rgb('#fff1c9')  # outside the outline: reads against the darkest tilesets

OUTFITS = {
    'small': dict(tunic=rgb('#2f7fd8'), trim=rgb('#f2c23a'), helmet=rgb('#c9d2de'), plume=rgb('#e8413c'),
                  pants=rgb('#5a3d2b'), boots=rgb('#7a4a25'), skin=rgb('#f6c49a'), hair=rgb('#8a4b22')),
    'big': dict(tunic=rgb('#2f7fd8'), trim=rgb('#f2c23a'), helmet=rgb('#c9d2de'), plume=rgb('#e8413c'),
                pants=rgb('#5a3d2b'), boots=rgb('#7a4a25'), skin=rgb('#f6c49a'), hair=rgb('#8a4b22')),
    'flower': dict(tunic=rgb('#f4f0e6'), trim=rgb('#e8413c'), helmet=rgb('#f2c23a'), plume=rgb('#ff8a1f'),
                   sleeve=rgb('#e8413c'), pants=rgb('#c8322e'), boots=rgb('#8c2a1c'), skin=rgb('#f6c49a'), hair=rgb('#8a4b22')),
}

# Body layout per size: frame height, head box, torso box, hip y, foot y, shoulder y.
LAYOUT = {
    'small': dict(h=32, head=(9, 2, 14, 13), torso=(11, 14, 10, 9), hip=22, foot=30, shoulder=16, limb=3),
    'big': dict(h=64, head=(7, 4, 18, 17), torso=(9, 20, 14, 24), hip=42, foot=62, shoulder=24, limb=5),
}

# Poses: legs = ((hip dx, foot dx, lift), ...) back then front; arms = ((hand dx, hand dy), ...) back then front.
POSES = {
    'idle': [dict(legs=((-2, -2, 0), (2, 2, 0)), arms=((-2, 6), (2, 6)), bob=0)],
    'lookup': [dict(legs=((-2, -2, 0), (2, 2, 0)), arms=((-2, 6), (3, -5)), bob=0, look_up=True)],
    'run': [dict(legs=((-2, -5, 1), (2, 5, 0)), arms=((4, 4), (-4, 5)), bob=0),
            dict(legs=((-1, -1, 3), (1, 2, 0)), arms=((2, 5), (-1, 6)), bob=-1),
            dict(legs=((-2, 5, 0), (2, -5, 1)), arms=((-4, 5), (4, 4)), bob=0),
            dict(legs=((-1, 2, 0), (1, -1, 3)), arms=((-1, 6), (2, 5)), bob=-1)],
    'jump': [dict(legs=((-2, -4, 2), (2, 4, 5)), arms=((-4, 3), (3, -7)), bob=-1)],
    'fall': [dict(legs=((-2, -3, 0), (2, 3, 1)), arms=((-5, -6), (5, -6)), bob=0)],
    'crouch': [dict(legs=((-2, -4, 0), (2, 4, 0)), arms=((-1, 3), (4, 2)), bob=0, crouch=True)],
    'cling': [dict(legs=((-1, 3, 2), (1, 5, 5)), arms=((6, -5), (7, -8)), bob=0, cling=True)],
    'die': [dict(legs=((-2, -4, 3), (2, 4, 3)), arms=((-6, -8), (6, -8)), bob=0, die=True)],
}


def _figure(size, outfit, pose):
    L = LAYOUT[size]
    P = OUTFITS[outfit]
    c = Canvas(32, L['h'])
    limb = L['limb']
    hx, hy, hw, hh = L['head']
    tx, ty, tw, th = L['torso']
    hip, foot, sh = L['hip'], L['foot'], L['shoulder']
    bob = pose.get('bob', 0)
    crouch = pose.get('crouch', False)
    die = pose.get('die', False)
    if crouch:
        # everything above the hips sinks; legs fold
        drop = 14 if size == 'big' else (foot - hip) // 2 + 1
    else:
        drop = 0
    dy = bob + drop
    hip_y = min(hip + (drop if crouch else bob), foot - 3)
    cx = 16

    def leg(hdx, fdx, lift, back):
        col = shade(P['pants'], 200) if back else P['pants']
        boot = shade(P['boots'], 200) if back else P['boots']
        x0, y0 = cx + hdx, hip_y
        x1, y1 = cx + fdx, foot - lift
        if crouch:
            # knee pushed forward
            kx, ky = cx + hdx + (4 if fdx > 0 else -2), (hip_y + y1) // 2 - 1
            c.line(x0, y0, kx, ky, col, limb)
            c.line(kx, ky, x1, y1 - 1, col, limb)
        else:
            c.line(x0, y0, x1, y1 - 1, col, limb)
        bw = limb + 2
        c.rect(x1 - limb // 2, y1 - 2, bw, 3 if size == 'small' else 4, boot)

    def arm(hdx, hdy, back):
        sl = P.get('sleeve', shade(P['tunic'], 175))
        col = shade(sl, 180) if back else sl
        x0, y0 = cx + (-1 if back else 1), sh + dy
        x1, y1 = x0 + hdx, y0 + hdy
        c.line(x0, y0, x1, y1, col, limb - 1 if size == 'small' else limb)
        c.rect(x1 - 1, y1 - 1, 3, 3, shade(P['skin'], 215) if back else P['skin'])

    (bl, fl) = pose['legs']
    (ba, fa) = pose['arms']
    arm(ba[0], ba[1], True)
    leg(bl[0], bl[1], bl[2], True)
    leg(fl[0], fl[1], fl[2], False)
    # torso
    t_y = ty + dy
    t_h = th
    if crouch:
        t_h = max(5, hip_y - t_y + 2)
    c.rect(tx, t_y + 1, tw, t_h - 1, P['tunic'])
    c.rect(tx + 1, t_y, tw - 2, 1, P['tunic'])
    c.rect(tx, t_y + t_h - 3, tw, 2, P['trim'])            # belt
    c.rect(tx + tw // 2 - 1, t_y + t_h - 3, 2, 2, shade(P['trim'], 170))  # buckle
    c.rect(tx + 1, t_y + 1, 2, t_h - 5, shade(P['tunic'], 300))  # highlight
    if size == 'big':
        c.rect(tx + tw // 2 - 2, t_y + 4, 4, 5, P['trim'])  # crest on chest
        c.rect(tx + tw // 2 - 1, t_y + 9, 2, 1, P['trim'])
    # head
    h_y = hy + dy
    c.oval(hx, h_y, hw, hh, P['skin'])
    # hair at the back of the head
    c.rect(hx, h_y + hh // 2 - 1, 3, hh // 2 - 1, P['hair'])
    # helmet: top half of the head plus a rim
    helm_h = hh // 2
    c.oval(hx - 1, h_y - 1, hw + 2, hh - 1, P['helmet'])
    c.rect(hx - 1, h_y + helm_h - 1, hw + 2, hh, (0, 0, 0, 0))
    # redraw face below the helmet
    face = Canvas(32, L['h'])
    face.oval(hx, h_y, hw, hh, P['skin'])
    for y in range(h_y + helm_h - 1, h_y + hh):
        for x in range(hx, hx + hw):
            if face.opaque(x, y):
                c.set(x, y, P['skin'])
    c.rect(hx, h_y + helm_h - 1, 4, hh // 2 - 1, P['hair'])
    c.rect(hx - 1, h_y + helm_h - 2, hw + 2, 2, shade(P['helmet'], 170))   # rim
    c.rect(hx + 3, h_y + 1, 3, 2, shade(P['helmet'], 330))                 # shine
    # plume
    c.oval(hx + 2, h_y - 4, hw // 2 + 1, 5, P['plume'])
    c.rect(hx + 4, h_y - 3, 2, 1, shade(P['plume'], 320))
    # face details (looking right)
    ey = h_y + helm_h + (0 if pose.get('look_up') else 1)
    ex = hx + hw - (4 if pose.get('look_up') else 5)
    if die:
        # front-facing, dizzy eyes
        for ox in (hx + 3, hx + hw - 6):
            c.set(ox, ey, OUTLINE); c.set(ox + 2, ey, OUTLINE)
            c.set(ox + 1, ey + 1, OUTLINE)
            c.set(ox, ey + 2, OUTLINE); c.set(ox + 2, ey + 2, OUTLINE)
        c.rect(hx + hw // 2 - 1, ey + 4, 3, 2, rgb('#8c2a1c'))
    else:
        c.rect(ex, ey, 2, 3 if size == 'big' else 2, OUTLINE)
        c.set(ex, ey, rgb('#ffffff'))
        c.rect(hx + hw - 2, ey + 2, 2, 2, shade(P['skin'], 225))   # nose
        c.rect(ex - 1, ey + (5 if size == 'big' else 4), 3, 1, shade(P['skin'], 170))  # mouth
        c.rect(hx + hw - 9, ey + 2, 2, 1, rgb('#f09a8a'))  # cheek
    # front arm over everything
    arm(fa[0], fa[1], False)
    c.outline(OUTLINE)
    c.outline(RIM)
    return c


def frames():
    """(clip name, [canvases]) for every outfit and clip."""
    out = []
    for outfit in ('small', 'big', 'flower'):
        size = 'small' if outfit == 'small' else 'big'
        for clip in ('idle', 'lookup', 'run', 'jump', 'fall', 'crouch', 'cling', 'die'):
            out.append(('%s_%s' % (outfit, clip), [_figure(size, outfit, p) for p in POSES[clip]]))
    return out


def generate():
    sheet = Sheet('player', 512)
    for clip, cs in frames():
        sheet.add_clip(clip, cs, (0.5, 0.0))
    png, atlas = sheet.build()
    return {'sprites/player.png': png, 'sprites/player.atlas': atlas}
