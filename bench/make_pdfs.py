#!/usr/bin/env python3
"""Deterministic PDFs for the document reading benchmark.

  make_pdfs.py OUT_DIR [--files 40] [--pages 8]

Each file is a price list or a brochure of text in Helvetica with a few addresses on each page,
its page contents compressed (FlateDecode), a title in its Info dictionary and a link
annotation on its first page. The same arguments always give the same bytes (fixed seed).
"""
import argparse
import os
import random
import zlib

WORDS = ("the of and to in is for on with as by at from this that be are was it or an "
         "contact sales office team support help page about news home service product "
         "price order account delivery invoice catalogue quantity discount terms").split()
TLDS = ["com", "org", "net", "de", "co.uk", "info", "fr", "nl"]
LINES_PER_PAGE = 50


def address(rng):
    user = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(3, 10)))
    host = "".join(rng.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(4, 12)))
    return f"{user}@{host}.{rng.choice(TLDS)}"


def pdf_string(text):
    return "(" + text.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)") + ")"


def page_text(rng):
    lines = []
    for _ in range(LINES_PER_PAGE):
        words = [rng.choice(WORDS) for _ in range(rng.randint(8, 14))]
        if rng.random() < 0.1:
            words.insert(rng.randrange(len(words)), address(rng))
        lines.append(" ".join(words).capitalize())
    return lines


def content_stream(lines):
    parts = ["BT /F1 10 Tf 12 TL 50 760 Td"]
    for line in lines:
        parts.append(pdf_string(line) + " '")
    parts.append("ET")
    return zlib.compress("\n".join(parts).encode("latin-1"), 6)


def make_pdf(rng, index, pages):
    objects = [None] * 5
    kids = []
    for page in range(pages):
        number = len(objects) + 1
        kids.append(f"{number} 0 R")
        stream = content_stream(page_text(rng))
        annots = " /Annots [5 0 R]" if page == 0 else ""
        objects.append(f"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] "
                       f"/Resources << /Font << /F1 3 0 R >> >> /Contents {number + 1} 0 R{annots} >>"
                       .encode("latin-1"))
        objects.append(f"<< /Length {len(stream)} /Filter /FlateDecode >>\nstream\n".encode("latin-1")
                       + stream + b"\nendstream")
    objects[0] = b"<< /Type /Catalog /Pages 2 0 R >>"
    objects[1] = f"<< /Type /Pages /Kids [{' '.join(kids)}] /Count {pages} >>".encode("latin-1")
    objects[2] = b"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
    objects[3] = f"<< /Title {pdf_string(f'Price list {index}')} /Producer (make_pdfs.py) >>".encode("latin-1")
    objects[4] = (f"<< /Type /Annot /Subtype /Link /Rect [50 740 300 770] /Border [0 0 0] "
                  f"/A << /S /URI /URI (mailto:{address(rng)}) >> >>").encode("latin-1")

    out = bytearray(b"%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
    offsets = []
    for number, body in enumerate(objects, start=1):
        offsets.append(len(out))
        out += f"{number} 0 obj\n".encode("latin-1") + body + b"\nendobj\n"
    xref = len(out)
    out += f"xref\n0 {len(objects) + 1}\n0000000000 65535 f \n".encode("latin-1")
    for offset in offsets:
        out += f"{offset:010d} 00000 n \n".encode("latin-1")
    out += (f"trailer\n<< /Size {len(objects) + 1} /Root 1 0 R /Info 4 0 R >>\n"
            f"startxref\n{xref}\n%%EOF\n").encode("latin-1")
    return bytes(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out_dir")
    parser.add_argument("--files", type=int, default=40)
    parser.add_argument("--pages", type=int, default=8)
    args = parser.parse_args()
    rng = random.Random(28)
    os.makedirs(args.out_dir, exist_ok=True)
    for index in range(args.files):
        with open(os.path.join(args.out_dir, f"list-{index:03d}.pdf"), "wb") as out:
            out.write(make_pdf(rng, index, args.pages))


if __name__ == "__main__":
    main()
