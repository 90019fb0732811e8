"""The eight PTZ direction cursors (cursor resources 351, 355-361): a white arrow with a
dark outline pointing from the cursor's hot spot, 32 x 32."""
import math

import skinlib as k

S = 32
# (file stem, angle in degrees: 0 = right, counter-clockwise)
DIRECTIONS = (("up", 90), ("left", 180), ("down", 270), ("right", 0),
              ("upright", 45), ("upleft", 135), ("downleft", 225), ("downright", 315))


def cursor(angle):
    img, d = k.canvas(S, S)
    a = math.radians(angle)
    ux, uy = math.cos(a), -math.sin(a)       # along the arrow (screen y grows downwards)
    px, py = -uy, ux                         # across it
    c = S / 2
    tip = (c + ux * 13, c + uy * 13)
    head = [(tip[0], tip[1]),
            (c + ux * 3 + px * 9, c + uy * 3 + py * 9),
            (c + ux * 3 + px * 3.5, c + uy * 3 + py * 3.5),
            (c - ux * 10 + px * 3.5, c - uy * 10 + py * 3.5),
            (c - ux * 10 - px * 3.5, c - uy * 10 - py * 3.5),
            (c + ux * 3 - px * 3.5, c + uy * 3 - py * 3.5),
            (c + ux * 3 - px * 9, c + uy * 3 - py * 9)]
    points = [(x * k.SCALE, y * k.SCALE) for x, y in head]
    d.polygon(points, fill=k.TEXT + (255,), outline=(20, 22, 26, 255), width=round(1.4 * k.SCALE))
    return k.reduce(img, S, S)


def build(ctx):
    for stem, angle in DIRECTIONS:
        k.save_icon([cursor(angle)], ctx.res("ptz_%s.cur" % stem), hotspot=(S // 2, S // 2))
