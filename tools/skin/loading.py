"""The loading animation of the video panes: twelve dots turning, 4:3, 80 ms a frame."""
import math

from PIL import Image

import skinlib as k

W, H, FRAMES = 96, 72, 12


def frame(n):
    img, d = k.canvas(W, H, k.VIEW_BG + (255,))
    cx, cy, radius = W / 2, H / 2, 18
    for i in range(FRAMES):
        age = (n - i) % FRAMES
        level = max(0.18, 1 - age / FRAMES)
        colour = tuple(round(b + (a - b) * level) for a, b in zip(k.HOVER_TEXT, k.VIEW_BG))
        angle = 2 * math.pi * i / FRAMES - math.pi / 2
        x, y = cx + radius * math.cos(angle), cy + radius * math.sin(angle)
        r = 2.2 + 1.3 * level
        d.ellipse(k.s(x - r, y - r, x + r, y + r), fill=colour + (255,))
    return k.reduce(img, W, H).convert("RGB")


def build(ctx):
    frames = [frame(n) for n in range(FRAMES)]
    palette = [f.quantize(colors=64, method=Image.MEDIANCUT) for f in frames]
    palette[0].save(ctx.skin("loading.gif"), save_all=True, append_images=palette[1:],
                    duration=80, loop=0, disposal=1, optimize=False)
