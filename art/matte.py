"""The garbage matte's icon, the buttons of its tool window and its cursors over the monitor."""

from effect_kit import DAY, save_icons
from kit import AMBER, INK, LIGHT, RED, TEAL, save_bmp, save_cur, svg

FOLDER = "plugins/effects/mattecut"
FACE = "#A0A0A4"  # the tool window's background
BIG, SMALL = 18, 14  # the glyphs of the 25- and 20-pixel buttons


def node(x, y, size=2.4, fill=LIGHT):
    return (f'<rect x="{x - size / 2}" y="{y - size / 2}" width="{size}" height="{size}" fill="{fill}" '
            f'stroke="{INK}" stroke-width="0.8"/>')


def line(d, colour=INK, width=1.4):
    return f'<path d="{d}" fill="none" stroke="{colour}" stroke-width="{width}"/>'


def diamond(cx, cy, r, fill=AMBER):
    return f'<path d="M{cx} {cy - r}L{cx + r} {cy}L{cx} {cy + r}L{cx - r} {cy}Z" fill="{fill}" stroke="{INK}"/>'


def button(name, body, size):
    save_bmp(f"{FOLDER}/art/{name}.bmp", svg(size, size, body, (16, 16)), background=FACE)


POLYGON = [(3, 12), (2, 5), (8, 2), (14, 6), (12, 13)]
big = {
    "polygon": line("M" + "L".join(f"{x} {y}" for x, y in POLYGON) + "Z") + "".join(node(x, y) for x, y in POLYGON),
    "select": f'<path d="M4 2V13L7 10L9.5 14.5L11.5 13.5L9 9H13Z" fill="{LIGHT}" stroke="{INK}"/>',
    "close": line("M3 12L3 4L9 2L13 7") + line("M13 7L10 13L4 12.5", TEAL, 1.6) + node(3, 12, 3, AMBER) + node(13, 7),
    "freehand": line("M2 12C4 4 7 14 9 8S13 3 14 5", INK, 1.6) + node(2, 12) + node(14, 5),
    "copy": f'<rect x="2" y="2" width="8" height="9" fill="{LIGHT}" stroke="{INK}"/>'
            f'<rect x="6" y="5" width="8" height="9" fill="{LIGHT}" stroke="{INK}"/>',
    "paste": f'<rect x="3" y="3" width="10" height="12" rx="1" fill="{AMBER}" stroke="{INK}"/>'
             f'<rect x="6" y="1.5" width="4" height="3" fill="{LIGHT}" stroke="{INK}"/>'
             f'<rect x="5.5" y="7" width="7" height="6" fill="{LIGHT}" stroke="{INK}" stroke-width="0.8"/>',
    "insert_point": line("M2 12C5 3 11 3 14 12") + node(2, 12) + node(14, 12)
                    + line("M8 2V9M4.5 5.5H11.5", TEAL, 1.8),
    "delete": line("M4 4L12 12M12 4L4 12", RED, 2.4),
}
small = {
    "mark_template": diamond(8, 9, 5) + line("M8 1V4M6.5 2.5H9.5", INK, 1.3),
    "apply_template": diamond(8, 5, 4) + line("M8 9V15M5.5 12.5L8 15L10.5 12.5", INK, 1.5),
    "delete_key": diamond(8, 8, 6) + line("M5 8H11", RED, 2.2),
    "make_key": diamond(8, 8, 6) + line("M5 8H11M8 5V11", INK, 1.8),
    "previous_key": diamond(11, 8, 4) + f'<path d="M7 3V13L1 8Z" fill="{INK}"/>',
    "next_key": diamond(5, 8, 4) + f'<path d="M9 3V13L15 8Z" fill="{INK}"/>',
}
for name, body in big.items():
    button(name, body, BIG)
for name, body in small.items():
    button(name, body, SMALL)

# A frame whose background shows only inside a drawn shape.
SHAPE = "M14 8C26 2 36 10 34 20S30 36 18 34S4 28 6 18S8 11 14 8Z"
save_bmp(
    f"{FOLDER}/art/logo.bmp",
    svg(40, 40, f'<rect width="40" height="40" fill="{INK}"/><path d="{SHAPE}" fill="{TEAL}" stroke="{AMBER}"/>'
        + "".join(node(x, y, 3) for x, y in [(14, 8), (34, 20), (18, 34), (6, 18)])),
    background=FACE,
)

KEPT = "M18 10C34 2 58 8 62 24S58 52 36 52S12 44 10 30S10 16 18 10Z"
save_icons(FOLDER, [
    f'<rect width="80" height="60" fill="{INK}"/><clipPath id="kept"><path d="{KEPT}"/></clipPath>'
    f'<g clip-path="url(#kept)">{DAY}</g><path d="{KEPT}" fill="none" stroke="{AMBER}" stroke-width="1.5"/>'
    + "".join(node(x, y, 4) for x, y in [(18, 10), (62, 24), (36, 52), (10, 30)])
])
(__import__("kit").ROOT / FOLDER / "icons.rc").unlink()


def cursor(name, extra, hotspot=(15, 15), crossed=True):
    cross = "" if not crossed else (f'<path d="M15 3V12M15 18V27M3 15H12M18 15H27" stroke="{LIGHT}" stroke-width="3"/>'
             f'<path d="M15 3V12M15 18V27M3 15H12M18 15H27" stroke="{INK}" stroke-width="1"/>')
    save_cur(f"{FOLDER}/art/{name}.cur", svg(32, 32, cross + extra), hotspot)


cursor("closes", f'<circle cx="24" cy="24" r="4.5" fill="{AMBER}" stroke="{INK}"/>')
cursor("continues", f'<path d="M20 29L22 23L29 16L32 19L25 26Z" fill="{TEAL}" stroke="{INK}"/>')
cursor("inserts", f'<rect x="19" y="19" width="11" height="11" fill="{LIGHT}" stroke="{INK}"/>'
                  f'<path d="M24.5 21V28M21 24.5H28" stroke="{INK}" stroke-width="1.6"/>')
cursor(
    "moves",
    f'<path d="M16 1L21 7H18V14H25V11L31 16L25 21V18H18V25H21L16 31L11 25H14V18H7V21L1 16L7 11V14H14V7H11Z" '
    f'fill="{LIGHT}" stroke="{INK}"/>',
    (16, 16),
    crossed=False,
)
