"""The pictures that a bin shows for items without a frame or an icon of their own."""

from kit import AMBER, LIGHT, MUTED, RED, TEAL, save_bmp, svg


def line(path, color=LIGHT, width=2):
    return f'<path d="{path}" fill="none" stroke="{color}" stroke-width="{width}"/>'


def waveform():
    heights = [2, 6, 12, 17, 9, 14, 19, 11, 5, 8, 2]
    return "".join(line(f"M{15 + 5 * i} {30 - h}v{2 * h}", TEAL, 3) for i, h in enumerate(heights))


def sparkle(x, y, r, color):
    return (
        f'<path d="M{x} {y - r}Q{x} {y} {x + r} {y}Q{x} {y} {x} {y + r}'
        f'Q{x} {y} {x - r} {y}Q{x} {y} {x} {y - r}z" fill="{color}"/>'
    )


PICTURES = {
    "audio.dat": waveform(),
    "nofile.dat": line("M26 11h19l10 10v28H26zM45 11v10h10", MUTED) + line("M34 28l13 13M47 28L34 41", RED, 3),
    "pi_vfx.dat": sparkle(36, 32, 20, TEAL) + sparkle(56, 17, 9, LIGHT) + sparkle(55, 44, 6, AMBER),
    "pi_tra.dat": f'<path d="M63 14v32H17z" fill="{TEAL}"/>' + line("M17 14h46v32H17zM63 14L17 46"),
    "Folder.dat": f'<path d="M18 14h16l5 6h23v27H18z" fill="{AMBER}" stroke="{AMBER}" stroke-width="3"/>'
    + line("M19 25h42", "#B9821B"),
}

for name, body in PICTURES.items():
    save_bmp(f"editor/model/shipped/{name}", svg(80, 60, body))
