#!/usr/bin/python3
"""Draws the client's skin artwork: the files under "skin\\" that the widgets load at run
time, and the bitmaps and icons that the resource scripts embed.

Every other .py file in this folder is one widget area's module with a function
build(ctx); this script runs them all. Usage:
    make_skin.py --skin OUT_SKIN_DIR --res OUT_RESOURCE_ART_DIR
Deterministic: the same script always draws the same pixels."""
import argparse
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import skinlib  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--skin", required=True, help="folder for the run-time skin files")
    parser.add_argument("--res", required=True, help="folder for the resource-script art")
    args = parser.parse_args()
    ctx = skinlib.Context(args.skin, args.res)
    for name in sorted(os.listdir(HERE)):
        if not name.endswith(".py") or name in ("make_skin.py", "skinlib.py"):
            continue
        module_source = importlib.util.spec_from_file_location(name[:-3], os.path.join(HERE, name))
        module = importlib.util.module_from_spec(module_source)
        module_source.loader.exec_module(module)
        module.build(ctx)
    return 0


if __name__ == "__main__":
    sys.exit(main())
