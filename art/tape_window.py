#!/usr/bin/env python3
"""The tape window's transport buttons (a normal and a pressed picture each) and its icon.

Drawn here point by point, so that only Python is needed: shapes are polygons, filled with 4x4 samples a
pixel. The output lies in tapelog/art and is committed.
"""

import math
import struct
from pathlib import Path

OUT = Path(__file__).resolve().parent.parent / "tapelog" / "art"

FACE = (204, 204, 208)
FACE_PRESSED = (170, 172, 178)
LIGHT = (250, 250, 252)
SHADOW = (112, 114, 120)
DARK = (52, 56, 64)
GLYPH = (36, 40, 48)
RED = (204, 60, 56)
GREEN = (40, 150, 90)
TEAL = (40, 140, 150)
PAPER = (246, 246, 240)

SAMPLES = 4


def inside(point, polygon):
    x, y = point
    hit = False
    for i in range(len(polygon)):
        (x1, y1), (x2, y2) = polygon[i], polygon[i - 1]
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            hit = not hit
    return hit


class Picture:
    def __init__(self, width, height, face):
        self.width, self.height = width, height
        self.pixels = [[face] * width for _ in range(height)]

    def polygon(self, points, color, dx=0, dy=0):
        points = [(x + dx, y + dy) for x, y in points]
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        for py in range(max(0, int(min(ys))), min(self.height, int(math.ceil(max(ys))) + 1)):
            for px in range(max(0, int(min(xs))), min(self.width, int(math.ceil(max(xs))) + 1)):
                hits = sum(
                    inside((px + (i + 0.5) / SAMPLES, py + (j + 0.5) / SAMPLES), points)
                    for i in range(SAMPLES)
                    for j in range(SAMPLES)
                )
                if hits:
                    a = hits / SAMPLES**2
                    old = self.pixels[py][px]
                    self.pixels[py][px] = tuple(round(o + (c - o) * a) for o, c in zip(old, color))

    def rect(self, x, y, w, h, color, dx=0, dy=0):
        self.polygon([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], color, dx, dy)

    def line(self, x1, y1, x2, y2, width, color, dx=0, dy=0):
        length = math.hypot(x2 - x1, y2 - y1) or 1
        nx, ny = -(y2 - y1) / length * width / 2, (x2 - x1) / length * width / 2
        self.polygon([(x1 + nx, y1 + ny), (x2 + nx, y2 + ny), (x2 - nx, y2 - ny), (x1 - nx, y1 - ny)], color, dx, dy)

    def arc(self, cx, cy, r, width, start, end, color, dx=0, dy=0):
        steps = 24
        outer, inner = [], []
        for i in range(steps + 1):
            t = math.radians(start + (end - start) * i / steps)
            outer.append((cx + (r + width / 2) * math.sin(t), cy - (r + width / 2) * math.cos(t)))
            inner.append((cx + (r - width / 2) * math.sin(t), cy - (r - width / 2) * math.cos(t)))
        self.polygon(outer + inner[::-1], color, dx, dy)

    def bevel(self, pressed):
        top, bottom = (SHADOW, LIGHT) if pressed else (LIGHT, SHADOW)
        w, h = self.width, self.height
        for x in range(w):
            self.pixels[0][x] = top
            self.pixels[h - 1][x] = DARK
            self.pixels[h - 2][x] = bottom
        for y in range(h):
            self.pixels[y][0] = top
            self.pixels[y][w - 1] = DARK
            self.pixels[y][w - 2] = bottom

    def bmp(self):
        stride = (self.width * 3 + 3) & ~3
        rows = b""
        for row in reversed(self.pixels):
            line = b"".join(bytes((b, g, r)) for r, g, b in row)
            rows += line + bytes(stride - len(line))
        header = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
        return b"BM" + struct.pack("<IHHI", 14 + len(header) + len(rows), 0, 0, 54) + header + rows


def triangle_right(p, x, y, h, color, o):
    p.polygon([(x, y), (x + h * 0.9, y + h / 2), (x, y + h)], color, o, o)


def triangle_left(p, x, y, h, color, o):
    p.polygon([(x + h * 0.9, y), (x, y + h / 2), (x + h * 0.9, y + h)], color, o, o)


# A 5 x 7 font for the one word on a button.
LETTERS = {
    "P": ["1111.", "1...1", "1...1", "1111.", "1....", "1....", "1...."],
    "R": ["1111.", "1...1", "1...1", "1111.", "1.1..", "1..1.", "1...1"],
    "E": ["11111", "1....", "1....", "1111.", "1....", "1....", "11111"],
    "V": ["1...1", "1...1", "1...1", "1...1", ".1.1.", ".1.1.", "..1.."],
    "I": [".111.", "..1..", "..1..", "..1..", "..1..", "..1..", ".111."],
    "W": ["1...1", "1...1", "1...1", "1.1.1", "1.1.1", "11.11", "1...1"],
}


def word(p, text, x, y, color, o):
    for letter in text:
        for row, bits in enumerate(LETTERS[letter]):
            for column, bit in enumerate(bits):
                if bit == "1":
                    p.rect(x + column, y + row, 1, 1, color, o, o)
        x += 6


