"""The colour picker's eyedropper: the icon on its button and the cursor that samples the screen."""

from kit import INK, LIGHT, TEAL, save_cur, save_ico, svg

# A pipette lying from the top right down to its tip at the bottom left of a 32 x 32 square.
PIPETTE = (
    f'<path d="M20 4l8 8-4 4-8-8z" fill="{INK}" stroke="{LIGHT}" stroke-width="1.5"/>'
    f'<path d="M17 9l6 6-12 12-4 1-2-2 1-4z" fill="{TEAL}" stroke="{INK}" stroke-width="1.5"/>'
    f'<path d="M5 27l-2 2" stroke="{INK}" stroke-width="2"/>'
)


def icon(size):
    return svg(size, size, PIPETTE, view=(32, 32))


save_ico("huepick/eyedropper.ico", [icon(16), icon(32)])
# The tip is the hot spot: the pixel that is sampled.
save_cur("huepick/eyedropper.cur", icon(32), (3, 29))
