"""Tree glyph strip (bitmap resource 333: 16 x 16 cells, white mask; 0 collapsed, 1 expanded,
2 folder, 3 camera, 4 unchecked, 5 checked) and the watch-view strips (24 x 24 cells)."""
import skinlib as k

MATTE = k.WND_BG


def tree_cell(i):
    img, d = k.canvas(16, 16)
    c = k.SOFT_TEXT + (255,)
    w = round(1.6 * k.SCALE)
    if i == 0:
        d.line(k.s(6, 4, 10, 8), fill=c, width=w)
        d.line(k.s(10, 8, 6, 12), fill=c, width=w)
    elif i == 1:
        d.line(k.s(4, 6, 8, 10), fill=c, width=w)
        d.line(k.s(8, 10, 12, 6), fill=c, width=w)
    elif i == 2:
        d.rounded_rectangle(k.s(2, 4, 14, 13), radius=k.SCALE, fill=(226, 178, 72, 255))
        d.rectangle(k.s(2, 3, 7, 5), fill=(226, 178, 72, 255))
    elif i == 3:
        d.rounded_rectangle(k.s(2, 5, 11, 12), radius=k.SCALE, fill=k.HOVER_TEXT + (255,))
        d.polygon(k.s(11, 8, 14, 6, 14, 11, 11, 9), fill=k.HOVER_TEXT + (255,))
    elif i == 4:
        d.rounded_rectangle(k.s(2, 2, 14, 14), radius=2 * k.SCALE, outline=c, width=w)
    elif i == 5:
        d.rounded_rectangle(k.s(2, 2, 14, 14), radius=2 * k.SCALE, fill=k.PRESSED_BK + (255,))
        d.line(k.s(4.5, 8, 7, 10.5), fill=k.TEXT + (255,), width=w)
        d.line(k.s(7, 10.5, 11.5, 5.5), fill=k.TEXT + (255,), width=w)
    return k.reduce(img, 16, 16)


def watch_cell(i, hot):
    """Watch-view glyphs: single view, 4 views, 9 views, full screen, snapshot, record."""
    img, d = k.canvas(24, 24)
    c = (k.HOVER_TEXT if hot else k.SOFT_TEXT) + (255,)
    w = round(1.5 * k.SCALE)
    if i < 3:
        n = (1, 2, 3)[i]
        step = 16 / n
        for r in range(n):
            for q in range(n):
                x, y = 4 + q * step, 4 + r * step
                d.rectangle(k.s(x + 0.5, y + 0.5, x + step - 1, y + step - 1), outline=c, width=w)
    elif i == 3:
        for sx, sy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
            cx, cy = 12 + sx * 7, 12 + sy * 7
            d.line(k.s(cx, cy, cx - sx * 4, cy), fill=c, width=w)
            d.line(k.s(cx, cy, cx, cy - sy * 4), fill=c, width=w)
    elif i == 4:
        d.rounded_rectangle(k.s(3, 7, 21, 19), radius=2 * k.SCALE, outline=c, width=w)
        d.ellipse(k.s(9, 9.5, 15, 15.5), outline=c, width=w)
        d.rectangle(k.s(8, 5, 12, 7), fill=c)
    else:
        d.ellipse(k.s(5, 5, 19, 19), outline=c, width=w)
        d.ellipse(k.s(9, 9, 15, 15), fill=(k.ERROR if hot else k.SOFT_TEXT) + (255,))
    return k.reduce(img, 24, 24)


def build(ctx):
    k.save_bmp(k.strip([k.masked(tree_cell(i), MATTE) for i in range(6)]), ctx.res("tree_strip.bmp"))
    for hot, name in ((False, "watchview_normal.bmp"), (True, "watchview_hot.bmp")):
        cells = [k.masked(watch_cell(i, hot), k.TOOL_BG) for i in range(6)]
        k.save_bmp(k.strip(cells), ctx.skin(name))
