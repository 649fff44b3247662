"""The picture of the splash, the about window and an empty monitor."""

from kit import AMBER, INK, LIGHT, MUTED, SLATE, TEAL, save_bmp, svg

WIDTH, HEIGHT = 500, 316
PLAYHEAD = 330

# Each track is its top, its colour and the (left, width) of its clips.
TRACKS = [
    (226, "#3D6F9E", [(118, 96), (290, 122)]),
    (248, "#2E8580", [(40, 108), (152, 166), (322, 138)]),
    (270, "#4C7A58", [(40, 196), (240, 220)]),
]


def ruler():
    ticks = "".join(f"M{x} 216v{-9 if (x - 40) % 60 == 0 else -4}" for x in range(40, 461, 10))
    return f'<path d="{ticks}" transform="translate(.5 0)" stroke="{MUTED}" opacity=".55"/>'


def clips():
    return "".join(
        f'<rect x="{left}" y="{top}" width="{width}" height="18" rx="3" fill="{color}"/>'
        for top, color, spans in TRACKS
        for left, width in spans
    )


def waveform():
    top, _, spans = TRACKS[-1]
    bars = ""
    for left, width in spans:
        for x in range(left + 6, left + width - 4, 3):
            half = 1 + (x * x // 7 + x // 11) % 6
            bars += f"M{x}.5 {top + 9 - half}v{2 * half}"
    return f'<path d="{bars}" stroke="#A9DDB4" opacity=".8"/>'


def playhead():
    return (
        f'<path d="M{PLAYHEAD} 204V294" stroke="{AMBER}" stroke-width="2"/>'
        f'<path d="M{PLAYHEAD - 6} 198h12v5l-6 6l-6 -6z" fill="{AMBER}"/>'
    )


def wordmark():
    return (
        f'<path d="M153 75A38 38 0 1 0 153 129" fill="none" stroke="{TEAL}" stroke-width="13"/>'
        f'<path d="M118 88v28l24 -14z" fill="{AMBER}" stroke="{AMBER}" stroke-width="4"/>'
        f'<text x="186" y="113" font-size="68" font-weight="bold" letter-spacing="1" fill="{LIGHT}">Corvel</text>'
        f'<text x="190" y="140" font-size="14" letter-spacing="3.1" fill="{MUTED}">Non-linear video editor</text>'
    )


def picture():
    backdrop = (
        f'<rect width="{WIDTH}" height="{HEIGHT}" fill="{SLATE}"/>'
        f'<rect y="188" width="{WIDTH}" height="{HEIGHT - 188}" fill="{INK}"/>'
        f'<rect x=".5" y=".5" width="{WIDTH - 1}" height="{HEIGHT - 1}" fill="none" stroke="{MUTED}"/>'
    )
    return svg(WIDTH, HEIGHT, backdrop + wordmark() + ruler() + clips() + waveform() + playhead())


if __name__ == "__main__":
    save_bmp("editor/settings/about.bmp", picture())
