"""The scroll-bar atlas "scroll2.bmp": 16 x 16 tiles, row 0 the vertical bar, row 16 the
horizontal bar, row 32 the size-grip corner. Tile columns by state (0 normal, 1 hot,
2 pressed, 3 disabled): first arrow at state x 16, second arrow at (state + 4) x 16, thumb at
(state + 8) x 16 (4-pixel end caps, 8-pixel body), thumb grip mark at (state + 11) x 16,
track background at 224; the size grip at 0 (16 with a left scroll bar)."""
from PIL import Image

import skinlib as k

T = 16
ARROW = [(150, 158, 170), (220, 226, 234), k.TEXT, (70, 76, 86)]
ARROW_BG = [k.TRACK, (48, 54, 64), k.PRESSED_BK, k.TRACK]
THUMB = [(74, 82, 95), (98, 108, 124), k.PRESSED_BK]


def arrow(direction, state):
    img, d = k.canvas(T, T, ARROW_BG[state] + (255,))
    c = ARROW[state] + (255,)
    m = T / 2
    pts = {
        "up": [(m - 4, m + 2), (m + 4, m + 2), (m, m - 2.5)],
        "down": [(m - 4, m - 2), (m + 4, m - 2), (m, m + 2.5)],
        "left": [(m + 2, m - 4), (m + 2, m + 4), (m - 2.5, m)],
        "right": [(m - 2, m - 4), (m - 2, m + 4), (m + 2.5, m)],
    }[direction]
    d.polygon([(x * k.SCALE, y * k.SCALE) for x, y in pts], fill=c)
    return k.reduce(img, T, T).convert("RGB")


def thumb(vertical, state):
    img, d = k.canvas(T, T, k.TRACK + (255,))
    c = THUMB[state] + (255,)
    if vertical:
        d.rounded_rectangle(k.s(3, 0, T - 3, T), radius=3 * k.SCALE, fill=c)
    else:
        d.rounded_rectangle(k.s(0, 3, T, T - 3), radius=3 * k.SCALE, fill=c)
    return k.reduce(img, T, T).convert("RGB")


def grip(vertical, state):
    """Three short ridges in the middle of the thumb."""
    img, d = k.canvas(T, T, THUMB[state] + (255,))
    c = (tuple(min(255, v + 40) for v in THUMB[state])) + (255,)
    for i in (-3, 0, 3):
        if vertical:
            d.line(k.s(5, 8 + i, 11, 8 + i), fill=c, width=k.SCALE)
        else:
            d.line(k.s(8 + i, 5, 8 + i, 11), fill=c, width=k.SCALE)
    return k.reduce(img, T, T).convert("RGB")


def size_grip():
    img, d = k.canvas(T, T, k.TRACK + (255,))
    for i in range(3):
        o = 4 + i * 4
        d.line(k.s(o, T - 2, T - 2, o), fill=(90, 98, 110, 255), width=k.SCALE)
    return k.reduce(img, T, T).convert("RGB")


def build(ctx):
    atlas = Image.new("RGB", (240, 48), k.TRACK)
    for row, vertical, first, second in ((0, True, "up", "down"), (16, False, "left", "right")):
        for state in range(4):
            atlas.paste(arrow(first, state), (state * T, row))
            atlas.paste(arrow(second, state), ((state + 4) * T, row))
        for state in range(3):
            atlas.paste(thumb(vertical, state), ((state + 8) * T, row))
            atlas.paste(grip(vertical, state), ((state + 11) * T, row))
        atlas.paste(Image.new("RGB", (T, T), k.TRACK), (224, row))
    g = size_grip()
    atlas.paste(g, (0, 32))
    atlas.paste(g.transpose(Image.FLIP_LEFT_RIGHT), (16, 32))
    k.save_bmp(atlas, ctx.skin("scroll2.bmp"))
