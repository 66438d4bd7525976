#!/usr/bin/env python3
"""Renders the program's pictures from their SVG sources in pictures/ with rsvg-convert (Debian
librsvg2-bin): the application icon at 32, 64 and 128 pixels and the About box picture.

Usage: make_pictures.py            write the PNGs next to their sources
       make_pictures.py --check    exit 1 unless every committed PNG shows what its source renders

The check decodes both images and compares their pixels, allowing for the small differences of
anti-aliasing between renderer versions: a picture is stale when it has another size or when
more than 1% of its pixels differ by more than 16 in a channel.
"""
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

FOLDER = pathlib.Path(__file__).resolve().parent / "pictures"
# PNG name: (SVG source, side in pixels).
PICTURES = {
    "tolvane-32.png": ("tolvane.svg", 32),
    "tolvane-64.png": ("tolvane.svg", 64),
    "tolvane-128.png": ("tolvane.svg", 128),
    "about.png": ("about.svg", 333),
}
CHANNEL_TOLERANCE = 16
DIFFERING_SHARE = 0.01


def render(source, side, target):
    converter = shutil.which("rsvg-convert")
    if converter is None:
        sys.exit("rsvg-convert not found (Debian package librsvg2-bin)")
    subprocess.run([converter, "-w", str(side), "-h", str(side), "-o", str(target),
                    str(FOLDER / source)], check=True)


def decode_png(data):
    """(width, height, rows of RGBA bytes) of an 8-bit, non-interlaced RGB or RGBA PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    offset, idat, header = 8, b"", None
    while offset < len(data):
        length, kind = struct.unpack(">I4s", data[offset:offset + 8])
        body = data[offset + 8:offset + 8 + length]
        offset += 12 + length
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"unsupported PNG form: depth {depth}, colour type {colour}")
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            up_left = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                guess = left + up - up_left
                nearest = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                              (abs(guess - up_left), 2, up_left))[2]
                line[x] = (line[x] + nearest) & 0xFF
        rows.append(bytes(line) if channels == 4 else
                    b"".join(bytes(line[x:x + 3]) + b"\xff" for x in range(0, stride, 3)))
        previous = line
    return width, height, rows


def differs(committed, rendered):
    """Why the committed picture is not what its source renders, or None."""
    try:
        width, height, rows = decode_png(committed)
    except (ValueError, TypeError, zlib.error) as error:
        return f"cannot be read: {error}"
    want_width, want_height, want_rows = decode_png(rendered)
    if (width, height) != (want_width, want_height):
        return f"is {width} x {height}, its source renders {want_width} x {want_height}"
    differing = 0
    for row, want_row in zip(rows, want_rows):
        for x in range(0, len(row), 4):
            if any(abs(row[x + c] - want_row[x + c]) > CHANNEL_TOLERANCE for c in range(4)):
                differing += 1
    if differing > DIFFERING_SHARE * width * height:
        return f"differs from its source in {differing} of {width * height} pixels"
    return None


def main(argv):
    if len(argv) == 1:
        for name, (source, side) in PICTURES.items():
            render(source, side, FOLDER / name)
        return 0
    if len(argv) == 2 and argv[1] == "--check":
        failed = False
        with tempfile.TemporaryDirectory() as scratch:
            for name, (source, side) in PICTURES.items():
                target = FOLDER / name
                if not target.is_file():
                    print(f"{target} is missing")
                    failed = True
                    continue
                fresh = pathlib.Path(scratch) / name
                render(source, side, fresh)
                reason = differs(target.read_bytes(), fresh.read_bytes())
                if reason:
                    print(f"{target} {reason}; run {pathlib.Path(argv[0]).name}")
                    failed = True
        return 1 if failed else 0
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
