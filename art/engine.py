#!/usr/bin/env python3
"""Render.dat: the picture shown in place of what has to be rendered before it can be played."""

from kit import AMBER, LIGHT, MUTED, SLATE_LIGHT, save_bmp, svg

SPROCKETS = "".join(
    f'<rect x="{x}" y="{y}" width="12" height="10" rx="2" fill="{SLATE_LIGHT}"/>'
    for x in range(6, 360, 24)
    for y in (10, 250)
)

HOURGLASS = (
    f'<path d="M156 62h48M156 138h48M162 62v14l18 24l-18 24v14M198 62v14l-18 24l18 24v14" '
    f'fill="none" stroke="{LIGHT}" stroke-width="4"/>'
    f'<path d="M169 78h22l-11 14zM167 133l13 -15l13 15z" fill="{AMBER}"/>'
)

WORDS = (
    f'<text x="180" y="182" font-size="26" font-weight="bold" text-anchor="middle" fill="{LIGHT}">'
    "Needs rendering</text>"
    f'<text x="180" y="208" font-size="14" text-anchor="middle" fill="{MUTED}">'
    "Play the selection or the entire project</text>"
)

save_bmp("editor/engine/shipped/Render.dat", svg(360, 270, SPROCKETS + HOURGLASS + WORDS))
