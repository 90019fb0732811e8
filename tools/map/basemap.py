#!/usr/bin/python3
"""Writes the map page's base map: basemap.py SHAPEFILE_STEM OUT.js

Reads a polygon shapefile (.shp geometry, .dbf names; the Natural Earth countries that Debian
ships with python3-geopandas) with the standard library only and writes one script that sets
GEODEMO_BASEMAP to a GeoJSON FeatureCollection, which the page draws as vector layers. A script
rather than a .json file: a page opened from file:// may not fetch files beside it.
"""
import json
import struct
import sys


def read_dbf_names(path):
    with open(path, "rb") as f:
        data = f.read()
    count, header_len, record_len = struct.unpack("<IHH", data[4:12])
    fields, pos = [], 32
    while data[pos] != 0x0D:
        name = data[pos:pos + 11].split(b"\0", 1)[0].decode("ascii")
        fields.append((name, data[pos + 16]))
        pos += 32
    names = []
    for i in range(count):
        rec = data[header_len + i * record_len + 1: header_len + (i + 1) * record_len]
        off, row = 0, {}
        for name, length in fields:
            row[name] = rec[off:off + length].decode("utf-8", "replace").strip()
            off += length
        names.append(row.get("name", ""))
    return names


def read_polygons(path):
    with open(path, "rb") as f:
        data = f.read()
    pos, shapes = 100, []
    while pos + 8 <= len(data):
        _, length = struct.unpack(">ii", data[pos:pos + 8])
        content = data[pos + 8: pos + 8 + length * 2]
        pos += 8 + length * 2
        shape_type = struct.unpack("<i", content[:4])[0]
        if shape_type not in (5, 15, 25):
            shapes.append([])
            continue
        nparts, npoints = struct.unpack("<ii", content[36:44])
        parts = list(struct.unpack("<%di" % nparts, content[44:44 + 4 * nparts]))
        base = 44 + 4 * nparts
        points = [struct.unpack("<dd", content[base + 16 * i: base + 16 * i + 16]) for i in range(npoints)]
        rings = []
        for k, start in enumerate(parts):
            end = parts[k + 1] if k + 1 < nparts else npoints
            rings.append([[round(x, 3), round(y, 3)] for x, y in points[start:end]])
        shapes.append(rings)
    return shapes


def main():
    stem, out = sys.argv[1], sys.argv[2]
    names = read_dbf_names(stem + ".dbf")
    shapes = read_polygons(stem + ".shp")
    features = []
    for name, rings in zip(names, shapes):
        if not rings:
            continue
        # Each ring as its own polygon: holes are rare at this scale and drawn over harmlessly.
        geometry = {"type": "MultiPolygon", "coordinates": [[ring] for ring in rings]}
        features.append({"type": "Feature", "properties": {"name": name}, "geometry": geometry})
    text = json.dumps({"type": "FeatureCollection", "features": features}, separators=(",", ":"))
    with open(out, "w", encoding="utf-8") as f:
        f.write("var GEODEMO_BASEMAP = " + text + ";\n")


if __name__ == "__main__":
    main()
