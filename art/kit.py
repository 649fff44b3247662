"""The palette and the writers shared by the artwork scripts.

A script builds SVG text with `svg` and hands it to a `save_*` function with a path relative to the
repository. The outputs are committed, so only changing a picture needs rsvg-convert and ImageMagick.
"""

import struct
import subprocess
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

LIGHT = "#E6E9EE"  # glyphs and text
MUTED = "#9AA3B0"
INK = "#1B1F25"
SLATE = "#2B3038"  # window background
SLATE_LIGHT = "#3A414C"  # button face
TEAL = "#3FB6B2"  # accent
AMBER = "#F2B134"  # selection and marks
RED = "#E5534B"  # record and clipping


def svg(width, height, body, view=None):
    """A picture of width x height pixels; `view` is the (width, height) that `body` is drawn in."""
    view_width, view_height = view or (width, height)
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
        f'viewBox="0 0 {view_width} {view_height}" stroke-linecap="round" stroke-linejoin="round" '
        f'font-family="Liberation Sans">{body}</svg>'
    )


def _run(command, data):
    return subprocess.run(command, input=data, stdout=subprocess.PIPE, check=True).stdout


def _png(picture):
    return _run(["rsvg-convert"], picture.encode())


def _write(path, data):
    target = ROOT / path
    target.parent.mkdir(parents=True, exist_ok=True)
    target.write_bytes(data)


def _rows(picture, background=None):
    """The rows from top to bottom: BGRA with straight alpha, or BGR when laid over `background`."""
    png = _png(picture)
    width, height = struct.unpack(">II", png[16:24])
    output = ["-background", background, "-flatten", "bgr:-"] if background else ["bgra:-"]
    pixels = _run(["convert", "png:-", "-depth", "8", *output], png)
    stride = len(pixels) // height
    return width, height, [pixels[y * stride : (y + 1) * stride] for y in range(height)]


def _padded(rows):
    return b"".join(row + bytes(-len(row) % 4) for row in rows)


def _info_header(width, height, bits):
    return struct.pack("<IiiHH24x", 40, width, height, 1, bits)


def _bmp(width, height, bits, stored_rows):
    pixels = _padded(stored_rows)
    return struct.pack("<2sI4xI", b"BM", 54 + len(pixels), 54) + _info_header(width, height, bits) + pixels


def save_png(path, picture):
    _write(path, _png(picture))


def save_bmp(path, picture, background=SLATE):
    """A 24-bit BMP laid over `background`, or a 32-bit one with alpha when that is None."""
    width, height, rows = _rows(picture, background)
    _write(path, _bmp(width, height, 24 if background else 32, rows[::-1]))


def save_button_strip(path, picture):
    """An ODButton icon: the normal, hot and pushed squares side by side.

    The button draws the first stored row at its top, so picture viewers show the file upside down.
    """
    width, height, rows = _rows(picture)
    assert width == 3 * height
    _write(path, _bmp(width, height, 32, rows))


def _icon_image(picture):
    width, height, rows = _rows(picture)
    mask = [
        bytes(
            sum(0x80 >> bit for bit, alpha in enumerate(row[3::4][x : x + 8]) if alpha == 0)
            for x in range(0, width, 8)
        )
        for row in rows
    ]
    return width, height, _info_header(width, 2 * height, 32) + _padded(rows[::-1]) + _padded(mask[::-1])


def _icon_file(kind, pictures, two_words):
    directory, images = struct.pack("<HHH", 0, kind, len(pictures)), b""
    for width, height, image in map(_icon_image, pictures):
        offset = 6 + 16 * len(pictures) + len(images)
        directory += struct.pack("<BB2xHHII", width % 256, height % 256, *two_words, len(image), offset)
        images += image
    return directory + images


def save_ico(path, pictures):
    """An icon with one image for each picture of the list."""
    _write(path, _icon_file(1, pictures, (1, 32)))


def save_cur(path, picture, hotspot):
    """A cursor; `hotspot` is (x, y)."""
    _write(path, _icon_file(2, [picture], hotspot))
