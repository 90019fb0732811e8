"""Radio and check images of the skinned check and radio buttons (16 x 16, with alpha)."""
import skinlib as k

S = 16


def radio(checked, hot):
    img, d = k.canvas(S, S)
    ring = k.HOVER_TEXT if hot else k.SOFT_TEXT
    d.ellipse(k.s(1.5, 1.5, S - 1.5, S - 1.5), outline=ring + (255,), width=round(1.5 * k.SCALE))
    if checked:
        dot = k.HOVER_TEXT if hot else k.PRESSED_BK
        d.ellipse(k.s(5, 5, S - 5, S - 5), fill=dot + (255,))
    return k.reduce(img, S, S)


def check(checked, hot):
    img, d = k.canvas(S, S)
    edge = k.HOVER_TEXT if hot else k.SOFT_TEXT
    if checked:
        fill = k.HOVER_TEXT if hot else k.PRESSED_BK
        d.rounded_rectangle(k.s(1.5, 1.5, S - 1.5, S - 1.5), radius=2 * k.SCALE, fill=fill + (255,))
        w = round(1.8 * k.SCALE)
        d.line(k.s(4.2, 8.2, 6.8, 10.8), fill=k.TEXT + (255,), width=w)
        d.line(k.s(6.6, 10.9, 11.8, 5.2), fill=k.TEXT + (255,), width=w)
    else:
        d.rounded_rectangle(k.s(1.5, 1.5, S - 1.5, S - 1.5), radius=2 * k.SCALE,
                            outline=edge + (255,), width=round(1.5 * k.SCALE))
    return k.reduce(img, S, S)


def build(ctx):
    for checked, stem in ((False, ""), (True, "-ck")):
        k.save_png(radio(checked, False), ctx.skin("radio%s.png" % stem))
        k.save_png(radio(checked, True), ctx.skin("radio%s_on.png" % stem))
        k.save_png(check(checked, False), ctx.skin("check%s.png" % stem))
        k.save_png(check(checked, True), ctx.skin("check%s_on.png" % stem))
