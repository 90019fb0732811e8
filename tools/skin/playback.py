"""The playback grid's tool bar: faster, slower and normal speed buttons
("skin\\play-quick.png", "play-slow.png", "play-1quick.png", 22 x 22) with their pressed images
"<name>_on.png". The snapshot button is video browsing's "grid-cut.png"."""
import skinlib as k

SIZE = 22


def arrows(hot, count, reverse):
    # count play triangles side by side; reversed they point back (slower).
    img, d, c = k.button_canvas(SIZE, hot)
    width = 7
    left = (SIZE - width * count) / 2
    for i in range(count):
        x0 = left + i * width
        if reverse:
            d.polygon(k.s(x0 + width, 6, x0 + width, 16, x0, 11), fill=c)
        else:
            d.polygon(k.s(x0, 6, x0, 16, x0 + width, 11), fill=c)
    return k.reduce(img, SIZE, SIZE)


def normal(hot):
    img, d, c = k.button_canvas(SIZE, hot)
    # "1x": a bar and a small cross.
    w = 2 * k.SCALE
    d.line(k.s(7, 6, 7, 16), fill=c, width=w)
    d.line(k.s(11, 10, 16, 16), fill=c, width=w)
    d.line(k.s(16, 10, 11, 16), fill=c, width=w)
    return k.reduce(img, SIZE, SIZE)


def build(ctx):
    for hot, tail in ((False, ""), (True, "_on")):
        k.save_png(arrows(hot, 2, False), ctx.skin("play-quick%s.png" % tail))
        k.save_png(arrows(hot, 2, True), ctx.skin("play-slow%s.png" % tail))
        k.save_png(normal(hot), ctx.skin("play-1quick%s.png" % tail))
