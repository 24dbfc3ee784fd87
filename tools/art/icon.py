"""The game's icon for phones' home screens and browser tabs: a castle on a hill under an evening
sky, drawn at 64x64 and scaled up by whole pixels (pixel art stays sharp).

    web/icon-192.png, web/icon-512.png   the icon, square with rounded-off nothing (the phone masks it)
    web/icon-maskable-512.png            the same inside the middle 80 %, for masks of any shape
    web/favicon.ico                      32x32, for the browser's tab
"""
import struct

from .canvas import Canvas, rgb, shade

SKY_TOP = rgb('#2b2f77')
SKY_LOW = rgb('#f08a4b')
HILL = rgb('#3f8f3a')
STONE = rgb('#b9b4c9')
GOLD = rgb('#f5c542')
OUT = rgb('#1b1428')


def art(size=64):
    c = Canvas(size, size)
    for y in range(size):  # the sky, in eight bands from night blue to sunset orange
        band = y * 8 // size
        k = band * 256 // 7
        c.rect(0, y, size, 1, tuple(SKY_TOP[i] + (SKY_LOW[i] - SKY_TOP[i]) * k // 256 for i in range(4)))
    c.circle(48, 14, 5, rgb('#fff3c4'))  # the moon
    c.oval(-16, 46, 96, 40, HILL)
    c.rect(0, 58, size, 6, shade(HILL, 200))
    # the keep and its two towers, with battlements
    castle = Canvas(size, size)
    castle.rect(20, 26, 24, 24, STONE)
    for x in (20, 26, 32, 38):
        castle.rect(x, 22, 4, 4, STONE)
    for tx in (12, 42):
        castle.rect(tx, 18, 10, 32, shade(STONE, 230))
        for x in (tx, tx + 4, tx + 8):
            castle.rect(x, 14, 2, 4, shade(STONE, 230))
    castle.rect(28, 38, 8, 12, OUT)       # the gate
    castle.oval(28, 34, 8, 8, OUT)
    castle.rect(15, 26, 4, 6, OUT)        # windows
    castle.rect(45, 26, 4, 6, OUT)
    castle.outline(OUT)
    c.blit(castle, 0, 0)
    c.line(32, 22, 32, 6, OUT)            # a flag on the keep
    c.poly([(33, 6), (42, 9), (33, 12)], GOLD)
    return c


def scaled(src, k, pad=0, fill=None):
    """Each pixel as a k x k block, with `pad` output pixels of `fill` (default: the corner colour) around."""
    side = src.w * k + 2 * pad
    c = Canvas(side, side, fill or src.get(0, 0))
    for y in range(src.h):
        for x in range(src.w):
            c.rect(pad + x * k, pad + y * k, k, k, src.get(x, y))
    return c


def halved(src):
    c = Canvas(src.w // 2, src.h // 2)
    for y in range(c.h):
        for x in range(c.w):
            c.set(x, y, src.get(2 * x, 2 * y))
    return c


def ico(png, side):
    """An .ico file holding one PNG image (every current browser reads these)."""
    header = struct.pack('<HHH', 0, 1, 1)
    entry = struct.pack('<BBBBHHII', side % 256, side % 256, 0, 0, 1, 32, len(png), 6 + 16)
    return header + entry + png


def generate():
    a = art()
    fav = halved(a).png()
    return {
        'web/icon-192.png': scaled(a, 3).png(),
        'web/icon-512.png': scaled(a, 8).png(),
        # 64 * 6 = 384 of 512: the art inside the middle 75 %, the sky colour out to the edges
        'web/icon-maskable-512.png': scaled(a, 6, 64, SKY_TOP).png(),
        'web/favicon.ico': ico(fav, 32),
    }
