"""What the icons of effects and transitions share: two sample scenes and the writer.

An icon shows its effect applied to a scene. A module's script calls `save_icons` with one SVG body for each
of its effects, in the order of their numbers.
"""

from kit import AMBER, INK, LIGHT, ROOT, SLATE_LIGHT, TEAL, save_bmp, svg

WIDTH, HEIGHT = 80, 60

# The picture that an effect works on, and that a transition leaves.
DAY = (
    f'<rect width="80" height="60" fill="{TEAL}"/><circle cx="59" cy="17" r="8" fill="{AMBER}"/>'
    f'<path d="M0 60V48L24 22L44 44L56 34L80 54V60Z" fill="{SLATE_LIGHT}"/>'
    f'<path d="M24 22L32.2 31L27 30L24 34L21 30L15.7 31Z" fill="{LIGHT}"/>'
)

# The picture that a transition brings in.
DUSK = (
    f'<rect width="80" height="60" fill="{AMBER}"/><circle cx="28" cy="38" r="13" fill="{LIGHT}"/>'
    f'<rect y="40" width="80" height="20" fill="{INK}"/>'
    f'<path d="M18 46H38M22 52H34" stroke="{AMBER}" stroke-width="2"/>'
)


def placed(scene, x, y, width, height):
    """A scene squeezed into a rectangle."""
    return f'<g transform="translate({x} {y}) scale({width / WIDTH} {height / HEIGHT})">{scene}</g>'


def save_icons(folder, bodies):
    """Writes a module's bitmaps and the resource script that names them."""
    lines = []
    for number, body in enumerate(bodies, 1):
        path = f"{folder}/icon{number}.bmp"
        save_bmp(path, svg(WIDTH, HEIGHT, body))
        lines.append(f'_{number}PICON1 BITMAP "{path}"\n')
    (ROOT / folder / "icons.rc").write_text("".join(lines))
