"""Icons of the transitions, each caught part of the way from DAY to DUSK, and their tools' cursor."""

from effect_kit import DAY, DUSK, placed, save_icons
from kit import INK, LIGHT, MUTED, save_cur, svg

RIM = f'fill="none" stroke="{LIGHT}" stroke-width="1.5"'


def outlined(path, width=2, light=LIGHT, dark=INK):
    """A light line with a dark rim, which shows on any background."""
    return "".join(
        f'<path d="{path}" fill="none" stroke="{color}" stroke-width="{stroke}"/>'
        for color, stroke in ((dark, width + 2), (light, width))
    )


def arrow(x, y, degrees, half=9):
    """Points to the right at 0 degrees, and down at 90."""
    shape = outlined(f"M{-half} 0H{half}m-5 -5l5 5l-5 5")
    return f'<g transform="translate({x} {y}) rotate({degrees})">{shape}</g>'


def masked(mask):
    return f'<mask id="shape">{mask}</mask>{DAY}<g mask="url(#shape)">{DUSK}</g>'


def through(path):
    """DUSK inside a shape and DAY around it."""
    return masked(f'<path d="{path}" fill="white"/>') + f'<path d="{path}" {RIM}/>'


def softly_from(x, y):
    """DUSK on the side that lies at (x, y) from the middle, fading into DAY."""
    return masked(
        f'<linearGradient id="soft" gradientUnits="userSpaceOnUse" x1="{40 - x / 4}" y1="{30 - y / 4}" '
        f'x2="{40 + x / 4}" y2="{30 + y / 4}"><stop/><stop offset="1" stop-color="white"/></linearGradient>'
        '<rect width="80" height="60" fill="url(#soft)"/>'
    )


def framed(scene, x, y, width=80, height=60):
    return placed(scene, x, y, width, height) + f'<path d="M{x} {y}h{width}v{height}H{x}Z" {RIM}/>'


# Where the incoming picture is half way through, and the way that it moves.
HEADINGS = [(40, 0, 180), (-40, 0, 0), (0, -30, 90), (0, 30, 270)]
BLACK = '<rect width="80" height="60"/>'
CORNER_ARROWS = "".join(
    arrow(x, y, degrees, 5) for x, y, degrees in ((10, 9, 37), (70, 9, 143), (70, 51, 217), (10, 51, 323))
)

slides = [DAY + framed(DUSK, x, y) + arrow(40, 30, way) for x, y, way in HEADINGS]
pushes = [
    placed(DAY, -x, -y, 80, 60)
    + framed(DUSK, x, y)
    + "".join(arrow(40 + x * side, 30 + y * side, way) for side in (-0.5, 0.5))
    for x, y, way in HEADINGS
]
wipes = [softly_from(x, y) + arrow(40, 30, way) for x, y, way in HEADINGS]
shrinks = [
    BLACK + placed(DAY, 0, 17, 80, 26) + arrow(40, 8, 90, 5) + arrow(40, 52, 270, 5),
    BLACK + placed(DAY, 23, 0, 34, 60) + arrow(11, 30, 0, 6) + arrow(69, 30, 180, 6),
    BLACK + placed(DAY, 20, 15, 40, 30) + CORNER_ARROWS,
    DUSK + framed(DAY, 20, 15, 40, 30) + CORNER_ARROWS,
]
CURL = (
    through("M26 -2H82V50Z")
    + f'<linearGradient id="back" x1="0" y1="1" x2="0.5" y2="0.5"><stop stop-color="{MUTED}"/>'
    f'<stop offset="0.55" stop-color="white"/><stop offset="1" stop-color="{MUTED}"/></linearGradient>'
    f'<path d="M26 -2Q38 20 31 46Q58 40 82 50Z" fill="url(#back)" stroke="{INK}"/>'
)

FOLDER = "plugins/transitions"
save_icons(f"{FOLDER}/maskwipes", slides + pushes + wipes + shrinks)
save_icons(f"{FOLDER}/wipe", [through("M-2 -2H54L30 62H-2Z") + arrow(47, 32, 20)])
save_icons(f"{FOLDER}/twinwipe", [through("M34 -2H68L46 62H12Z") + arrow(14, 22, 199, 6) + arrow(66, 38, 19, 6)])
save_icons(
    f"{FOLDER}/clock",
    [through("M40 30H82V-2H-2V58Z") + outlined("M58 22A20 20 0 0 0 21 34m-5 -5l5 5l4 -6")],
)
save_icons(f"{FOLDER}/iris", [through("M17 30a23 23 0 0 0 46 0a23 23 0 0 0 -46 0")])
save_icons(f"{FOLDER}/leafturn", [CURL])
save_cur(
    "plugins/effects/common/rotate.cur",
    svg(32, 32, outlined("M23 20A8 8 0 1 1 23 12m1 -6v6h-6", light="white", dark="black")),
    (16, 16),
)
