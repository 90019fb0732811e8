"""Glyphs of the camera control pad: "skin\\ptz_<name>.png" and "ptz_<name>_on.png" (pressed),
32 x 32 on transparency: the four directions, zoom in and out, focus near and far, zoom stop."""
import skinlib as k

SIZE = 32
NAMES = ("up", "down", "left", "right", "zoomin", "zoomout", "focusnear", "focusfar", "zoomstop")
ARROWS = {
    "up": ((16, 6), (27, 22), (5, 22)),
    "down": ((16, 26), (27, 10), (5, 10)),
    "left": ((6, 16), (22, 5), (22, 27)),
    "right": ((26, 16), (10, 5), (10, 27)),
}


def glyph(name, colour):
    img, d = k.canvas(SIZE, SIZE)
    c = colour + (255,)
    w = 3 * k.SCALE
    if name in ARROWS:
        d.polygon([tuple(k.s(x, y)) for x, y in ARROWS[name]], fill=c)
    elif name in ("zoomin", "zoomout"):
        d.ellipse(k.s(4, 4, 23, 23), outline=c, width=w)
        d.line(k.s(21, 21, 28, 28), fill=c, width=4 * k.SCALE)
        d.line(k.s(9, 13.5, 18, 13.5), fill=c, width=w)
        if name == "zoomin":
            d.line(k.s(13.5, 9, 13.5, 18), fill=c, width=w)
    elif name in ("focusnear", "focusfar"):
        r = 6 if name == "focusnear" else 11
        d.ellipse(k.s(16 - r, 16 - r, 16 + r, 16 + r), outline=c, width=w)
        d.ellipse(k.s(13.5, 13.5, 18.5, 18.5), fill=c)
    elif name == "zoomstop":
        d.rounded_rectangle(k.s(9, 9, 23, 23), radius=2 * k.SCALE, fill=c)
    return k.reduce(img, SIZE, SIZE)


def build(ctx):
    for name in NAMES:
        k.save_png(glyph(name, k.SOFT_TEXT), ctx.skin("ptz_%s.png" % name))
        k.save_png(glyph(name, k.HOVER_TEXT), ctx.skin("ptz_%s_on.png" % name))
