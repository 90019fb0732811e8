"""Message-box icons (error, success, attention) and the close glyphs of tabs and viewers."""
import skinlib as k


def badge(colour, kind, size=48):
    img, d = k.canvas(size, size)
    d.ellipse(k.s(1, 1, size - 1, size - 1), fill=colour + (255,))
    w = round(size * 0.09) * k.SCALE
    c = k.TEXT + (255,)
    m = size / 2
    if kind == "error":
        a = size * 0.19
        d.line(k.s(m - a, m - a, m + a, m + a), fill=c, width=w)
        d.line(k.s(m - a, m + a, m + a, m - a), fill=c, width=w)
    elif kind == "ok":
        d.line(k.s(size * 0.29, size * 0.52, size * 0.44, size * 0.66), fill=c, width=w)
        d.line(k.s(size * 0.43, size * 0.67, size * 0.72, size * 0.36), fill=c, width=w)
    else:
        d.rounded_rectangle(k.s(m - size * 0.045, size * 0.22, m + size * 0.045, size * 0.6),
                            radius=2 * k.SCALE, fill=c)
        r = size * 0.06
        d.ellipse(k.s(m - r, size * 0.7 - r, m + r, size * 0.7 + r), fill=c)
    return k.reduce(img, size, size)


def cross(size, hot):
    img, d = k.canvas(size, size)
    if hot:
        d.ellipse(k.s(0, 0, size, size), fill=k.ERROR + (255,))
    colour = k.TEXT if hot else k.SOFT_TEXT
    a = size * 0.22
    m = size / 2
    w = max(1.5, size / 10) * k.SCALE
    d.line(k.s(m - a, m - a, m + a, m + a), fill=colour + (255,), width=round(w))
    d.line(k.s(m - a, m + a, m + a, m - a), fill=colour + (255,), width=round(w))
    return k.reduce(img, size, size)


def build(ctx):
    k.save_png(badge(k.ERROR, "error"), ctx.skin("error.png"))
    k.save_png(badge(k.SUCCESS, "ok"), ctx.skin("ok.png"))
    k.save_png(badge(k.WARNING, "attention"), ctx.skin("attention.png"))
    k.save_png(cross(16, False), ctx.skin("tab-close.png"))
    k.save_png(cross(16, True), ctx.skin("tab-close_on.png"))
    k.save_png(cross(21, False), ctx.skin("close.png"))
    k.save_png(cross(21, True), ctx.skin("close_on.png"))
