#!/usr/bin/env python3
"""Cuts the maker notes out of camera files into seeds of the maker-note fuzz targets.

usage: make_seeds.py <folder of camera files> <seed folder>

Each seed is: one flag byte (bit 0: the file is big-endian), the note's offset from the TIFF
header (16 bits, little-endian), then the note's bytes; see makernote_harness.h. Seeds go to
<seed folder>/<maker>/ for the makers pentax, ricoh, casio, sony, panasonic and olympus.
"""
import os
import struct
import sys

MAKERS = ["pentax", "ricoh", "casio", "sony", "panasonic", "olympus"]


def tiff_data(raw):
    if raw[:2] == b"\xff\xd8":
        i = 2
        while i + 4 <= len(raw) and raw[i] == 0xFF:
            marker = raw[i + 1]
            length = struct.unpack(">H", raw[i + 2:i + 4])[0]
            if marker == 0xE1 and raw[i + 4:i + 10] == b"Exif\0\0":
                return raw[i + 10:i + 2 + length]
            if marker == 0xDA:
                return None
            i += 2 + length
        return None
    if raw[:4] in (b"II*\0", b"MM\0*"):
        return raw
    return None


def maker_note(data):
    """(big-endian, make, note offset, note bytes) or None."""
    be = data[:2] == b"MM"
    e = ">" if be else "<"

    def entries(off):
        n = struct.unpack(e + "H", data[off:off + 2])[0]
        for k in range(n):
            p = off + 2 + 12 * k
            if p + 12 > len(data):
                return
            yield struct.unpack(e + "HHII", data[p:p + 12])

    make, exif_ifd = b"", None
    for tag, typ, count, value in entries(struct.unpack(e + "I", data[4:8])[0]):
        if tag == 0x010F:
            make = data[value:value + count] if count > 4 else b""
        elif tag == 0x8769:
            exif_ifd = value
    if exif_ifd is None:
        return None
    for tag, typ, count, value in entries(exif_ifd):
        if tag == 0x927C:
            return be, make.upper(), value, data[value:value + count]
    return None


def main():
    src, dst = sys.argv[1], sys.argv[2]
    for m in MAKERS:
        os.makedirs(os.path.join(dst, m), exist_ok=True)
    for name in sorted(os.listdir(src)):
        with open(os.path.join(src, name), "rb") as f:
            data = tiff_data(f.read())
        if not data:
            continue
        found = maker_note(data)
        if not found:
            continue
        be, make, offset, note = found
        maker = next((m for m in MAKERS if m.upper().encode() in make), None)
        if maker is None or offset > 0xFFFF:
            continue
        with open(os.path.join(dst, maker, name + ".seed"), "wb") as f:
            f.write(bytes([1 if be else 0]) + struct.pack("<H", offset) + note)
        print(maker, name, len(note))


if __name__ == "__main__":
    main()
