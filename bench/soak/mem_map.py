#!/usr/bin/env python3
"""Where a process's resident memory sits, by mapping, from /proc/PID/smaps.

  mem_map.py snapshot PID FILE      writes the mappings' resident KB to FILE (JSON)
  mem_map.py diff BEFORE AFTER      what grew or shrank between two snapshots, by kind of mapping
  mem_map.py line PID               one line: resident MB by kind (for a sampler every few seconds)

Kinds: each mapped file by name; "[heap]" (glibc's main arena); "malloc arenas" (glibc's other
arenas: anonymous mappings that start on a 64 MiB boundary, the size glibc reserves for each);
"[stack]"; "other anonymous" (Wine's heaps and virtual memory, DIB sections, large mallocs
mapped on their own, thread stacks), listed by region too so a new region can be told apart.
"""
import json
import os
import sys

ARENA_ALIGN = 64 << 20


def read_smaps(pid):
    regions = []
    current = None
    with open("/proc/%s/smaps" % pid) as smaps:
        for line in smaps:
            head = line.split()
            if "-" in head[0] and not head[0].endswith(":"):
                start, end = (int(x, 16) for x in head[0].split("-"))
                path = " ".join(head[5:]) if len(head) > 5 else ""
                current = {"start": start, "size_kb": (end - start) >> 10, "perms": head[1],
                           "path": path, "rss_kb": 0}
                regions.append(current)
            elif head[0] == "Rss:" and current is not None:
                current["rss_kb"] = int(head[1])
    return regions


def kind_of(region):
    path = region["path"]
    if path.startswith("/"):
        return os.path.basename(path.replace(" (deleted)", ""))
    if path.startswith("["):
        return path
    if region["start"] % ARENA_ALIGN == 0 and region["size_kb"] <= ARENA_ALIGN >> 10:
        return "malloc arenas"
    return "other anonymous"


def totals(regions):
    out = {}
    for region in regions:
        kind = kind_of(region)
        out[kind] = out.get(kind, 0) + region["rss_kb"]
    return out


def main():
    if sys.argv[1] == "line":
        t = totals(read_smaps(sys.argv[2]))
        named = ("[heap]", "malloc arenas", "other anonymous")
        print("heap=%.1f arenas=%.1f other_anon=%.1f files=%.1f MB" % (
            t.get("[heap]", 0) / 1024, t.get("malloc arenas", 0) / 1024, t.get("other anonymous", 0) / 1024,
            sum(v for k, v in t.items() if not k.startswith("[") and k not in named) / 1024))
        return
    if sys.argv[1] == "snapshot":
        with open(sys.argv[3], "w") as f:
            json.dump(read_smaps(sys.argv[2]), f)
        return
    with open(sys.argv[2]) as f:
        before = json.load(f)
    with open(sys.argv[3]) as f:
        after = json.load(f)
    a, b = totals(before), totals(after)
    files = lambda t: sum(v for k, v in t.items() if not k.startswith("[") and k not in
                          ("malloc arenas", "other anonymous"))
    print("  by kind (MB, after - before; changes of 0.3 MB or more):")
    rows = [(k, b.get(k, 0) - a.get(k, 0)) for k in set(a) | set(b)]
    for kind, delta in sorted(rows, key=lambda r: -abs(r[1])):
        if abs(delta) >= 300:
            print("    %+7.1f  %s (%.1f -> %.1f)" % (delta / 1024, kind, a.get(kind, 0) / 1024, b.get(kind, 0) / 1024))
    print("    %+7.1f  all mapped files together" % ((files(b) - files(a)) / 1024))
    # Anonymous regions that were not there before, or grew: the largest ten.
    old = {r["start"]: r for r in before}
    grown = []
    for region in after:
        if region["path"].startswith("/"):
            continue
        prev = old.get(region["start"])
        delta = region["rss_kb"] - (prev["rss_kb"] if prev else 0)
        if delta >= 256:
            grown.append((delta, region, prev is None))
    if grown:
        print("  anonymous regions that grew most (KB):")
        for delta, region, new in sorted(grown, key=lambda g: -g[0])[:10]:
            print("    %+7d  %012x size=%dKB %s %s%s" % (delta, region["start"], region["size_kb"], region["perms"],
                                                       kind_of(region), " (new)" if new else ""))


if __name__ == "__main__":
    main()
