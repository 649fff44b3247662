"""The title generator's icon: a shadowed "Ab" beside an orange box, the two kinds of object a title holds.

Drawn by ImageMagick alone, into plugins/effects/glyphfx/icon.bmp (bitmap 2009 of the module).
"""

import subprocess

from kit import AMBER, INK, ROOT, TEAL

subprocess.run(
    [
        "convert", "-size", "80x60", f"xc:{TEAL}",
        "-fill", AMBER, "-draw", "roundrectangle 46,30 74,52 4,4",
        "-font", "Liberation-Sans-Bold", "-pointsize", "28",
        "-fill", INK, "-annotate", "+9+37", "Ab",
        "-fill", "white", "-annotate", "+7+35", "Ab",
        "-type", "TrueColor", f"BMP3:{ROOT}/plugins/effects/glyphfx/icon.bmp",
    ],
    check=True,
)
