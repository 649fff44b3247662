#!/usr/bin/env python3
"""The timeline's cursors and the pictures of its small buttons."""

from kit import AMBER, INK, LIGHT, MUTED, SLATE_LIGHT, TEAL, save_bmp, save_cur, svg

FOLDER = "editor/composition/art"


def stroke(path, color, width=2):
    return f'<path d="{path}" fill="none" stroke="{color}" stroke-width="{width}"/>'


def outlined(path, color=LIGHT):
    """A stroke that shows on any background."""
    return stroke(path, INK, 4) + stroke(path, color)


def letter(text, x, y, size, color):
    return (
        f'<text x="{x}" y="{y}" font-size="{size}" font-weight="bold" text-anchor="middle" '
        f'fill="{color}">{text}</text>'
    )


def cursor(name, body, hotspot):
    save_cur(f"{FOLDER}/{name}.cur", svg(32, 32, body), hotspot)


def cursors():
    cursor("move_right", outlined("M15 6H11V26H15", AMBER) + outlined("M16 16H26M22 12L26 16L22 20"), (11, 16))
    cursor("move_left", outlined("M17 6H21V26H17", AMBER) + outlined("M16 16H6M10 12L6 16L10 20"), (21, 16))
    blade = f'<path d="M9 12L19 4L26 13L9 26Z" fill="{LIGHT}" stroke="{INK}" stroke-width="1.5"/>'
    cursor("cut_tool", blade + stroke("M15 14L20 10", INK) + outlined("M8 3V29", AMBER), (8, 16))
    pointer = f'<path d="M1.5 1.5V17L5.5 13.5H12.5Z" fill="{LIGHT}" stroke="{INK}"/>'
    badge = f'<rect x="12.5" y="14.5" width="16" height="16" rx="3" fill="{TEAL}" stroke="{INK}"/>'
    for mark in "IO12S":
        cursor(f"choose_{mark.lower()}", pointer + badge + letter(mark, 20.5, 27, 13, INK), (1, 1))


def button(name, width, height, glyph, can_be_disabled=False):
    states = [("", SLATE_LIGHT, LIGHT), ("_down", TEAL, INK)]
    if can_be_disabled:
        states.append(("_off", SLATE_LIGHT, MUTED))
    for suffix, face, color in states:
        save_bmp(f"{FOLDER}/{name}{suffix}.bmp", svg(width, height, glyph(color)), face)


def buttons():
    for mark in "IO12S":
        button(f"pick_{mark.lower()}", 16, 14, lambda color, mark=mark: letter(mark, 8, 11, 11, color))
    button("pick_swap", 16, 14, lambda color: stroke("M3 4.5H13L10.5 2M13 9.5H3L5.5 12", color, 1.3))
    button("cut_tool", 16, 16, lambda color: stroke("M4 2V14M4 7L10 2L14 7L4 14", color, 1.5), True)
    button("maximize", 16, 16, lambda color: stroke("M8 3V13M5 6L8 3L11 6M5 10L8 13L11 10", color, 1.5), True)


def logo():
    """A mask: the window's background is darkened where this is dark."""
    bars = [(4, 4, 20), (12, 12, 20), (7, 20, 14)]
    body = "".join(f'<rect x="{x}" y="{y}" width="{w}" height="6" rx="2" fill="#606060"/>' for x, y, w in bars)
    save_bmp(f"{FOLDER}/logo.bmp", svg(36, 30, body), "#FFFFFF")


if __name__ == "__main__":
    cursors()
    buttons()
    logo()
