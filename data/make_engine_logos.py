#!/usr/bin/env python3
"""Writes the name plates of the engines the keyword tab offers: logos/NAME.bmp, 237 x 82
pixels, 4 bits per pixel, the engine's name in a small built-in bitmap font on a framed white
plate. Standard library only.

Usage: make_engine_logos.py OUT_DIR       write the plates
       make_engine_logos.py --check DIR   exit 1 unless DIR holds exactly what would be written
"""
import pathlib
import struct
import sys

ENGINES = ["AltaVista", "AskEngine", "AskJeeves", "Euroseek", "Google", "Yahoo"]
WIDTH, HEIGHT = 237, 82
SCALE = 4
FRAME = 2
# Palette indexes.
PAPER, FRAME_INK, TEXT_INK = 0, 1, 2
PALETTE = [(255, 255, 255), (140, 140, 140), (30, 45, 90)] + [(0, 0, 0)] * 13

# 5 x 9 cells: rows 0-6 hold capitals and the body of small letters, rows 7-8 descenders.
GLYPHS = {
    "A": ".###. #...# #...# ##### #...# #...# #...#",
    "B": "####. #...# #...# ####. #...# #...# ####.",
    "C": ".###. #...# #.... #.... #.... #...# .###.",
    "D": "####. #...# #...# #...# #...# #...# ####.",
    "E": "##### #.... #.... ####. #.... #.... #####",
    "F": "##### #.... #.... ####. #.... #.... #....",
    "G": ".###. #...# #.... #.### #...# #...# .####",
    "H": "#...# #...# #...# ##### #...# #...# #...#",
    "I": ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",
    "J": "..### ...#. ...#. ...#. ...#. #..#. .##..",
    "K": "#...# #..#. #.#.. ##... #.#.. #..#. #...#",
    "L": "#.... #.... #.... #.... #.... #.... #####",
    "M": "#...# ##.## #.#.# #.#.# #...# #...# #...#",
    "N": "#...# #...# ##..# #.#.# #..## #...# #...#",
    "O": ".###. #...# #...# #...# #...# #...# .###.",
    "P": "####. #...# #...# ####. #.... #.... #....",
    "Q": ".###. #...# #...# #...# #.#.# #..#. .##.#",
    "R": "####. #...# #...# ####. #.#.. #..#. #...#",
    "S": ".###. #...# #.... .###. ....# #...# .###.",
    "T": "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",
    "U": "#...# #...# #...# #...# #...# #...# .###.",
    "V": "#...# #...# #...# #...# #...# .#.#. ..#..",
    "W": "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.",
    "X": "#...# #...# .#.#. ..#.. .#.#. #...# #...#",
    "Y": "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",
    "Z": "##### ....# ...#. ..#.. .#... #.... #####",
    "a": "..... ..... .###. ....# .#### #...# .####",
    "b": "#.... #.... #.##. ##..# #...# #...# ####.",
    "c": "..... ..... .###. #.... #.... #...# .###.",
    "d": "....# ....# .##.# #..## #...# #...# .####",
    "e": "..... ..... .###. #...# ##### #.... .###.",
    "f": "..##. .#..# .#... ###.. .#... .#... .#...",
    "g": "..... ..... .#### #...# #...# #...# .#### ....# .###.",
    "h": "#.... #.... #.##. ##..# #...# #...# #...#",
    "i": "..#.. ..... .##.. ..#.. ..#.. ..#.. .###.",
    "j": "...#. ..... ..##. ...#. ...#. ...#. ...#. #..#. .##..",
    "k": "#.... #.... #..#. #.#.. ##... #.#.. #..#.",
    "l": ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",
    "m": "..... ..... ##.#. #.#.# #.#.# #.#.# #.#.#",
    "n": "..... ..... #.##. ##..# #...# #...# #...#",
    "o": "..... ..... .###. #...# #...# #...# .###.",
    "p": "..... ..... ####. #...# #...# #...# ####. #.... #....",
    "q": "..... ..... .#### #...# #...# #...# .#### ....# ....#",
    "r": "..... ..... #.##. ##..# #.... #.... #....",
    "s": "..... ..... .###. #.... .###. ....# ####.",
    "t": ".#... .#... ###.. .#... .#... .#..# ..##.",
    "u": "..... ..... #...# #...# #...# #..## .##.#",
    "v": "..... ..... #...# #...# #...# .#.#. ..#..",
    "w": "..... ..... #...# #...# #.#.# #.#.# .#.#.",
    "x": "..... ..... #...# .#.#. ..#.. .#.#. #...#",
    "y": "..... ..... #...# #...# #...# #...# .#### ....# .###.",
    "z": "..... ..... ##### ...#. ..#.. .#... #####",
}
CELL_WIDTH, CELL_HEIGHT = 5, 9


