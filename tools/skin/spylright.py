"""Faces of the video browsing right pane's PTZ pad: "skin\\spyl_pad_area.png" (normal) and
"spyl_pad_area_on.png" (pressed), 58 x 58 rounded cells
stretched over each area of the pad."""
import skinlib as k

SIZE = 58


def face(fill, border):
    img, d = k.canvas(SIZE, SIZE)
    d.rounded_rectangle(k.s(2, 2, SIZE - 3, SIZE - 3), radius=6 * k.SCALE, fill=fill + (255,),
                        outline=border + (255,), width=2 * k.SCALE)
    return k.reduce(img, SIZE, SIZE)


def build(ctx):
    k.save_png(face(k.DLG_BG, k.BORDER_DARK), ctx.skin("spyl_pad_area.png"))
    k.save_png(face(k.PRESSED_BK, k.HOVER_TEXT), ctx.skin("spyl_pad_area_on.png"))
