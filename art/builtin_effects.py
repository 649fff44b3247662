"""Icons of the built-in effects and the fades."""

from effect_kit import DAY, DUSK, placed, save_icons
from kit import AMBER, LIGHT, MUTED, TEAL


def line(path, color=LIGHT, width=2):
    return f'<path d="{path}" fill="none" stroke="{color}" stroke-width="{width}"/>'


def bars(heights, color=TEAL, left=10, middle=30, pitch=5):
    return line("".join(f"M{left + i * pitch} {middle - h}v{2 * h}" for i, h in enumerate(heights)), color, 3)


def fade(color, rising):
    left, right = (1, 0) if rising else (0, 1)
    return (
        f'<linearGradient id="veil"><stop offset="0.1" stop-color="{color}" stop-opacity="{left}"/>'
        f'<stop offset="0.9" stop-color="{color}" stop-opacity="{right}"/></linearGradient>'
        f'{DAY}<rect width="80" height="60" fill="url(#veil)"/>'
    )


CORNER_ARROWS = line("M7 6L16 13M7 12V6H14M73 6L64 13M73 12V6H66M7 54L16 47M7 48V54H14M73 54L64 47M73 48V54H66")
CHECKERS = "".join(
    f'<rect x="{x}" y="{y}" width="10" height="10" fill="{MUTED}"/>'
    for x in range(0, 80, 10)
    for y in range(x % 20, 60, 20)
)

save_icons("plugins/builtin/scale", [placed(DAY, 20, 15, 40, 30) + CORNER_ARROWS])
save_icons("plugins/builtin/videooverlay", [placed(DAY, 8, 7, 44, 33) + placed(DUSK, 28, 20, 44, 33)])
save_icons("plugins/builtin/videoattributes", [f'{CHECKERS}<g opacity="0.75">{placed(DAY, 10, 8, 60, 44)}</g>'])
save_icons(
    "plugins/builtin/audiolevel",
    [bars([1, 3, 2, 6, 4, 9, 7, 13, 9, 16, 11, 17, 13]) + line("M8 25L56 8H72", AMBER)],
)
save_icons(
    "plugins/builtin/audiomix",
    [
        bars([3, 7, 4, 6], middle=17)
        + bars([6, 3, 7, 2], AMBER, middle=43)
        + line("M32 17L44 30L32 43M44 30H49", MUTED)
        + bars([9, 13, 16, 8], LIGHT, left=55)
    ],
)
save_icons(
    "plugins/builtin/audiorate",
    [
        bars([2, 6, 9, 9, 6, 2], left=10, middle=16, pitch=12)
        + bars([2, 4, 6, 8, 9, 9, 9, 8, 6, 4, 2], AMBER, left=10, middle=43, pitch=6)
    ],
)
save_icons(
    "plugins/effects/fadeblack",
    [fade(color, rising) for color in ("black", "white") for rising in (True, False)],
)
