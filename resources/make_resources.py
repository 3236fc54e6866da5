#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Draws and synthesises the application's resources: the icon, the hand
cursor, the click sound and the About picture. Standard library only; the
output is committed beside this script.

    python3 make_resources.py [--preview DIR]

--preview also writes enlarged PNGs of every picture, and a plot of the
click's waveform, for looking at them. --check writes nothing and exits 1
when a committed file differs from what the script makes.
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# ---------------------------------------------------------------- canvas


class Canvas:
    """An RGB picture with a coverage mask (True = drawn)."""

    def __init__(self, w, h, fill=(0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]
        self.opaque = [[False] * w for _ in range(h)]

    def set(self, x, y, c, a=1.0):
        if not (0 <= x < self.w and 0 <= y < self.h) or a <= 0:
            return
        if self.opaque[y][x] and a < 1:
            o = self.px[y][x]
            self.px[y][x] = tuple(round(o[i] * (1 - a) + c[i] * a) for i in range(3))
        elif self.opaque[y][x] or a >= 0.5:
            self.px[y][x] = c
            self.opaque[y][x] = True

    def rect(self, x0, y0, x1, y1, c):
        """Fills columns x0..x1-1, rows y0..y1-1."""
        for y in range(max(0, y0), min(self.h, y1)):
            for x in range(max(0, x0), min(self.w, x1)):
                self.px[y][x] = c
                self.opaque[y][x] = True

    def shape(self, inside, c, ss=4):
        """Blends colour c where inside(x, y) holds, 4 x 4 samples a pixel."""
        for y in range(self.h):
            for x in range(self.w):
                hits = 0
                for j in range(ss):
                    for i in range(ss):
                        if inside(x + (i + 0.5) / ss, y + (j + 0.5) / ss):
                            hits += 1
                if hits:
                    self.set(x, y, c, hits / (ss * ss))


# ---------------------------------------------------------------- drawing

BORDER = (0, 0, 0)
TITLE = (36, 36, 56)
BODY = (215, 215, 200)        # the window colour of the application
SWATCH_EDGE = (160, 150, 131)
RAINBOW = [(255, 40, 40), (255, 150, 30), (255, 235, 40), (60, 210, 70),
           (40, 200, 230), (50, 90, 255), (170, 70, 230)]
PASTELS = [(255, 182, 193), (255, 218, 185), (255, 250, 160), (189, 252, 201),
           (173, 216, 230), (216, 191, 216), (175, 238, 238), (251, 206, 177),
           (200, 162, 220), (170, 240, 170), (150, 200, 245), (255, 204, 229)]

# The picture's design on a 48-unit grid: the window's left, right, top and
# bottom edges, its title bar's height, and the arrow (see arrow_shape()).
FRAME = (2, 46, 5, 43)
TITLE_BAR = 9
ARROW = dict(cx=37, cy=28, r=6, t=3.2, tail=9, head_len=6, head_half=4.5)


def arrow_shape(cx, cy, r, t, tail, head_len, head_half, grow=0.0):
    """The curved arrow: a tail rising on x = cx - r from cy + tail to cy, a
    quarter ring bending right to the top (cx, cy - r), and a head there
    pointing right. grow widens the whole shape (for the outline)."""
    half = t / 2 + grow

    def inside(x, y):
        dx, dy = x - cx, y - cy
        if abs(dx + r) <= half and 0 <= dy <= tail + grow:
            return True
        if dx <= 0 and dy <= 0 and abs(math.hypot(dx, dy) - r) <= half:
            return True
        tip_x, base_x = cx + head_len + grow * 1.6, cx - grow
        if base_x <= x <= tip_x:
            reach = (head_half + grow) * (tip_x - x) / (tip_x - base_x)
            if abs(y - (cy - r)) <= reach:
                return True
        return False

    return inside


def draw_window_picture(c, size):
    """The window with a rainbow strip in its title bar, pastel swatches on
    the left and the arrow on the right, scaled from a 48-pixel design."""
    u = size / 48.0

    def q(v):
        return int(round(v * u))

    x0, x1, y0, y1 = (q(v) for v in FRAME)
    bar = max(4, q(TITLE_BAR))
    c.rect(x0, y0, x1, y1, BORDER)
    c.rect(x0 + 1, y0 + 1, x1 - 1, y0 + bar, TITLE)
    c.rect(x0 + 1, y0 + bar, x1 - 1, y1 - 1, BODY)
    # Rainbow strip at the left end of the title bar.
    band = max(1, q(3))
    inset = 1 if size < 32 else q(2)
    bands = RAINBOW if size >= 32 else RAINBOW[:5]
    for i, col in enumerate(bands):
        c.rect(x0 + 1 + inset + i * band, y0 + 1 + inset, x0 + 1 + inset + (i + 1) * band, y0 + bar - inset, col)
    # Pastel swatches on the left of the body.
    cols, rows, cell = {16: (2, 2, 2), 32: (3, 3, 4)}.get(size, (4, 3, q(4.5)))
    gx, gy = x0 + 1 + (1 if size < 32 else q(4)) - (1 if size == 16 else 0), y0 + bar + max(1, q(5))
    for k in range(cols * rows):
        col = PASTELS[k]
        sx, sy = gx + (k % cols) * (cell + 1), gy + (k // cols) * (cell + 1)
        if size >= 32:
            c.rect(sx, sy, sx + cell, sy + cell, SWATCH_EDGE)
            c.rect(sx + 1, sy + 1, sx + cell - 1, sy + cell - 1, col)
        else:
            c.rect(sx, sy, sx + cell, sy + cell, col)
    # The white curved arrow, outlined in black.
    if size >= 32:
        shape = {k: v * u for k, v in ARROW.items()}
        grow = 1.0 * u
    else:
        # Too small to draw from the outline: placed pixel by pixel instead.
        for dy, line in enumerate(SMALL_ARROW):
            for dx, ch in enumerate(line):
                if ch != ".":
                    c.set(x1 - 8 + dx, y0 + bar + dy, BORDER if ch == "#" else (255, 255, 255))
        return c
    c.shape(arrow_shape(grow=grow, **shape), BORDER)
    c.shape(arrow_shape(**shape), (255, 255, 255))
    return c


# The 16-pixel arrow: '#' outline, 'o' white, '.' the window's body.
SMALL_ARROW = [
    "....#..",
    ".###o#.",
    "#ooooo#",
    "#o##o#.",
    "#o#.#..",
    "#o#....",
    "#o#....",
]


# ---------------------------------------------------------------- desktop icons

# The sizes of the desktop theme's icons beyond the three the program embeds.
LARGE_ICON_SIZES = (64, 128, 256)


def draw_large_icon(size):
    """The window picture for the desktop theme's larger sizes: the same
    design with its outer frame and the arrow's outline grown with the size
    (a pixel per 48), so they keep their weight instead of thinning to a
    hairline."""
    c = draw_window_picture(Canvas(size, size), size)
    u = size / 48.0
    x0, x1, y0, y1 = (int(round(v * u)) for v in FRAME)
    w = max(1, int(round(u)))
    c.rect(x0, y0, x1, y0 + w, BORDER)
    c.rect(x0, y1 - w, x1, y1, BORDER)
    c.rect(x0, y0, x0 + w, y1, BORDER)
    c.rect(x1 - w, y0, x1, y1, BORDER)
    # The arrow again, its straight edges moved onto whole pixels: the tail
    # and the head's back, outline and all, end on pixel borders, so only the
    # curve and the slanted sides are soft.
    t = 2 * max(1, int(round(ARROW["t"] / 2 * u)))
    left = int(round((ARROW["cx"] - ARROW["r"]) * u - t / 2))
    r = int(round(ARROW["r"] * u))
    shape = dict(cx=left + t / 2 + r, cy=int(round(ARROW["cy"] * u)), r=r, t=t, tail=int(round(ARROW["tail"] * u)),
                 head_len=int(round(ARROW["head_len"] * u)), head_half=int(round(ARROW["head_half"] * u)))
    c.rect(int(28 * u), int(16 * u), int(45 * u), y1 - w, BODY)
    c.shape(arrow_shape(grow=max(1, int(u)), **shape), BORDER)
    c.shape(arrow_shape(**shape), (255, 255, 255))
    return c


def icon_svg():
    """The scalable icon: the 48-pixel design written as shapes on a 48-unit
    grid, every edge on a whole unit."""
    def hexc(col):
        return '#%02x%02x%02x' % col

    def rect(x0, y0, x1, y1, col):
        return '  <rect x="%g" y="%g" width="%g" height="%g" fill="%s"/>\n' % (x0, y0, x1 - x0, y1 - y0, hexc(col))

    (x0, x1, y0, y1), bar = FRAME, TITLE_BAR
    out = rect(x0, y0, x1, y1, BORDER)
    out += rect(x0 + 1, y0 + 1, x1 - 1, y0 + bar, TITLE)
    out += rect(x0 + 1, y0 + bar, x1 - 1, y1 - 1, BODY)
    for i, col in enumerate(RAINBOW):
        out += rect(x0 + 3 + i * 3, y0 + 3, x0 + 3 + (i + 1) * 3, y0 + bar - 2, col)
    cols, cell = 4, 4
    gx, gy = x0 + 5, y0 + bar + 5
    for k in range(12):
        sx, sy = gx + (k % cols) * (cell + 1), gy + (k // cols) * (cell + 1)
        out += rect(sx, sy, sx + cell, sy + cell, SWATCH_EDGE)
        out += rect(sx + 1, sy + 1, sx + cell - 1, sy + cell - 1, PASTELS[k])
    # The arrow of arrow_shape(): tail, quarter ring and head as three parts
    # of one path, all wound the same way, so the renderer fills them as one
    # shape and no seam shows where they meet at any size. The outline is
    # the same arrow grown by one unit, drawn first in black.
    cx, cy, r, t, tail, head_len, head_half = (ARROW[k] for k in ("cx", "cy", "r", "t", "tail", "head_len",
                                                                     "head_half"))

    def n(v):
        return '%g' % round(v, 4)

    for grow, col in ((1.0, BORDER), (0.0, (255, 255, 255))):
        half = t / 2 + grow
        base_x, tip_x = cx - grow, cx + head_len + grow * 1.6
        reach = head_half + grow
        left, right = cx - r - half, cx - r + half
        outer, inner = r + half, r - half
        tail_part = 'M {l} {t} H {r} V {b} H {l} Z'.format(l=n(left), r=n(right), t=n(cy), b=n(cy + tail + grow))
        ring_part = ('M {l} {cy} A {o} {o} 0 0 1 {cx} {ot} V {it} A {i} {i} 0 0 0 {r} {cy} Z'
                     .format(l=n(left), r=n(right), cy=n(cy), cx=n(cx), o=n(outer), i=n(inner),
                             ot=n(cy - outer), it=n(cy - inner)))
        head_part = 'M {x} {h0} L {px} {py} L {x} {h1} Z'.format(
            x=n(base_x), h0=n(cy - r - reach), px=n(tip_x), py=n(cy - r), h1=n(cy - r + reach))
        out += '  <path d="%s %s %s" fill="%s"/>\n' % (tail_part, ring_part, head_part, hexc(col))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" version="1.1" width="48" height="48" viewBox="0 0 48 48">\n'
            + out + '</svg>\n')


def write_desktop_icons():
    """The desktop theme's larger icons and the scalable one; the small
    sizes are the embedded MAINICON images."""
    for s in LARGE_ICON_SIZES:
        write('MAINICON_%d.png' % s, png_bytes(s, s, canvas_rgba(draw_large_icon(s))))
    write('MAINICON.svg', icon_svg().encode())


# ---------------------------------------------------------------- files


def png_bytes(w, h, rows_rgba):
    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xFFFFFFFF)

    raw = b''.join(b'\x00' + bytes(v for px in row for v in px) for row in rows_rgba)
    return (b'\x89PNG\r\n\x1a\n'
            + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
            + chunk(b'IDAT', zlib.compress(raw, 9))
            + chunk(b'IEND', b''))


def canvas_rgba(c, scale=1):
    rows = []
    for y in range(c.h):
        row = []
        for x in range(c.w):
            a = 255 if c.opaque[y][x] else 0
            row.extend([c.px[y][x] + (a,)] * scale)
        rows.extend([row] * scale)
    return rows


def bmp24_rows(c, h_rows):
    """Bottom-up BGR rows padded to four bytes."""
    out = b''
    for y in reversed(range(h_rows)):
        row = b''.join(bytes((p[2], p[1], p[0])) for p in c.px[y])
        out += row + b'\x00' * ((4 - len(row) % 4) % 4)
    return out


def and_mask_rows(c):
    """Bottom-up 1-bit mask (1 = transparent) padded to four bytes."""
    stride = ((c.w + 31) // 32) * 4
    out = b''
    for y in reversed(range(c.h)):
        bits = bytearray(stride)
        for x in range(c.w):
            if not c.opaque[y][x]:
                bits[x // 8] |= 0x80 >> (x % 8)
        out += bytes(bits)
    return out


def ico_bytes(canvases):
    images = []
    for c in canvases:
        xor = bmp24_rows(c, c.h)
        mask = and_mask_rows(c)
        header = struct.pack('<IiiHHIIiiII', 40, c.w, c.h * 2, 1, 24, 0, len(xor) + len(mask), 0, 0, 0, 0)
        images.append(header + xor + mask)
    out = struct.pack('<HHH', 0, 1, len(canvases))
    offset = 6 + 16 * len(canvases)
    for c, img in zip(canvases, images):
        out += struct.pack('<BBBBHHII', c.w % 256, c.h % 256, 0, 0, 1, 24, len(img), offset)
        offset += len(img)
    return out + b''.join(images)


def cur_bytes(c, hot_x, hot_y, palette):
    """A one-image cursor, 8 bits per pixel; c.px holds palette indexes."""
    stride = (c.w + 3) // 4 * 4
    xor = b''
    for y in reversed(range(c.h)):
        xor += bytes(c.px[y]) + b'\x00' * (stride - c.w)
    mask = and_mask_rows(c)
    pal = b''.join(bytes((b, g, r, 0)) for (r, g, b) in palette)
    pal += b'\x00' * (1024 - len(pal))
    header = struct.pack('<IiiHHIIiiII', 40, c.w, c.h * 2, 1, 8, 0, len(xor) + len(mask), 0, 0, 256, 0)
    img = header + pal + xor + mask
    return (struct.pack('<HHH', 0, 2, 1)
            + struct.pack('<BBBBHHII', c.w, c.h, 0, 0, hot_x, hot_y, len(img), 22)
            + img)


def bmp_bytes(c):
    pixels = bmp24_rows(c, c.h)
    info = struct.pack('<IiiHHIIiiII', 40, c.w, c.h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return struct.pack('<2sIHHI', b'BM', 14 + 40 + len(pixels), 0, 0, 14 + 40) + info + pixels


# ---------------------------------------------------------------- hand cursor

HAND_HOT = (13, 8)


def hand_cursor():
    """White hand with black outline, index finger up, tip at (13, 8).
    Pixel values are palette indexes: 0 black, 1 white."""
    w = h = 32
    inside = [[False] * w for _ in range(h)]

    def fill(x0, y0, x1, y1):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                inside[y][x] = True

    # Index finger, rounded top: its tip row holds the hot spot.
    fill(12, 9, 14, 9)
    fill(11, 10, 15, 22)
    # Folded middle, ring and little fingers.
    fill(16, 15, 19, 22)
    fill(20, 16, 23, 22)
    fill(24, 18, 26, 22)
    # Palm and wrist.
    fill(9, 21, 26, 27)
    fill(10, 28, 25, 29)
    # Thumb, reaching up and left from the palm.
    for i in range(5):
        fill(6 + i, 18 + i, 8 + i, 20 + i)

    c = Canvas(w, h, fill=0)
    for y in range(h):
        for x in range(w):
            if inside[y][x]:
                c.px[y][x] = 1
                c.opaque[y][x] = True
    # Outline: every outside pixel touching the hand.
    for y in range(h):
        for x in range(w):
            if inside[y][x]:
                continue
            near = any(0 <= x + dx < w and 0 <= y + dy < h and inside[y + dy][x + dx]
                       for dx in (-1, 0, 1) for dy in (-1, 0, 1))
            if near:
                c.px[y][x] = 0
                c.opaque[y][x] = True
    # Creases between the folded fingers.
    for x, y0, y1 in ((16, 15, 19), (20, 16, 19), (24, 18, 20)):
        for y in range(y0, y1 + 1):
            c.px[y][x] = 0
    return c


# ---------------------------------------------------------------- click

RATE = 22050
SAMPLES = 2431


def click_samples():
    """A soft click: a damped low tone with a little filtered noise at the
    onset, fast attack, exponential decay, no DC, peak about -10 dBFS."""
    seed = 0x2545F491
    lp = 0.0
    out = []
    for n in range(SAMPLES):
        t = n / RATE
        attack = min(1.0, t / 0.0008)
        tone = math.sin(2 * math.pi * 740 * t) * math.exp(-t / 0.014)
        tone += 0.35 * math.sin(2 * math.pi * 1480 * t + 0.6) * math.exp(-t / 0.006)
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        noise = (seed / 0x7FFFFFFF) * 2 - 1
        lp += 0.25 * (noise - lp)
        burst = lp * math.exp(-t / 0.002)
        out.append(attack * (tone + 0.8 * burst))
    # DC blocker, then a short fade so the last sample is silent.
    y, prev_x, blocked = 0.0, 0.0, []
    for x in out:
        y = x - prev_x + 0.995 * y
        prev_x = x
        blocked.append(y)
    mean = sum(blocked) / len(blocked)
    blocked = [v - mean for v in blocked]
    fade = int(0.004 * RATE)
    for i in range(fade):
        blocked[-1 - i] *= i / fade
    peak = max(abs(v) for v in blocked)
    scale = 0.32 * 32767 / peak
    return [max(-32767, min(32767, round(v * scale))) for v in blocked]


def wav_bytes(samples):
    data = struct.pack('<%dh' % len(samples), *samples)
    fmt = struct.pack('<HHIIHH', 1, 1, RATE, RATE * 2, 2, 16)
    return (b'RIFF' + struct.pack('<I', 4 + 8 + len(fmt) + 8 + len(data)) + b'WAVE'
            + b'fmt ' + struct.pack('<I', len(fmt)) + fmt
            + b'data' + struct.pack('<I', len(data)) + data)


def waveform_png(samples, w=1200, h=300):
    rows = [[(255, 255, 255, 255)] * w for _ in range(h)]
    mid = h // 2
    for x in range(w):
        rows[mid][x] = (180, 180, 180, 255)
    n = len(samples)
    for x in range(w):
        seg = samples[x * n // w:max(x * n // w + 1, (x + 1) * n // w)]
        lo, hi = min(seg), max(seg)
        y0 = mid - round(hi / 32768 * (h / 2 - 2))
        y1 = mid - round(lo / 32768 * (h / 2 - 2))
        for y in range(y0, y1 + 1):
            rows[y][x] = (20, 60, 200, 255)
    return png_bytes(w, h, rows)


def about_picture_2x():
    """The About picture drawn afresh at 96 pixels for screens at twice the
    density; its background is transparent, where the 48-pixel picture keys
    out magenta."""
    return draw_window_picture(Canvas(96, 96), 96)


# ---------------------------------------------------------------- main

QRC = """<!DOCTYPE RCC>
<RCC version="1.0">
  <qresource prefix="/">
    <file>MAINICON.ico</file>
    <file>MAINICON_16.png</file>
    <file>MAINICON_32.png</file>
    <file>MAINICON_48.png</file>
    <file>CURSOR_1.cur</file>
    <file>CURSOR_1.png</file>
    <file>ENC_001.wav</file>
    <file>ABOUT_IMAGE.bmp</file>
    <file>ABOUT_IMAGE@2x.png</file>
  </qresource>
</RCC>
"""


CHECK = '--check' in sys.argv
STALE = []


def write(name, data):
    path = os.path.join(HERE, name)
    if CHECK:
        with open(path, 'rb') as f:
            if f.read() != data:
                STALE.append(name)
        return
    with open(path, 'wb') as f:
        f.write(data)


def main(argv):
    preview = argv[argv.index('--preview') + 1] if '--preview' in argv else None

    icons = []
    for s in (16, 32, 48):
        c = draw_window_picture(Canvas(s, s), s)
        icons.append(c)
        write('MAINICON_%d.png' % s, png_bytes(s, s, canvas_rgba(c)))
    write('MAINICON.ico', ico_bytes(icons))
    write_desktop_icons()

    hand = hand_cursor()
    write('CURSOR_1.cur', cur_bytes(hand, HAND_HOT[0], HAND_HOT[1], [(0, 0, 0), (255, 255, 255)]))
    hand_rgb = Canvas(32, 32)
    for y in range(32):
        for x in range(32):
            hand_rgb.px[y][x] = (255, 255, 255) if hand.px[y][x] == 1 else (0, 0, 0)
            hand_rgb.opaque[y][x] = hand.opaque[y][x]
    write('CURSOR_1.png', png_bytes(32, 32, canvas_rgba(hand_rgb)))

    samples = click_samples()
    write('ENC_001.wav', wav_bytes(samples))

    about = Canvas(48, 48, fill=(255, 0, 255))
    draw_window_picture(about, 48)
    write('ABOUT_IMAGE.bmp', bmp_bytes(about))
    write('ABOUT_IMAGE@2x.png', png_bytes(96, 96, canvas_rgba(about_picture_2x())))

    write('huevane.qrc', QRC.encode())
    if STALE:
        print('out of date:', ' '.join(STALE))
        return 1

    if preview:
        os.makedirs(preview, exist_ok=True)
        for c in icons:
            k = 256 // c.w
            with open(os.path.join(preview, 'icon%d.png' % c.w), 'wb') as f:
                f.write(png_bytes(c.w * k, c.h * k, canvas_rgba(c, k)))
        with open(os.path.join(preview, 'hand.png'), 'wb') as f:
            f.write(png_bytes(256, 256, canvas_rgba(hand_rgb, 8)))
        about.opaque = [[True] * 48 for _ in range(48)]
        with open(os.path.join(preview, 'about.png'), 'wb') as f:
            f.write(png_bytes(384, 384, canvas_rgba(about, 8)))
        with open(os.path.join(preview, 'click.png'), 'wb') as f:
            f.write(waveform_png(samples))


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