def glyph_rows(letter):
    rows = GLYPHS[letter].split()
    if len(rows) > CELL_HEIGHT or any(len(row) != CELL_WIDTH for row in rows):
        raise ValueError(f"glyph {letter!r} is not {CELL_WIDTH} x {CELL_HEIGHT}")
    return rows + ["." * CELL_WIDTH] * (CELL_HEIGHT - len(rows))


def plate(name):
    """The plate's pixels as palette indexes, top row first."""
    pixels = [[PAPER] * WIDTH for _ in range(HEIGHT)]
    for y in range(HEIGHT):
        for x in range(WIDTH):
            if x < FRAME or y < FRAME or x >= WIDTH - FRAME or y >= HEIGHT - FRAME:
                pixels[y][x] = FRAME_INK
    advance = (CELL_WIDTH + 1) * SCALE
    text_width = len(name) * advance - SCALE
    if text_width > WIDTH - 4 * FRAME:
        raise ValueError(f"{name} does not fit on a plate")
    left = (WIDTH - text_width) // 2
    top = (HEIGHT - CELL_HEIGHT * SCALE) // 2
    for index, letter in enumerate(name):
        for row, bits in enumerate(glyph_rows(letter)):
            for column, bit in enumerate(bits):
                if bit != "#":
                    continue
                for dy in range(SCALE):
                    for dx in range(SCALE):
                        x = left + index * advance + column * SCALE + dx
                        pixels[top + row * SCALE + dy][x] = TEXT_INK
    return pixels


def bmp(pixels):
    """A 4-bit uncompressed BMP: rows bottom-up, two pixels a byte, each row padded to 4 bytes."""
    stride = (WIDTH * 4 + 31) // 32 * 4
    image = bytearray()
    for row in reversed(pixels):
        packed = bytearray()
        for x in range(0, WIDTH, 2):
            high = row[x]
            low = row[x + 1] if x + 1 < WIDTH else 0
            packed.append(high << 4 | low)
        image += packed + bytes(stride - len(packed))
    palette = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in PALETTE)
    offset = 14 + 40 + len(palette)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    info_header = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 4, 0, len(image), 2835, 2835,
                              len(PALETTE), 0)
    return file_header + info_header + palette + bytes(image)


def plates():
    return {f"{name}.bmp": bmp(plate(name)) for name in ENGINES}


def main(argv):
    if len(argv) == 2:
        out = pathlib.Path(argv[1])
        out.mkdir(parents=True, exist_ok=True)
        for file_name, data in plates().items():
            (out / file_name).write_bytes(data)
        return 0
    if len(argv) == 3 and argv[1] == "--check":
        folder = pathlib.Path(argv[2])
        expected = plates()
        found = sorted(path.name for path in folder.glob("*.bmp"))
        stale = [name for name, data in expected.items()
                 if not (folder / name).is_file() or (folder / name).read_bytes() != data]
        extra = sorted(set(found) - set(expected))
        for name in stale:
            print(f"{folder / name} differs from what {pathlib.Path(argv[0]).name} writes")
        for name in extra:
            print(f"{folder / name} is no engine's plate")
        return 1 if stale or extra else 0
    sys.exit(__doc__)


if __name__ == "__main__":
    sys.exit(main(sys.argv))
