"""The login dialog: its background with the brand band and field labels, and the close button."""
from PIL import Image

import skinlib as k

PANEL = (39, 38, 40)          # the dialog's own colour 0x282627
W, H = 460, 400
LABELS = [("服务器", 120, 34), ("租  户", 162, 34), ("用户名", 206, 36), ("密  码", 250, 36)]


def background():
    img, d = k.canvas(W, H, PANEL + (255,))
    # Brand band: a dark blue gradient with the lens mark and the product name.
    for y in range(96):
        t = y / 95
        colour = tuple(round(a + (b - a) * t) for a, b in zip((22, 46, 78), (32, 36, 44)))
        d.rectangle(k.s(0, y, W, y + 1), fill=colour + (255,))
    d.ellipse(k.s(34, 26, 78, 70), outline=k.HOVER_TEXT + (255,), width=4 * k.SCALE)
    d.ellipse(k.s(48, 40, 64, 56), fill=k.TEXT + (255,))
    d.text(k.s(94, 22), "视频监管客户端", font=k.font(k.FONT_CJK, 24), fill=k.TEXT + (255,))
    d.text(k.s(96, 58), "lumaris  ·  云视频监管平台", font=k.font(k.FONT_CJK, 13), fill=k.SOFT_TEXT + (255,))
    d.line(k.s(0, 96, W, 96), fill=k.HOVER_TEXT + (255,), width=2 * k.SCALE)
    label_font = k.font(k.FONT_CJK, 14)
    for text, top, height in LABELS:
        d.text(k.s(64, top + height / 2 - 10), text, font=label_font, fill=k.SOFT_TEXT + (255,))
    # The edits and combos draw their own fields and frames.
    d.rectangle(k.s(0, 0, W - 1, H - 1), outline=k.BORDER_DARK + (255,), width=k.SCALE)
    return k.reduce(img, W, H).convert("RGB")


def close_button(hot):
    size = 24
    img, d = k.canvas(size, size)
    if hot:
        d.ellipse(k.s(1, 1, size - 1, size - 1), fill=k.ERROR + (255,))
    colour = k.TEXT if hot else k.SOFT_TEXT
    d.line(k.s(8, 8, 16, 16), fill=colour + (255,), width=2 * k.SCALE)
    d.line(k.s(16, 8, 8, 16), fill=colour + (255,), width=2 * k.SCALE)
    return k.reduce(img, size, size)


def build(ctx):
    k.save_bmp(background(), ctx.skin("bg_user_login.bmp"))
    k.save_png(close_button(False), ctx.skin("close.png"))
    k.save_png(close_button(True), ctx.skin("close_on.png"))
