"""Buttons of the video grid's side windows: the command bar's layout and close buttons
("skin\\grid-<name>.png", 24 x 24) and the snapshot viewer's print, save and zoom buttons
(21 x 21); each with its pressed image "<name>_on.png"."""
import skinlib as k

BAR = 24
VIEWER = 21

# Cells of each layout in units of its grid: (grid, [(x, y, w, h), ...]).
LAYOUTS = {
    "grid-1": (1, [(0, 0, 1, 1)]),
    "grid-4": (2, [(x, y, 1, 1) for y in range(2) for x in range(2)]),
    "grid-6": (3, [(0, 0, 2, 2), (2, 0, 1, 1), (2, 1, 1, 1), (0, 2, 1, 1), (1, 2, 1, 1), (2, 2, 1, 1)]),
    "grid-7": (4, [(0, 0, 2, 2), (2, 0, 2, 2), (0, 2, 2, 2), (2, 2, 1, 1), (3, 2, 1, 1), (2, 3, 1, 1),
                   (3, 3, 1, 1)]),
    "grid-8": (4, [(0, 0, 3, 3)] + [(3, y, 1, 1) for y in range(4)] + [(x, 3, 1, 1) for x in range(3)]),
    "grid-9": (3, [(x, y, 1, 1) for y in range(3) for x in range(3)]),
    "grid-10": (4, [(0, 0, 2, 2), (2, 0, 2, 2)] + [(x, y, 1, 1) for y in (2, 3) for x in range(4)]),
    "grid-13": (4, [(1, 1, 2, 2)] + [(x, y, 1, 1) for y in range(4) for x in range(4)
                                     if not (x in (1, 2) and y in (1, 2))]),
    "grid-16": (4, [(x, y, 1, 1) for y in range(4) for x in range(4)]),
    "grid-double": (2, [(0, 0, 1, 2), (1, 0, 1, 2)]),
}


def layout(name, hot):
    img, d, c = k.button_canvas(BAR, hot)
    grid, cells = LAYOUTS[name]
    lo, span = 4, BAR - 8
    unit = span / grid
    for x, y, w, h in cells:
        d.rectangle(k.s(lo + x * unit + 0.5, lo + y * unit + 0.5, lo + (x + w) * unit - 0.5,
                        lo + (y + h) * unit - 0.5), outline=c, width=k.SCALE)
    return k.reduce(img, BAR, BAR)


def full(hot):
    img, d, c = k.button_canvas(BAR, hot)
    w = 2 * k.SCALE
    for sx, sy in ((4, 4), (20, 4), (4, 20), (20, 20)):
        dx = 5 if sx == 4 else -5
        dy = 5 if sy == 4 else -5
        d.line(k.s(sx, sy, sx + dx, sy), fill=c, width=w)
        d.line(k.s(sx, sy, sx, sy + dy), fill=c, width=w)
    d.rectangle(k.s(9, 9, 15, 15), outline=c, width=k.SCALE)
    return k.reduce(img, BAR, BAR)


def close(size, hot, grid):
    img, d, c = k.button_canvas(size, hot)
    if grid:
        m = size / 2
        for x0, y0 in ((4, 4), (m + 1, 4), (4, m + 1)):
            d.rectangle(k.s(x0, y0, x0 + m - 5, y0 + m - 5), outline=c, width=k.SCALE)
        a, cx = size * 0.14, size * 0.72
        d.line(k.s(cx - a, cx - a, cx + a, cx + a), fill=c, width=2 * k.SCALE)
        d.line(k.s(cx - a, cx + a, cx + a, cx - a), fill=c, width=2 * k.SCALE)
    else:
        a, m = size * 0.25, size / 2
        d.line(k.s(m - a, m - a, m + a, m + a), fill=c, width=2 * k.SCALE)
        d.line(k.s(m - a, m + a, m + a, m - a), fill=c, width=2 * k.SCALE)
    return k.reduce(img, size, size)


def tvwall(hot):
    img, d, c = k.button_canvas(BAR, hot)
    d.rounded_rectangle(k.s(3, 5, 21, 17), radius=k.SCALE, outline=c, width=2 * k.SCALE)
    d.line(k.s(12, 5, 12, 17), fill=c, width=k.SCALE)
    d.line(k.s(3, 11, 21, 11), fill=c, width=k.SCALE)
    d.line(k.s(8, 20, 16, 20), fill=c, width=2 * k.SCALE)
    return k.reduce(img, BAR, BAR)


def printer(hot):
    img, d, c = k.button_canvas(VIEWER, hot)
    d.rectangle(k.s(6, 3, 15, 8), outline=c, width=k.SCALE)
    d.rounded_rectangle(k.s(3, 8, 18, 15), radius=k.SCALE, outline=c, width=2 * k.SCALE)
    d.rectangle(k.s(6, 12, 15, 18), fill=(k.PRESSED_BK if hot else (0, 0, 0)) + (255 if hot else 0,),
                outline=c, width=k.SCALE)
    return k.reduce(img, VIEWER, VIEWER)


def save(hot):
    img, d, c = k.button_canvas(VIEWER, hot)
    d.rounded_rectangle(k.s(3, 3, 18, 18), radius=k.SCALE, outline=c, width=2 * k.SCALE)
    d.rectangle(k.s(7, 3, 14, 8), fill=c)
    d.rectangle(k.s(6, 12, 15, 18), outline=c, width=k.SCALE)
    return k.reduce(img, VIEWER, VIEWER)


def zoomin(hot):
    img, d, c = k.button_canvas(VIEWER, hot)
    w = 2 * k.SCALE
    d.ellipse(k.s(3, 3, 14, 14), outline=c, width=w)
    d.line(k.s(13, 13, 18, 18), fill=c, width=3 * k.SCALE)
    d.line(k.s(6, 8.5, 11, 8.5), fill=c, width=w)
    d.line(k.s(8.5, 6, 8.5, 11), fill=c, width=w)
    return k.reduce(img, VIEWER, VIEWER)


def build(ctx):
    for hot, tail in ((False, ""), (True, "_on")):
        for name in LAYOUTS:
            k.save_png(layout(name, hot), ctx.skin("%s%s.png" % (name, tail)))
        k.save_png(full(hot), ctx.skin("grid-full%s.png" % tail))
        k.save_png(close(BAR, hot, False), ctx.skin("grid-close%s.png" % tail))
        k.save_png(close(BAR, hot, True), ctx.skin("grid-closeall%s.png" % tail))
        k.save_png(tvwall(hot), ctx.skin("tvwall%s.png" % tail))
        k.save_png(printer(hot), ctx.skin("print%s.png" % tail))
        k.save_png(save(hot), ctx.skin("save%s.png" % tail))
        k.save_png(zoomin(hot), ctx.skin("camera-zoomin%s.png" % tail))
