"""The pane tool bar of video browsing: mouse PTZ, snapshot and recording buttons
("skin\\grid-cloud.png", "grid-cut.png", "grid-camera.png", 22 x 22) with their pressed images
"<name>_on.png". The close button is the command bar's "grid-close.png"."""
import skinlib as k

SIZE = 22


def cloud(hot):
    img, d, c = k.button_canvas(SIZE, hot)
    # Four arrows round a dot: the camera follows the mouse.
    w = 2 * k.SCALE
    m = SIZE / 2
    for (x0, y0, x1, y1) in ((m, 3, m, 8), (m, 14, m, 19), (3, m, 8, m), (14, m, 19, m)):
        d.line(k.s(x0, y0, x1, y1), fill=c, width=w)
    for (ax, ay, bx, by, cx, cy) in ((m - 3, 6, m + 3, 6, m, 2), (m - 3, 16, m + 3, 16, m, 20),
                                     (6, m - 3, 6, m + 3, 2, m), (16, m - 3, 16, m + 3, 20, m)):
        d.polygon(k.s(ax, ay, bx, by, cx, cy), fill=c)
    d.ellipse(k.s(m - 2, m - 2, m + 2, m + 2), fill=c)
    return k.reduce(img, SIZE, SIZE)


def cut(hot):
    img, d, c = k.button_canvas(SIZE, hot)
    # A still camera: body, lens and flash.
    d.rounded_rectangle(k.s(3, 7, 19, 17), radius=2 * k.SCALE, outline=c, width=k.SCALE * 2)
    d.rectangle(k.s(7, 5, 11, 7), fill=c)
    d.ellipse(k.s(8, 9, 14, 15), outline=c, width=k.SCALE * 2)
    return k.reduce(img, SIZE, SIZE)


def camera(hot):
    img, d, c = k.button_canvas(SIZE, hot)
    # A video camera with its red recording dot.
    d.rounded_rectangle(k.s(3, 7, 14, 16), radius=2 * k.SCALE, outline=c, width=k.SCALE * 2)
    d.polygon(k.s(14, 10, 19, 7, 19, 16, 14, 13), fill=c)
    d.ellipse(k.s(6, 10, 9, 13), fill=(220, 40, 40, 255))
    return k.reduce(img, SIZE, SIZE)


def build(ctx):
    for hot, tail in ((False, ""), (True, "_on")):
        k.save_png(cloud(hot), ctx.skin("grid-cloud%s.png" % tail))
        k.save_png(cut(hot), ctx.skin("grid-cut%s.png" % tail))
        k.save_png(camera(hot), ctx.skin("grid-camera%s.png" % tail))
