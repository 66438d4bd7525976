#!/usr/bin/env python3
"""Fails when a source file includes from a layer above its own, or uses Qt outside the layers
that may. Usage: check_layers.py SRC_DIR"""
import pathlib
import re
import sys

# Lowest first: a layer may include from itself and from the layers before it.
LAYERS = ["analysis", "storage", "results", "sources", "engine", "session", "net", "ui", "app"]
QT_LAYERS = {"net", "ui", "app"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
QT_HEADER = re.compile(r"^Q[A-Za-z]|^Qt[A-Z]")


def problems(src: pathlib.Path):
    for path in sorted(src.rglob("*")):
        if path.suffix not in (".h", ".cpp", ".inc"):
            continue
        layer = path.relative_to(src).parts[0]
        if layer not in LAYERS:
            continue
        rank = LAYERS.index(layer)
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quote, header = match.groups()
            where = f"{path.relative_to(src.parent)}:{number}"
            top = header.split("/")[0]
            if quote == '"' and top in LAYERS and LAYERS.index(top) > rank:
                yield f"{where}: {layer}/ includes from {top}/, a layer above it"
            if quote == "<" and QT_HEADER.match(top) and layer not in QT_LAYERS:
                yield f"{where}: {layer}/ includes the Qt header <{header}>"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    found = list(problems(pathlib.Path(sys.argv[1])))
    for problem in found:
        print(problem)
    if found:
        print(f"{len(found)} include(s) break the layer order {' < '.join(LAYERS)}")
        sys.exit(1)


if __name__ == "__main__":
    main()
