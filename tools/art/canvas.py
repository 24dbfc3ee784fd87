"""RGBA canvas with a few pixel-art drawing primitives, a PNG encoder and a sheet packer.

Everything here is integer arithmetic on bytearrays so the output is identical on every run.
"""
import struct
import zlib

CLEAR = (0, 0, 0, 0)


def rgb(hexstr, a=255):
    """'#rrggbb' -> (r, g, b, a)."""
    h = hexstr.lstrip('#')
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a)


def shade(c, f):
    """Scale a colour's brightness by f/256 (f < 256 darkens, > 256 lightens)."""
    r, g, b, a = c
    if f <= 256:
        return (r * f // 256, g * f // 256, b * f // 256, a)
    k = f - 256
    return (r + (255 - r) * k // 256, g + (255 - g) * k // 256, b + (255 - b) * k // 256, a)


def mix(c1, c2, t, den=256):
    """Blend c1 -> c2 by t/den."""
    return tuple(c1[i] + (c2[i] - c1[i]) * t // den for i in range(4))


def with_alpha(c, a):
    return (c[0], c[1], c[2], a)


def hash_xy(x, y, s=0):
    """Scrambles integer coordinates (and a seed) into 32 bits: fixed pseudo-random scatter."""
    h = (x * 374761393 + y * 668265263 + s * 2147483647) & 0xffffffff
    h = ((h ^ (h >> 13)) * 1274126177) & 0xffffffff
    return h ^ (h >> 16)


class Canvas:
    def __init__(self, w, h, fill=CLEAR):
        self.w = w
        self.h = h
        self.px = bytearray(bytes(fill) * (w * h))

    # ---- basic access -------------------------------------------------
    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 4
            return tuple(self.px[i:i + 4])
        return CLEAR

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            i = (y * self.w + x) * 4
            if c[3] == 255 or c[3] == 0:
                self.px[i:i + 4] = bytes(c)
            else:
                # alpha-over onto what is already there
                d = self.px[i:i + 4]
                a = c[3]
                da = d[3]
                oa = a + da * (255 - a) // 255
                if oa == 0:
                    self.px[i:i + 4] = bytes(CLEAR)
                    return
                out = []
                for k in range(3):
                    v = (c[k] * a + d[k] * da * (255 - a) // 255) // oa
                    out.append(min(255, v))
                out.append(oa)
                self.px[i:i + 4] = bytes(out)

    def opaque(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.px[(y * self.w + x) * 4 + 3] != 0
        return False

    # ---- shapes -------------------------------------------------------
    def rect(self, x, y, w, h, c):
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.w, x + w), min(self.h, y + h)
        if x1 <= x0 or y1 <= y0:
            return
        if c[3] == 255:
            row = bytes(c) * (x1 - x0)
            for yy in range(y0, y1):
                i = (yy * self.w + x0) * 4
                self.px[i:i + len(row)] = row
        else:
            for yy in range(y0, y1):
                for xx in range(x0, x1):
                    self.set(xx, yy, c)

    def frame(self, x, y, w, h, c):
        self.rect(x, y, w, 1, c)
        self.rect(x, y + h - 1, w, 1, c)
        self.rect(x, y, 1, h, c)
        self.rect(x + w - 1, y, 1, h, c)

    def ellipse(self, cx2, cy2, rx2, ry2, c):
        """Filled ellipse; centre and radii are given in half pixels (so even sizes centre well)."""
        if rx2 <= 0 or ry2 <= 0:
            return
        x0 = (cx2 - rx2) // 2 - 1
        x1 = (cx2 + rx2) // 2 + 1
        y0 = (cy2 - ry2) // 2 - 1
        y1 = (cy2 + ry2) // 2 + 1
        for y in range(y0, y1 + 1):
            py = 2 * y + 1 - cy2
            for x in range(x0, x1 + 1):
                px = 2 * x + 1 - cx2
                if px * px * ry2 * ry2 + py * py * rx2 * rx2 <= rx2 * rx2 * ry2 * ry2:
                    self.set(x, y, c)

    def circle(self, cx, cy, r, c):
        """Filled circle centred on pixel centre (cx, cy) with radius r pixels."""
        self.ellipse(2 * cx + 1, 2 * cy + 1, 2 * r + 1, 2 * r + 1, c)

    def oval(self, x, y, w, h, c):
        """Filled ellipse inscribed in the box x, y, w, h."""
        self.ellipse(2 * x + w, 2 * y + h, w, h, c)

    def line(self, x0, y0, x1, y1, c, t=1):
        dx, dy = abs(x1 - x0), abs(y1 - y0)
        sx = 1 if x0 < x1 else -1
        sy = 1 if y0 < y1 else -1
        err = dx - dy
        o = t // 2
        while True:
            self.rect(x0 - o, y0 - o, t, t, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 > -dy:
                err -= dy
                x0 += sx
            if e2 < dx:
                err += dx
                y0 += sy

    def poly(self, pts, c):
        """Filled polygon (even-odd scanline on pixel centres)."""
        ys = [p[1] for p in pts]
        n = len(pts)
        for y in range(max(0, min(ys)), min(self.h, max(ys) + 1)):
            sy2 = 2 * y + 1
            xs = []
            for i in range(n):
                ax, ay = pts[i]
                bx, by = pts[(i + 1) % n]
                ay2, by2 = 2 * ay, 2 * by
                if (ay2 <= sy2 < by2) or (by2 <= sy2 < ay2):
                    # x at the scanline, in half pixels
                    xs.append((2 * ax * (by2 - ay2) + (sy2 - ay2) * 2 * (bx - ax)) / (by2 - ay2))
            xs.sort()
            for i in range(0, len(xs) - 1, 2):
                xa = int((xs[i] + 1) // 2)
                xb = int((xs[i + 1] - 1) // 2)
                for x in range(xa, xb + 1):
                    self.set(x, y, c)

    # ---- whole-canvas operations ---------------------------------------
    def blit(self, src, dx, dy, flip=False):
        for y in range(src.h):
            for x in range(src.w):
                i = (y * src.w + x) * 4
                a = src.px[i + 3]
                if a:
                    sx = src.w - 1 - x if flip else x
                    self.set(dx + sx, dy + y, tuple(src.px[i:i + 4]))

    def paste(self, src, dx, dy):
        """Copy src over this canvas without blending (fast, used by the sheet packer)."""
        for y in range(src.h):
            ty = dy + y
            if not 0 <= ty < self.h:
                continue
            si = y * src.w * 4
            di = (ty * self.w + dx) * 4
            self.px[di:di + src.w * 4] = src.px[si:si + src.w * 4]

    def copy(self):
        c = Canvas(self.w, self.h)
        c.px = bytearray(self.px)
        return c

    def flipped(self):
        c = Canvas(self.w, self.h)
        for y in range(self.h):
            for x in range(self.w):
                i = (y * self.w + x) * 4
                j = (y * self.w + (self.w - 1 - x)) * 4
                c.px[j:j + 4] = self.px[i:i + 4]
        return c

    def outline(self, c, diagonal=False):
        """Add a one-pixel outline of colour c around every opaque region."""
        src = bytes(self.px)
        w, h = self.w, self.h
        nb = [(1, 0), (-1, 0), (0, 1), (0, -1)]
        if diagonal:
            nb += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
        for y in range(h):
            for x in range(w):
                if src[(y * w + x) * 4 + 3]:
                    continue
                for dx, dy in nb:
                    xx, yy = x + dx, y + dy
                    if 0 <= xx < w and 0 <= yy < h and src[(yy * w + xx) * 4 + 3] > 127:
                        i = (y * w + x) * 4
                        self.px[i:i + 4] = bytes(c)
                        break
        return self

    def tint(self, fn):
        for i in range(0, len(self.px), 4):
            if self.px[i + 3]:
                self.px[i:i + 4] = bytes(fn(tuple(self.px[i:i + 4])))
        return self

    # ---- output -------------------------------------------------------
    def png(self):
        return encode_png(self.w, self.h, self.px)


def _chunk(kind, data):
    body = kind + data
    return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)


def encode_png(w, h, rgba):
    stride = w * 4
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        raw += rgba[y * stride:(y + 1) * stride]
    ihdr = struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + _chunk(b'IHDR', ihdr)
            + _chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + _chunk(b'IEND', b''))


class Sheet:
    """Collects named frames and packs them into one PNG plus a text atlas.

    Frames are packed in insertion order on shelves, left to right, with a 2 px gap so
    filtering never bleeds between neighbours.
    """
    GAP = 2

    def __init__(self, name, width=512):
        self.name = name
        self.width = width
        self.frames = []  # (name, canvas, pivot_x, pivot_y)
        self.names = set()

    def add(self, name, canvas, pivot=(0.5, 0.0)):
        assert name not in self.names, name
        self.names.add(name)
        self.frames.append((name, canvas, pivot))

    def add_clip(self, clip, canvases, pivot=(0.5, 0.0)):
        for i, c in enumerate(canvases):
            self.add('%s_%d' % (clip, i), c, pivot)

    def build(self):
        g = self.GAP
        x, y, shelf = g, g, 0
        places = []
        for name, c, pv in self.frames:
            if x + c.w + g > self.width:
                x = g
                y += shelf + g
                shelf = 0
            places.append((name, x, y, c, pv))
            x += c.w + g
            shelf = max(shelf, c.h)
        total_h = y + shelf + g
        h = 1
        while h < total_h:
            h *= 2
        out = Canvas(self.width, h)
        lines = ['# %s.png %dx%d: FRAME x y w h pivotX pivotY (pivot from left/bottom)' % (self.name, self.width, h)]
        for name, px, py, c, pv in places:
            out.paste(c, px, py)
            lines.append('%s %d %d %d %d %s %s' % (name, px, py, c.w, c.h, _fmt(pv[0]), _fmt(pv[1])))
        return out.png(), ('\n'.join(lines) + '\n').encode('ascii')


def _fmt(v):
    s = ('%.4f' % v).rstrip('0').rstrip('.')
    return s if s else '0'


def vflipped(c):
    out = Canvas(c.w, c.h)
    for y in range(c.h):
        out.px[y * c.w * 4:(y + 1) * c.w * 4] = c.px[(c.h - 1 - y) * c.w * 4:(c.h - y) * c.w * 4]
    return out


def squashed(c, keep):
    """Keep only the bottom `keep` rows' worth of height by sampling rows (a flattened look)."""
    out = Canvas(c.w, c.h)
    for y in range(keep):
        sy = y * c.h // keep
        dy = c.h - keep + y
        out.px[dy * c.w * 4:(dy + 1) * c.w * 4] = c.px[sy * c.w * 4:(sy + 1) * c.w * 4]
    return out
