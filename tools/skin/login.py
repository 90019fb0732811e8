"""The login dialog: its background with the brand band, its default logo, and the close button.

The dialog draws its title and field labels as text over the background, and the logo (this
one or the operator's own) into the logo box, so a missing or replaced picture loses neither."""
from PIL import Image

import skinlib as k

PANEL = (39, 38, 40)          # the dialog's own colour 0x282627
W, H = 460, 400
LOGO = 52                     # the logo box, 52 x 52 at (30, 22) of the dialog


def background():
    img, d = k.canvas(W, H, PANEL + (255,))
    # Brand band: a dark blue gradient under the logo and the title.
    for y in range(96):
        t = y / 95
        colour = tuple(round(a + (b - a) * t) for a, b in zip((22, 46, 78), (32, 36, 44)))
        d.rectangle(k.s(0, y, W, y + 1), fill=colour + (255,))
    d.line(k.s(0, 96, W, 96), fill=k.HOVER_TEXT + (255,), width=2 * k.SCALE)
    # The edits and combos draw their own fields and frames.
    d.rectangle(k.s(0, 0, W - 1, H - 1), outline=k.BORDER_DARK + (255,), width=k.SCALE)
    return k.reduce(img, W, H).convert("RGB")


def logo():
    """The lens mark, on nothing: it lies over the band's gradient."""
    img, d = k.canvas(LOGO, LOGO)
    d.ellipse(k.s(4, 4, 48, 48), outline=k.HOVER_TEXT + (255,), width=4 * k.SCALE)
    d.ellipse(k.s(18, 18, 34, 34), fill=k.TEXT + (255,))
    return k.reduce(img, LOGO, LOGO)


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
    k.save_png(logo(), ctx.skin("login_logo.png"))
    k.save_png(close_button(False), ctx.skin("close.png"))
    k.save_png(close_button(True), ctx.skin("close_on.png"))