def cassette(p, x, y, o):
    p.rect(x, y, 22, 13, DARK, o, o)
    p.rect(x + 2, y + 2, 18, 6, PAPER, o, o)
    p.arc(x + 7, y + 5, 1.6, 1.4, 0, 360, DARK, o, o)
    p.arc(x + 15, y + 5, 1.6, 1.4, 0, 360, DARK, o, o)
    p.polygon([(x + 5, y + 13), (x + 7, y + 10), (x + 15, y + 10), (x + 17, y + 13)], SHADOW, o, o)


def page(p, x, y, o):
    p.polygon([(x, y), (x + 10, y), (x + 14, y + 4), (x + 14, y + 16), (x, y + 16)], PAPER, o, o)
    p.polygon([(x + 10, y), (x + 14, y + 4), (x + 10, y + 4)], SHADOW, o, o)
    for i in range(3):
        p.rect(x + 2, y + 7 + 3 * i, 10, 1, SHADOW, o, o)


def arrow_down(p, x, y, color, o):
    p.rect(x + 2, y, 2, 5, color, o, o)
    p.polygon([(x, y + 5), (x + 6, y + 5), (x + 3, y + 8)], color, o, o)


GLYPHS = {
    0: lambda p, o: (p.rect(6, 4, 13, 12, TEAL, o, o), p.rect(8, 6, 9, 2, PAPER, o, o), p.rect(8, 10, 5, 1, PAPER, o, o)),
    2: lambda p, o: [p.rect(5 + 2 * i, 10 - h, 1.4, 2 * h, GLYPH, o, o) for i, h in enumerate([2, 5, 3, 6, 4, 2, 5, 3])],
    4: lambda p, o: triangle_right(p, 20, 4, 12, GREEN, o),
    6: lambda p, o: p.rect(19, 4, 12, 12, GLYPH, o, o),
    8: lambda p, o: (p.polygon([(6, 11), (12.5, 4), (19, 11)], GLYPH, o, o), p.rect(6, 13, 13, 2.5, GLYPH, o, o)),
    9: lambda p, o: (triangle_right(p, 6, 5, 10, GLYPH, o), triangle_right(p, 12, 5, 10, GLYPH, o)),
    12: lambda p, o: (p.rect(7, 5, 2, 10, GLYPH, o, o), triangle_left(p, 10, 5, 10, GLYPH, o)),
    15: lambda p, o: (triangle_right(p, 7, 5, 10, GLYPH, o), p.rect(16, 5, 2, 10, GLYPH, o, o)),
    17: lambda p, o: [p.rect(6, 5 + 3 * i, w, 1.6, GLYPH, o, o) for i, w in enumerate([13, 9, 11, 7])],
    18: lambda p, o: (p.arc(12.5, 10.5, 5, 1.8, 35, 325, RED, o, o), p.line(12.5, 3.5, 12.5, 9.5, 1.8, RED, o, o)),
    19: lambda p, o: (triangle_left(p, 10, 5, 10, GLYPH, o), triangle_left(p, 4, 5, 10, GLYPH, o)),
    20: lambda p, o: (p.line(5, 10, 16, 10, 2.2, GLYPH, o, o), p.polygon([(14, 5), (20, 10), (14, 15)], GLYPH, o, o)),
    26: lambda p, o: (cassette(p, 14, 3, o), arrow_down(p, 22, 17, RED, o), page(p, 18, 22, o)),
    27: lambda p, o: word(p, "PREVIEW", 4, 6, GLYPH, o),
    28: lambda p, o: (page(p, 18, 2, o), arrow_down(p, 22, 19, RED, o), cassette(p, 14, 26, o)),
    29: lambda p, o: p.polygon([(6, 10), (8, 8), (11, 11), (18, 4), (20, 6), (11, 15)], GREEN, o, o),
}

SIZES = {4: (50, 20), 6: (50, 20), 26: (50, 40), 27: (50, 20), 28: (50, 40)}


def button(index, pressed):
    width, height = SIZES.get(index, (25, 20))
    picture = Picture(width, height, FACE_PRESSED if pressed else FACE)
    GLYPHS[index](picture, 1 if pressed else 0)
    picture.bevel(pressed)
    return picture.bmp()


def icon():
    """A 32 x 32 icon: a cassette on the window's grey."""
    picture = Picture(32, 32, (165, 162, 165))
    picture.rect(2, 6, 28, 20, DARK)
    picture.rect(5, 9, 22, 8, PAPER)
    picture.arc(11, 13, 2.5, 2, 0, 360, DARK)
    picture.arc(21, 13, 2.5, 2, 0, 360, DARK)
    picture.polygon([(8, 26), (10, 21), (22, 21), (24, 26)], SHADOW)
    picture.rect(13, 22, 6, 2, RED)
    size = 32
    xor = b"".join(
        b"".join(bytes((b, g, r, 255)) for r, g, b in row) for row in reversed(picture.pixels)
    )
    mask = bytes(4 * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = header + xor + mask
    return struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(image), 22) + image


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for index in GLYPHS:
        (OUT / f"{500 + index}.bmp").write_bytes(button(index, True))
        (OUT / f"{600 + index}.bmp").write_bytes(button(index, False))
    (OUT / "tape.ico").write_bytes(icon())


if __name__ == "__main__":
    main()
