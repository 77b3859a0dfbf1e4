#!/usr/bin/env python3
"""Writes a Windows icon file from PNG pictures of one drawing (each entry stored as PNG,
which Windows Vista and later read). Usage: make_ico.py OUT.ico IN-16.png IN-32.png ..."""
import struct
import sys


def png_size(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit("make_ico: not a PNG")
    return struct.unpack(">II", data[16:24])


def main():
    out, pictures = sys.argv[1], [open(p, "rb").read() for p in sys.argv[2:]]
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = 6 + 16 * len(pictures)
    directory, body = b"", b""
    for data in pictures:
        w, h = png_size(data)
        if w > 256 or h > 256:
            raise SystemExit("make_ico: a picture above 256 pixels")
        directory += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset + len(body))
        body += data
    with open(out, "wb") as f:
        f.write(header + directory + body)


if __name__ == "__main__":
    main()
