"""Caption buttons of dialogs and frames (bitmap strips 325 and 1051, 24 x 20 cells, white
mask: 0 settings, 1 minimise, 2 maximise, 3 close), the restore icons and the program icon."""
from PIL import Image

import skinlib as k
import backgrounds

W, H = 24, 20
# Caption glyphs sit on the grey caption band of dialogs and on dark frames alike.
MATTE = (120, 124, 130)


def glyph(kind, colour, draw):
    line = 2 * k.SCALE // 2 + k.SCALE // 2   # 1.5 px
    c = colour + (255,)
    cx, cy = W / 2, H / 2
    if kind == 0:
        for dy in (-3.5, 0, 3.5):
            draw.line(k.s(cx - 5, cy + dy, cx + 5, cy + dy), fill=c, width=line)
    elif kind == 1:
        draw.line(k.s(cx - 5, cy + 4, cx + 5, cy + 4), fill=c, width=line)
    elif kind == 2:
        draw.rectangle(k.s(cx - 5, cy - 4, cx + 5, cy + 4), outline=c, width=line)
    elif kind == 3:
        draw.line(k.s(cx - 4.5, cy - 4.5, cx + 4.5, cy + 4.5), fill=c, width=line)
        draw.line(k.s(cx - 4.5, cy + 4.5, cx + 4.5, cy - 4.5), fill=c, width=line)
    elif kind == 4:   # restore: two overlapping windows
        draw.rectangle(k.s(cx - 5, cy - 2, cx + 3, cy + 5), outline=c, width=line)
        draw.line(k.s(cx - 2, cy - 5, cx + 6, cy - 5), fill=c, width=line)
        draw.line(k.s(cx + 6, cy - 5, cx + 6, cy + 2), fill=c, width=line)


def cell(kind, hot):
    img, d = k.canvas(W, H)
    if hot:
        bg = k.ERROR if kind == 3 else k.HOVER_BK
        d.rounded_rectangle(k.s(1, 1, W - 1, H - 1), radius=3 * k.SCALE, fill=bg + (255,))
        glyph(kind, k.TEXT, d)
    else:
        glyph(kind, (236, 239, 243), d)
    return k.reduce(img, W, H)


def app_icon(size):
    img, d = k.canvas(size, size)
    r = max(2, size // 6)
    d.rounded_rectangle(k.s(0, 0, size, size), radius=r * k.SCALE, fill=(33, 96, 160, 255))
    d.rounded_rectangle(k.s(0, 0, size, size * 0.55), radius=r * k.SCALE, fill=(52, 128, 196, 255))
    img = k.reduce(img, size, size)
    lens = backgrounds.mark(size, k.TEXT, k.HOVER_TEXT)
    img.alpha_composite(lens)
    return img


def build(ctx):
    for hot, name in ((False, "caption_normal.bmp"), (True, "caption_hot.bmp")):
        cells = [k.masked(cell(i, hot), MATTE) for i in range(4)]
        k.save_bmp(k.strip(cells), ctx.res(name))
    k.save_icon([cell(4, False)], ctx.skin("restore.ico"))
    k.save_icon([cell(4, True)], ctx.skin("restore_ht.ico"))
    k.save_icon([app_icon(16), app_icon(32), app_icon(48)], ctx.res("lumaris.ico"))
