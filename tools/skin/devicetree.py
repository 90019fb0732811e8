"""Device tree images on transparency: the root, districts, recorders, cameras (cuboid and ball,
online or offline, with or without an alarm dot), phone users and groups, the cloud marks, and
the left tab panel's find and refresh buttons ("skin\\find.png", "skin\\flush.png", hot "_on")."""
import skinlib as k

ONLINE = (67, 181, 129)
OFFLINE = (128, 134, 144)
FOLDER = (226, 178, 72)
FOLDER_EMPTY = (160, 140, 100)


def home(full):
    img, d = k.canvas(18, 18)
    c = (FOLDER if full else FOLDER_EMPTY) + (255,)
    d.polygon(k.s(9, 2, 16.5, 8.5, 1.5, 8.5), fill=c)
    d.rectangle(k.s(3.5, 8, 14.5, 15.5), fill=c)
    d.rectangle(k.s(7.5, 11, 10.5, 15.5), fill=k.WND_BG + (255,))
    return k.reduce(img, 18, 18)


def district(full):
    img, d = k.canvas(18, 18)
    c = (FOLDER if full else FOLDER_EMPTY) + (255,)
    d.rounded_rectangle(k.s(1.5, 4.5, 16.5, 15), radius=k.SCALE, fill=c)
    d.rectangle(k.s(1.5, 3, 7.5, 6), fill=c)
    if not full:
        d.rounded_rectangle(k.s(3, 7, 15, 13.5), radius=k.SCALE, fill=k.WND_BG + (255,))
    return k.reduce(img, 18, 18)


def recorder(online):
    img, d = k.canvas(16, 16)
    c = (ONLINE if online else OFFLINE) + (255,)
    d.rounded_rectangle(k.s(1, 4, 15, 12), radius=k.SCALE, fill=c)
    for x in (4, 7):
        d.ellipse(k.s(x - 1, 7, x + 1, 9), fill=k.WND_BG + (255,))
    d.rectangle(k.s(9.5, 7.5, 13, 8.5), fill=k.WND_BG + (255,))
    return k.reduce(img, 16, 16)


def camera(ball, online, alarm):
    img, d = k.canvas(16, 16)
    c = (ONLINE if online else OFFLINE) + (255,)
    if ball:
        d.pieslice(k.s(2, -3, 14, 11), 0, 180, fill=c)
        d.rectangle(k.s(1.5, 3, 14.5, 4.5), fill=c)
        d.ellipse(k.s(6.5, 5, 9.5, 8), fill=k.WND_BG + (255,))
    else:
        d.rounded_rectangle(k.s(1, 4, 11, 11), radius=k.SCALE, fill=c)
        d.polygon(k.s(11, 6, 15, 4, 15, 11, 11, 9), fill=c)
        d.rectangle(k.s(5, 11, 7, 14), fill=c)
    if alarm:
        d.ellipse(k.s(9, 9, 16, 16), fill=k.ERROR + (255,))
    return k.reduce(img, 16, 16)


def phone(colour, size=16):
    img, d = k.canvas(size, size)
    c = colour + (255,)
    d.rounded_rectangle(k.s(4.5, 1.5, 11.5, 14.5), radius=1.5 * k.SCALE, fill=c)
    d.rectangle(k.s(5.8, 3.2, 10.2, 11.5), fill=k.WND_BG + (255,))
    return k.reduce(img, size, size)


def phone_group(online):
    img, d = k.canvas(18, 18)
    for dx, colour in ((0, OFFLINE), (4, ONLINE if online else OFFLINE)):
        c = colour + (255,)
        d.rounded_rectangle(k.s(2 + dx, 2 + dx / 2, 9 + dx, 15 + dx / 2), radius=1.5 * k.SCALE, fill=c)
    return k.reduce(img, 18, 18)


def cloud(online):
    img, d = k.canvas(16, 16)
    c = (k.HOVER_TEXT if online else OFFLINE) + (255,)
    d.ellipse(k.s(2, 6, 9, 13), fill=c)
    d.ellipse(k.s(5, 3, 13, 11), fill=c)
    d.rounded_rectangle(k.s(2, 9, 15, 13), radius=2 * k.SCALE, fill=c)
    return k.reduce(img, 16, 16)


def find(hot):
    img, d = k.canvas(20, 20)
    c = (k.HOVER_TEXT if hot else k.SOFT_TEXT) + (255,)
    d.ellipse(k.s(3, 3, 13, 13), outline=c, width=2 * k.SCALE)
    d.line(k.s(12, 12, 17, 17), fill=c, width=3 * k.SCALE)
    return k.reduce(img, 20, 20)


def flush(hot):
    img, d = k.canvas(20, 20)
    c = (k.HOVER_TEXT if hot else k.SOFT_TEXT) + (255,)
    d.arc(k.s(3, 3, 17, 17), 30, 320, fill=c, width=2 * k.SCALE)
    d.polygon(k.s(17, 2, 17, 9, 10.5, 7), fill=c)
    return k.reduce(img, 20, 20)


def build(ctx):
    for full, suffix in ((True, "_on"), (False, "")):
        k.save_png(home(full), ctx.skin("tree-home%s.png" % suffix))
    k.save_png(district(True), ctx.skin("tree-dist.png"))
    k.save_png(district(False), ctx.skin("tree-dist_none.png"))
    for online, suffix in ((True, "_on"), (False, "")):
        k.save_png(recorder(online), ctx.skin("tree-nvr%s.png" % suffix))
        k.save_png(phone(ONLINE if online else OFFLINE), ctx.skin("tree-phone%s.png" % suffix))
        k.save_png(phone_group(online), ctx.skin("tree-phoneGroup%s.png" % suffix))
        k.save_png(find(online), ctx.skin("find%s.png" % suffix))
        k.save_png(flush(online), ctx.skin("flush%s.png" % suffix))
    k.save_png(phone(k.ERROR), ctx.skin("tree-phone_error.png"))
    k.save_png(cloud(True), ctx.skin("Tree_Online_Cloud.png"))
    k.save_png(cloud(False), ctx.skin("Tree_Offline_Cloud.png"))
    for shape in ("cuboid", "ball"):
        for online in (True, False):
            for alarm in (False, True):
                name = "device_%s_%s%s.png" % (shape, "online" if online else "offline", "_alarm" if alarm else "")
                k.save_png(camera(shape == "ball", online, alarm), ctx.skin(name))
