"""Window, dialog, tool-bar and video-view backgrounds and the logo."""
from PIL import Image

import skinlib as k


def tile(base, accent_delta):
    """An 8 x 8 pattern tile: the base colour with a faint diagonal weave."""
    img = Image.new("RGB", (8, 8), base)
    px = img.load()
    for y in range(8):
        for x in range(8):
            if (x + y) % 4 == 0:
                px[x, y] = tuple(min(255, c + accent_delta) for c in base)
    return img


def mark(size, ring, dot):
    """The lens mark of the logo and the application icon, on transparency."""
    img, d = k.canvas(size, size)
    m = size * 0.08
    d.ellipse(k.s(m, m, size - m, size - m), outline=ring + (255,), width=max(1, round(size * 0.1)) * k.SCALE)
    r = size * 0.2
    c = size / 2
    d.ellipse(k.s(c - r, c - r, c + r, c + r), fill=dot + (255,))
    return k.reduce(img, size, size)


def logo():
    w, h = 176, 40
    img, d = k.canvas(w, h)
    lens = mark(32, k.HOVER_TEXT, k.TEXT)
    big = lens.resize((32 * k.SCALE, 32 * k.SCALE), Image.LANCZOS)
    img.alpha_composite(big, (4 * k.SCALE, 4 * k.SCALE))
    d.text(k.s(44, 6), "lumaris", font=k.font(k.FONT_LATIN_BOLD, 22), fill=k.TEXT + (255,))
    return k.reduce(img, w, h)


def view_background():
    w, h = 352, 288
    img = Image.new("RGBA", (w, h), k.VIEW_BG + (255,))
    faint = mark(72, (44, 50, 60), (40, 45, 54))
    img.alpha_composite(faint, ((w - 72) // 2, (h - 72) // 2))
    return img.convert("RGB")


def build(ctx):
    k.save_bmp(tile(k.WND_BG, 3), ctx.skin("wnd_bg_default.bmp"))
    k.save_bmp(tile(k.DLG_BG, 3), ctx.skin("dlg_bg_default.bmp"))
    k.save_bmp(tile(k.TOOL_BG, 3), ctx.skin("tool_bg_default.bmp"))
    k.save_bmp(tile(k.TRACK, 2), ctx.skin("bitmap8.bmp"))
    k.save_bmp(view_background(), ctx.skin("view_bg_default.bmp"))
    k.save_png(logo(), ctx.skin("logo_default.png"))
