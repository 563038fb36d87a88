"""Packs PNG pictures into one Windows icon (.ico), each kept as a PNG.

    make-icon.py OUT.ico IN.png...
"""
import struct
import sys


def png_size(data, name):
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        raise SystemExit(f"make-icon.py: {name}: not a PNG")
    return struct.unpack(">II", data[16:24])


def main():
    out, names = sys.argv[1], sys.argv[2:]
    pictures = []
    for name in names:
        with open(name, "rb") as f:
            pictures.append(f.read())
    header = struct.pack("<HHH", 0, 1, len(pictures))
    offset = len(header) + 16 * len(pictures)
    entries = b""
    for name, data in zip(names, pictures):
        width, height = png_size(data, name)
        if width > 256 or height > 256:
            raise SystemExit(f"make-icon.py: {name}: larger than 256x256")
        entries += struct.pack("<BBBBHHII", width % 256, height % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(out, "wb") as f:
        f.write(header + entries + b"".join(pictures))


main()
