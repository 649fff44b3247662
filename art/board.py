"""The pictures of the board's "Video Mode" page: one for each group of video formats."""

from kit import AMBER, INK, LIGHT, MUTED, SLATE, TEAL, save_bmp, svg

WIDTH, HEIGHT = 400, 250


def raster(left, top, width, height, lines):
    """A frame of `lines` scan lines, drawn as a few of them."""
    step = max(height // 12, 4)
    rows = "".join(f"M{left + 6} {y}.5h{width - 12}" for y in range(top + step, top + height - 2, step))
    return (
        f'<rect x="{left}.5" y="{top}.5" width="{width}" height="{height}" rx="4" fill="{INK}" stroke="{TEAL}" '
        f'stroke-width="2"/>'
        f'<path d="{rows}" stroke="{MUTED}" opacity=".35"/>'
        f'<text x="{left + width / 2}" y="{top + height / 2 + 12}" font-size="34" font-weight="bold" '
        f'text-anchor="middle" fill="{LIGHT}">{lines}</text>'
    )


def perforations(left, top, width):
    holes = "".join(f'<rect x="{x}" y="{top}" width="10" height="8" rx="2" fill="{SLATE}"/>'
                    for x in range(left + 8, left + width - 10, 22))
    return holes


def caption(text, detail):
    return (
        f'<text x="{WIDTH / 2}" y="222" font-size="17" text-anchor="middle" fill="{LIGHT}">{text}</text>'
        f'<text x="{WIDTH / 2}" y="240" font-size="12" letter-spacing="1" text-anchor="middle" '
        f'fill="{MUTED}">{detail}</text>'
    )


def film():
    strip = (
        f'<rect x="70" y="14" width="260" height="186" fill="{AMBER}" opacity=".85"/>'
        + perforations(70, 20, 260)
        + perforations(70, 186, 260)
        + raster(92, 36, 216, 142, "2K")
    )
    return strip + caption("Film 2048 × 1556", "PROGRESSIVE")


def full_hd():
    return raster(50, 22, 300, 169, "1080") + caption("1920 × 1080", "PROGRESSIVE · SEGMENTED · INTERLACED")


def hd():
    return (
        raster(36, 30, 200, 113, "1035")
        + raster(250, 60, 128, 72, "720")
        + caption("1920 × 1035 · 1280 × 720", "INTERLACED · PROGRESSIVE")
    )


def sd():
    return (
        raster(40, 30, 150, 120, "576")
        + raster(212, 40, 150, 101, "486")
        + caption("720 × 576 PAL · 720 × 486 NTSC", "INTERLACED")
    )


def picture(body):
    frame = f'<rect x=".5" y=".5" width="{WIDTH - 1}" height="{HEIGHT - 1}" fill="none" stroke="{MUTED}"/>'
    return svg(WIDTH, HEIGHT, f'<rect width="{WIDTH}" height="{HEIGHT}" fill="{SLATE}"/>' + body + frame)


if __name__ == "__main__":
    for name, body in (("film", film), ("full_hd", full_hd), ("hd", hd), ("sd", sd)):
        save_bmp(f"plugins/board/art/{name}.bmp", picture(body()))
