#!/usr/bin/env python3
"""The picture buttons of the parameter page and the key-frame dialog, and the eye-dropper cursor."""

from kit import AMBER, INK, LIGHT, MUTED, RED, ROOT, SLATE_LIGHT, TEAL, save_bmp, save_cur, svg

SIZE = 20
BODY = '<rect x="5" y="10" width="10" height="6" fill="currentColor"/>'
LENS = '<circle cx="9" cy="9" r="5"/><path d="M13 13L16 16"/>'
DROPPER = '<path d="M4 16L12 8M10 6L14 10"/><path d="M13 7L15 5" stroke-width="4"/>'
CROSS = '<circle cx="10" cy="10" r="4"/><path d="M10 3V6M10 14V17M3 10H6M14 10H17"/>'


def overlay(ground, figure=TEAL):
    return (
        f'<g stroke="none">{ground}<circle cx="10" cy="10" r="4" fill="{figure}"/></g>'
        '<rect x="3.5" y="3.5" width="13" height="13" stroke-width="1"/>'
    )


def square(colour):
    return f'<rect x="4" y="4" width="12" height="12" fill="{colour}"/>'


def key(fill):
    return f'<path d="M10 4L16 10L10 16L4 10Z" {fill}/>'


# By resource id, as in ButtonPicture.
GLYPHS = {
    1329: BODY + '<path d="M7 10V7a3 3 0 0 1 6 0V10"/>',
    1341: BODY + '<path d="M11 10V6a3 3 0 0 1 6 0"/>',
    1344: overlay(""),
    1345: overlay(square("#FFF")),
    1346: overlay(square("#000")),
    1347: overlay(square(AMBER) + f'<path d="M4 16V12L16 9V16Z" fill="{INK}"/>'),
    1348: LENS + '<path d="M7 9H11M9 7V11"/>',
    1349: LENS + '<path d="M7 9H11"/>',
    1354: f'<g stroke="{AMBER}">{CROSS}</g>',
    1355: "".join(
        f'<circle cx="{x}" cy="{y}" r="3.6" stroke="none" fill="{colour}"/>'
        for x, y, colour in [(10, 6.5, RED), (6.2, 13, "#5CC26B"), (13.8, 13, "#5B9BF0")]
    ),
    1360: '<path d="M7 5L15 10L7 15Z" fill="currentColor"/>',
    1362: '<path d="M15 12A5.5 5.5 0 1 1 14.5 7M15 3V7H11"/>',
    1367: overlay(square("#000"), "#FFF"),
    1368: DROPPER,
    1369: CROSS,
    1370: key(""),
    1371: key(f'fill="{AMBER}" stroke="{AMBER}"'),
}

# Normal, pressed and disabled: face, edge, shift and opacity of the glyph.
LOOKS = [(SLATE_LIGHT, MUTED, 0, 1), (INK, TEAL, 1, 1), (SLATE_LIGHT, SLATE_LIGHT, 0, 0.35)]


def strip(glyph):
    return "".join(
        f'<g transform="translate({SIZE * at})"><rect x=".5" y=".5" width="19" height="19" fill="{face}" '
        f'stroke="{edge}"/><g transform="translate({shift / 2} {shift / 2})" opacity="{opacity}" color="{LIGHT}" '
        f'fill="none" stroke="{LIGHT}" stroke-width="2">{glyph}</g></g>'
        for at, (face, edge, shift, opacity) in enumerate(LOOKS)
    )


lines = []
for number, glyph in GLYPHS.items():
    path = f"callback/buttons/{number}.bmp"
    save_bmp(path, svg(3 * SIZE, SIZE, strip(glyph)))
    lines.append(f'{number} BITMAP "{path}"\n')
(ROOT / "callback/buttons.rc").write_text("".join(lines))

outlined = "".join(
    f'<path d="M3 21L15 9M12 6L18 12" stroke="{colour}" stroke-width="{width}"/>'
    f'<path d="M16 8L19 5" stroke="{colour}" stroke-width="{width + 3}"/>'
    for colour, width in [(INK, 4), (LIGHT, 2)]
)
save_cur("editor/floater/eye_dropper.cur", svg(32, 32, outlined), (2, 22))
