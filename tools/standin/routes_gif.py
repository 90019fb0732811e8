"""Pictures a device captured, as the GIF maker downloads them: GET /gifpics/<id>.

data/gifpics*.json names each picture: a BMP drawn here ("bmp": bits 1, 4, 8, 16, 24 or 32,
width, height, and for palette pictures an optional short colour table of "colours" entries),
a file under data/gifpics/ ("file"), the first bytes of another picture ("cut") or a text
("text"). An unknown id answers 404, which the client sees as a failed download. The list of
pictures itself is the captured-picture list (routes_media.py, data/images*.json)."""
import os
import struct


def _pixel(x, y, w, h):
    """A colour that changes across the picture, so every frame has real content."""
    return ((x * 255) // max(1, w - 1), (y * 255) // max(1, h - 1), ((x + y) * 4) & 0xFF)


def _palette(count):
    return [((i * 67) & 0xFF, (i * 131 + 40) & 0xFF, (255 - i * 29) & 0xFF) for i in range(count)]


def bmp(bits, width, height, colours=None):
    """A bottom-up BMP; palette pictures index their table with a pattern of stripes."""
    stride = ((width * bits + 31) // 32) * 4
    table = []
    if bits <= 8:
        table = _palette(colours or (1 << bits))
    rows = []
    for y in range(height - 1, -1, -1):                 # bottom row first
        row = bytearray()
        if bits <= 8:
            idx = [((x // 7) + (y // 5)) % len(table) for x in range(width)]
            acc, n = 0, 0
            for i in idx:
                acc = (acc << bits) | i
                n += bits
                if n == 8:
                    row.append(acc)
                    acc, n = 0, 0
            if n:
                row.append(acc << (8 - n))
        else:
            for x in range(width):
                r, g, b = _pixel(x, y, width, height)
                if bits == 16:
                    row += struct.pack("<H", ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))
                elif bits == 24:
                    row += bytes((b, g, r))
                else:
                    row += bytes((b, g, r, 0))
        row += b"\0" * (stride - len(row))
        rows.append(bytes(row))
    pixels = b"".join(rows)
    table_bytes = b"".join(bytes((b, g, r, 0)) for r, g, b in table)
    offset = 14 + 40 + len(table_bytes)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels), 2835, 2835,
                       len(table) if bits <= 8 and colours else 0, 0)
    return header + info + table_bytes + pixels


class Pictures:
    def __init__(self, app):
        self.app = app
        self.cache = {}

    def content(self, pid, depth=0):
        pictures = self.app.data("gifpics")["pictures"]
        p = pictures.get(pid)
        if p is None or depth > 3:
            return None
        if pid in self.cache:
            return self.cache[pid]
        kind = p["kind"]
        if kind == "bmp":
            body = bmp(p["bits"], p["width"], p["height"], p.get("colours"))
        elif kind == "file":
            with open(os.path.join(self.app.data_dir, "gifpics", os.path.basename(p["file"])), "rb") as f:
                body = f.read()
        elif kind == "cut":
            whole = self.content(p["of"], depth + 1)
            body = whole[:p["bytes"]] if whole else b""
        else:
            body = p.get("text", "").encode("utf-8")
        with self.app.lock:
            self.cache[pid] = body
        return body


def register(app):
    pictures = Pictures(app)

    def serve(app, req):
        body = pictures.content(req.path_args[0]) if len(req.path_args) == 1 else None
        if body is None:
            return app.Reply("<html><body>404</body></html>", status=404, content_type="text/html")
        kind = "image/bmp" if body[:2] == b"BM" else "image/jpeg"
        return app.Reply(body, content_type=kind, headers=[("Accept-Ranges", "none")])

    app.prefix_route("GET", "/gifpics", serve)
    app.prefix_route("HEAD", "/gifpics", serve)
