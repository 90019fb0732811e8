"""Shared palette and drawing helpers of the skin modules.

Shapes are drawn at 4x and reduced, which gives smooth edges; glyphs meant for masked
strips (white = transparent) are composited over the colour they will sit on, so their
edges stay clean."""
import os
import struct

from PIL import Image, ImageDraw, ImageFont

SCALE = 4

# The theme: dark slate surfaces, white text, the accent blues of the widget colours.
WND_BG = (36, 40, 48)
DLG_BG = (42, 47, 56)
TOOL_BG = (30, 34, 41)
VIEW_BG = (18, 20, 24)
TRACK = (27, 30, 36)
TEXT = (255, 255, 255)
SOFT_TEXT = (214, 219, 226)
HOVER_TEXT = (75, 195, 237)       # SkinTheme.clrHoverText
PRESSED_TEXT = (75, 133, 237)     # SkinTheme.clrPressedText
HOVER_BK = (115, 158, 203)        # SkinTheme.clrHoverBk
PRESSED_BK = (61, 163, 199)       # SkinTheme.clrPressedBk
BORDER_DARK = (96, 96, 96)
BORDER_LIGHT = (151, 151, 151)    # also the dialog caption band
BORDER_HI = (192, 192, 192)
ERROR = (229, 72, 77)
SUCCESS = (67, 181, 129)
WARNING = (242, 163, 43)
MASK = (255, 255, 255)

FONT_LATIN_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_CJK = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


class Context:
    def __init__(self, skin_dir, res_dir):
        self.skin_dir = skin_dir
        self.res_dir = res_dir
        os.makedirs(skin_dir, exist_ok=True)
        os.makedirs(res_dir, exist_ok=True)

    def skin(self, name):
        return os.path.join(self.skin_dir, name)

    def res(self, name):
        return os.path.join(self.res_dir, name)


def canvas(w, h, fill=(0, 0, 0, 0)):
    """A drawing surface at SCALE times the final size, and its ImageDraw."""
    img = Image.new("RGBA", (w * SCALE, h * SCALE), fill)
    return img, ImageDraw.Draw(img)


def button_canvas(size, pressed):
    """A square tool button's canvas: the pressed state on a rounded accent plate. Returns the
    canvas, its ImageDraw and the glyph colour of the state."""
    img, d = canvas(size, size)
    if pressed:
        d.rounded_rectangle(s(0, 0, size, size), radius=3 * SCALE, fill=PRESSED_BK + (255,))
    return img, d, (TEXT if pressed else SOFT_TEXT) + (255,)


def s(*values):
    """Scales final-pixel coordinates to the canvas."""
    return [v * SCALE for v in values]


def reduce(img, w, h):
    return img.resize((w, h), Image.LANCZOS)


def over(img, colour):
    """Flattens an RGBA image over a solid colour."""
    base = Image.new("RGBA", img.size, colour + (255,))
    base.alpha_composite(img)
    return base.convert("RGB")


def masked(img, matte, mask=MASK, threshold=60):
    """An RGB image for a masked strip: opaque pixels composited over `matte` (the colour the
    glyph will be drawn on), transparent ones set to the mask colour."""
    flat = over(img, matte)
    out = flat.copy()
    alpha = img.getchannel("A")
    px, apx = out.load(), alpha.load()
    for y in range(img.height):
        for x in range(img.width):
            if apx[x, y] < threshold:
                px[x, y] = mask
            elif px[x, y] == mask:
                px[x, y] = (254, 254, 254)
    return out


def strip(images):
    """Side by side, left to right."""
    w = sum(i.width for i in images)
    h = max(i.height for i in images)
    out = Image.new(images[0].mode, (w, h))
    x = 0
    for i in images:
        out.paste(i, (x, 0))
        x += i.width
    return out


def save_bmp(img, path):
    img.convert("RGB").save(path, "BMP")


def save_png(img, path):
    img.save(path, "PNG", optimize=True)


def _icon_entry(img):
    """One 32-bit DIB image of an .ico/.cur file: XOR bitmap with alpha, then the AND mask."""
    img = img.convert("RGBA")
    w, h = img.size
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b, a = img.getpixel((x, y))
            row += bytes((b, g, r, a))
        rows.append(bytes(row))
    mask_stride = ((w + 31) // 32) * 4
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        bits = bytearray(mask_stride)
        for x in range(w):
            if img.getpixel((x, y))[3] < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + b"".join(rows) + bytes(mask)


def save_icon(images, path, hotspot=None):
    """An .ico (or .cur when hotspot is given) with the images at their own sizes."""
    kind = 2 if hotspot else 1
    entries = [_icon_entry(i) for i in images]
    out = struct.pack("<HHH", 0, kind, len(images))
    offset = 6 + 16 * len(images)
    for img, data in zip(images, entries):
        w, h = img.size
        a, b = hotspot if hotspot else (1, 32)
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, a, b, len(data), offset)
        offset += len(data)
    with open(path, "wb") as f:
        f.write(out + b"".join(entries))


def font(path, size):
    return ImageFont.truetype(path, size * SCALE)
