#!/usr/bin/env python3
"""The program's icon, the drag cursors, the toolbar's buttons and the background tile."""

from kit import AMBER, INK, LIGHT, SLATE, TEAL
from kit import save_bmp, save_button_strip, save_cur, save_ico, svg

RESOURCES = "editor/resources"

# A "C" around a play mark.
ICON = (
    f'<rect x="1" y="1" width="30" height="30" rx="6" fill="{SLATE}"/>'
    f'<path d="M23 9A10 10 0 1 0 23 23" fill="none" stroke="{TEAL}" stroke-width="4"/>'
    f'<path d="M14 12v8l7-4z" fill="{AMBER}" stroke="{AMBER}"/>'
)

# Glyphs on a 32-pixel square, stroked in the current colour.
SOLID = 'fill="currentColor"'
LENS = '<circle cx="14" cy="14" r="6"/><path d="M19 19l5 5"/>'
BUTTONS = {
    "beginning": f'<path d="M10 10v12"/><path d="M22 11v10l-8-5z" {SOLID}/>',
    "back": '<path d="M19 10l-6 6 6 6"/>',
    "play": f'<path d="M12 9v14l11-7z" fill="{TEAL}" stroke="{TEAL}"/>',
    "forward": '<path d="M13 10l6 6-6 6"/>',
    "end": f'<path d="M22 10v12"/><path d="M10 11v10l8-5z" {SOLID}/>',
    "selection": f'<path d="M10 9H7v14h3M22 9h3v14h-3"/><path d="M14 12v8l6-4z" {SOLID}/>',
    "marker": f'<path d="M11 24V9"/><path d="M11 9h11l-3 4 3 4H11z" fill="{AMBER}" stroke="{AMBER}"/>',
    "undo": '<path d="M13 9l-4 4 4 4M9 13h9a5 5 0 0 1 0 10h-4"/>',
    "zoom_in": LENS + '<path d="M11.5 14h5M14 11.5v5"/>',
    "zoom_out": LENS + '<path d="M11.5 14h5"/>',
    "zoom_fit": '<path d="M7 10v12M25 10v12M11 16h10M14 13l-3 3 3 3M18 13l3 3-3 3"/>',
}


def button_strip(glyph):
    squares = ""
    for index, (face, color) in enumerate([("none", LIGHT), ("#515A68", "#FFFFFF"), (INK, TEAL)]):
        squares += (
            f'<g transform="translate({32 * index})" color="{color}">'
            f'<rect x="2" y="2" width="28" height="28" rx="4" fill="{face}"/>'
            f'<g fill="none" stroke="currentColor" stroke-width="2">{glyph}</g></g>'
        )
    return svg(96, 32, squares)


def pointer(letter):
    return (
        f'<path d="M1.5 1.5v15l4-4 3 6 2-1-3-6h5z" fill="{LIGHT}" stroke="{INK}"/>'
        f'<rect x="13.5" y="15.5" width="16" height="15" rx="3" fill="{TEAL}" stroke="{INK}"/>'
        f'<text x="21.5" y="27.5" font-size="13" font-weight="bold" text-anchor="middle" fill="{INK}">'
        f"{letter}</text>"
    )


# Faint brushed lines; seeded, so the tile is the same every time.
TILE = (
    '<filter id="brushed" x="0" y="0" width="1" height="1">'
    '<feTurbulence type="fractalNoise" baseFrequency="0.008 0.7" seed="3" stitchTiles="stitch"/>'
    '<feColorMatrix values="0 0 0 0 1  0 0 0 0 1  0 0 0 0 1  0.06 0 0 0 -0.02"/></filter>'
    '<rect width="128" height="64" filter="url(#brushed)"/>'
)

save_ico(f"{RESOURCES}/corvel.ico", [svg(size, size, ICON, (32, 32)) for size in (16, 32, 48)])
save_bmp(f"{RESOURCES}/shipped/tiles/metal1.bmp", svg(128, 64, TILE))
for name, glyph in BUTTONS.items():
    save_button_strip(f"{RESOURCES}/shipped/buttons/{name}.bmp", button_strip(glyph))
for kind in ["media", "transition", "effect"]:
    save_cur(f"{RESOURCES}/cursors/drag_{kind}.cur", svg(32, 32, pointer(kind[0].upper())), (1, 1))
