"""The TV wall's draft rows: the choice button ("skin\\checklist_choice.png", a list with a tick)
and the run button ("skin\\rand.png", two crossing arrows: random polling), 18 x 18, with their
pressed images "<name>_on.png"."""
import skinlib as k

S = 18


def choice(on):
    img, d, c = k.button_canvas(S, on)
    w = round(1.6 * k.SCALE)
    for y in (5, 9, 13):
        d.line(k.s(8, y, 15, y), fill=c, width=w)
    d.line(k.s(2.5, 9, 4.2, 11), fill=c, width=w)
    d.line(k.s(4.2, 11, 6.8, 6.5), fill=c, width=w)
    return k.reduce(img, S, S)


def rand(on):
    img, d, c = k.button_canvas(S, on)
    w = round(1.6 * k.SCALE)
    d.line(k.s(3, 5, 7, 5, 11, 13, 14, 13), fill=c, width=w)
    d.line(k.s(3, 13, 7, 13, 11, 5, 14, 5), fill=c, width=w)
    for y in (5, 13):
        d.polygon(k.s(13, y - 2.5, 16.5, y, 13, y + 2.5), fill=c)
    return k.reduce(img, S, S)


def build(ctx):
    for on, tail in ((False, ""), (True, "_on")):
        k.save_png(choice(on), ctx.skin("checklist_choice%s.png" % tail))
        k.save_png(rand(on), ctx.skin("rand%s.png" % tail))
