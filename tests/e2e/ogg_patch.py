"""Damages Ogg Vorbis files the way a broken encoder or a bad copy could:
a header claiming another sample rate, a last page claiming another length.
Each changed page gets a correct checksum, so only the claim is wrong.

Usage: ogg_patch.py IN OUT rate HZ | ogg_patch.py IN OUT granule FRAMES
"""
import struct
import sys


def crc32_ogg(data):
    crc = 0
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else crc << 1
            crc &= 0xFFFFFFFF
    return crc


def pages(data):
    """(offset, length) of each page."""
    at = 0
    while at + 27 <= len(data) and data[at:at + 4] == b"OggS":
        segments = data[at + 26]
        body = sum(data[at + 27:at + 27 + segments])
        yield at, 27 + segments + body
        at += 27 + segments + body


def reseal(data, at, length):
    page = bytearray(data[at:at + length])
    page[22:26] = b"\0\0\0\0"
    page[22:26] = struct.pack("<I", crc32_ogg(page))
    data[at:at + length] = page


def with_rate(data, hz):
    data = bytearray(data)
    at, length = next(pages(data))
    body = at + 27 + data[at + 26]
    assert data[body:body + 7] == b"\x01vorbis"
    data[body + 12:body + 16] = struct.pack("<I", hz)
    reseal(data, at, length)
    return bytes(data)


def with_last_granule(data, frames):
    data = bytearray(data)
    at, length = list(pages(data))[-1]
    data[at + 6:at + 14] = struct.pack("<q", frames)
    reseal(data, at, length)
    return bytes(data)


if __name__ == "__main__":
    source, target, what, value = sys.argv[1:5]
    with open(source, "rb") as f:
        original = f.read()
    changed = with_rate(original, int(value)) if what == "rate" else with_last_granule(original, int(value))
    with open(target, "wb") as f:
        f.write(changed)
