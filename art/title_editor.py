"""The title editor's about picture: a title standing over a frame, with its selection handles."""

from kit import AMBER, INK, LIGHT, SLATE, TEAL, save_bmp, svg

WIDTH, HEIGHT = 200, 40

handles = "".join(
    f'<rect x="{x - 2}" y="{y - 2}" width="4" height="4" fill="{AMBER}"/>'
    for x in (8, 100, 192)
    for y in (6, 34)
)
picture = svg(
    WIDTH,
    HEIGHT,
    f'<rect width="{WIDTH}" height="{HEIGHT}" fill="{INK}"/>'
    f'<path d="M0 40L40 24L70 32L110 18L150 30L200 20V40Z" fill="{SLATE}"/>'
    f'<rect x="8" y="6" width="184" height="28" fill="none" stroke="{AMBER}" stroke-dasharray="3 2"/>'
    f"{handles}"
    f'<text x="100" y="27" text-anchor="middle" font-size="20" font-weight="bold" fill="{LIGHT}" '
    f'stroke="{TEAL}" stroke-width=".6">glyphfx</text>',
)
save_bmp("plugins/effects/glyphfx/editor/about.bmp", picture, background=INK)
