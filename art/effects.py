#!/usr/bin/env python3
"""Icons of the video effects, and the buttons of their own controls."""

from math import cos, sin

from effect_kit import DAY, DUSK, placed, save_icons
from kit import AMBER, INK, LIGHT, MUTED, RED, SLATE, TEAL, save_bmp, svg

FOLDER = "plugins/effects"
BUTTON_FACE = "#C0C0C0"


def veil(colour, opacity, x=40, width=40):
    return f'<rect x="{x}" width="{width}" height="60" fill="{colour}" opacity="{opacity}"/>'


def compared(after):
    """The scene with its right half changed."""
    return DAY + after + f'<path d="M40 0V60" stroke="{LIGHT}" stroke-width="2"/>'


def badge(glyph):
    return f'<circle cx="14" cy="14" r="11" fill="{INK}"/><g transform="translate(14 14)">{glyph}</g>'


def rays(count, inner, outer, colour, width):
    turns = [6.2832 * at / count for at in range(count)]
    lines = "".join(
        f"M{inner * cos(a):.1f} {inner * sin(a):.1f}L{outer * cos(a):.1f} {outer * sin(a):.1f}" for a in turns
    )
    return f'<path d="{lines}" stroke="{colour}" stroke-width="{width}"/>'


def spiral(start, colour):
    points = " ".join(
        f"{40 + 0.8 * at * cos(start + at / 6):.1f},{30 + 0.8 * at * sin(start + at / 6):.1f}" for at in range(66)
    )
    return f'<polyline points="{points}" fill="none" stroke="{colour}" stroke-width="5"/>'


def card(transform):
    shadow = f'<rect width="80" height="60" fill="{INK}" transform="translate(5 5) {transform}"/>'
    return veil(MUTED, 1, 0, 80) + shadow + f'<g transform="{transform}">{DAY}</g>'


def film(scenes):
    holes = "".join(
        f'<rect x="{x}" y="{y}" width="5" height="5" fill="{LIGHT}"/>' for x in range(2, 80, 10) for y in (9, 46)
    )
    frames = "".join(placed(scene, 1 + 27 * at, 18, 24, 24) for at, scene in enumerate(scenes))
    return f'<rect y="6" width="80" height="48" fill="{INK}"/>' + holes + frames


def title(shift, colour):
    return (
        f'<text x="{40 + shift}" y="{50 + shift}" font-size="30" font-weight="bold" text-anchor="middle" '
        f'fill="{colour}">Title</text>'
    )


SUN = f'<circle r="3" fill="{AMBER}"/>' + rays(8, 6, 8, AMBER, 2)
HALF_DISC = f'<circle r="7" fill="none" stroke="{LIGHT}" stroke-width="2"/><path d="M0 -7A7 7 0 0 1 0 7Z" fill="{LIGHT}"/>'
HARD = veil("#7FF5F0", 1) + f'<circle cx="59" cy="17" r="8" fill="#FFD000"/><path d="M40 60V40L44 44L56 34L80 54V60Z"/>'
PRIMARIES = "".join(
    f'<circle cx="{x}" cy="{y}" r="4.5" fill="{colour}"/>'
    for x, y, colour in [(0, -4, RED), (-4, 3, "#4CC35B"), (4, 3, "#4B8BE5")]
)
PAUSED = DAY + veil(INK, 0.6, 0, 80) + f'<path d="M28 14V46M52 14V46" stroke="{LIGHT}" stroke-width="12" stroke-linecap="butt"/>'
GHOSTS = "".join(
    f'<circle cx="{x}" cy="{y}" r="{r}" fill="{colour}" opacity="0.6"/>'
    for x, y, r, colour in [(38, 31, 3, LIGHT), (27, 38, 6, AMBER), (12, 48, 9, TEAL)]
)

ICONS = {
    "titles": [DAY + title(2, INK) + title(0, "white")],
    "twirl": [veil(TEAL, 1, 0, 80) + spiral(0, SLATE) + spiral(2.09, LIGHT) + spiral(4.19, AMBER)],
    "arrow": [DAY + f'<path d="M8 47L35 27L30 21L51 22L44 41L40 35L13 54Z" fill="white" stroke="{INK}"/>'],
    "gradient": [
        f'<linearGradient id="g" x1="0" y1="1" x2="1" y2="0"><stop offset="0.2" stop-color="{RED}"/>'
        f'<stop offset="0.8" stop-color="{TEAL}"/></linearGradient><rect width="80" height="60" fill="url(#g)"/>'
        f'<path d="M20 45L60 15" stroke="{LIGHT}" stroke-width="2"/>'
        f'<path d="M16 41h8v8h-8zM56 11h8v8h-8z" fill="{LIGHT}" stroke="{INK}"/>'
    ],
    "sunflare": [
        DAY + veil(INK, 0.5, 0, 80) + GHOSTS
        + f'<g transform="translate(59 17)"><circle r="13" fill="white" opacity="0.3"/>{rays(12, 0, 20, "white", 1)}'
        '<circle r="8" fill="white"/></g>'
    ],
    "dve2d": [card("translate(12 19) rotate(-14) scale(0.58)")],
    "dve3d": [
        veil(MUTED, 1, 0, 80) + f'<path d="M20 10L70 22V46L20 59Z" fill="{INK}"/>'
        '<clipPath id="c"><path d="M14 4L64 17V41L14 54Z"/></clipPath>'
        f'<g clip-path="url(#c)">{placed(DAY, 14, 4, 50, 50)}<rect x="44" width="20" height="28" fill="{TEAL}"/>'
        f'<ellipse cx="53" cy="24" rx="3.5" ry="4.5" fill="{AMBER}"/></g>'
    ],
    "colortune": [
        compared(veil("white", 0.5)) + badge(SUN),
        compared(HARD) + badge(HALF_DISC),
        compared(veil(AMBER, 0.6)) + badge(f'<path d="M0 -8L5 1A5.6 5.6 0 1 1 -5 1Z" fill="{AMBER}"/>'),
        compared(veil(RED, 0.55, 40, 14) + veil("#4CC35B", 0.55, 54, 13) + veil("#4B6BE5", 0.55, 67, 13))
        + badge(PRIMARIES),
        compared(HARD + veil("white", 0.3)) + badge(f'<g transform="scale(0.55)">{HALF_DISC}</g>' + rays(8, 7, 9, AMBER, 2)),
    ],
    "strobe": [film([DAY, PAUSED, PAUSED]), film([DUSK, DAY, DUSK])],
}


def lines(start_of):
    rows = "".join(f"M{start_of(length)} {y}h{length}v1h-{length}z" for y, length in zip((2, 5, 8, 11), (12, 8, 12, 6)))
    return svg(14, 14, f'<path d="{rows}" fill="{INK}"/>')


BUTTONS = {
    "titles/font": svg(14, 14, f'<text x="7" y="12" font-size="15" font-weight="bold" text-anchor="middle" fill="{INK}">A</text>'),
    "titles/left": lines(lambda length: 1),
    "titles/centre": lines(lambda length: 7 - length // 2),
    "titles/right": lines(lambda length: 13 - length),
    "strobe/up": svg(8, 4, f'<path d="M0 4L4 0L8 4Z" fill="{INK}"/>'),
    "strobe/down": svg(8, 4, f'<path d="M0 0L4 4L8 0Z" fill="{INK}"/>'),
}

for module, bodies in ICONS.items():
    save_icons(f"{FOLDER}/{module}", bodies)
for name, picture in BUTTONS.items():
    save_bmp(f"{FOLDER}/{name}.bmp", picture, BUTTON_FACE)
