#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets (corpus/<target>/) and the PNG fixtures of the
texture tests (tests/fixtures/png_*.png): tiny pictures and sheets, each showing one layout.
Run it again after changing it; the outputs are committed."""

import base64
import gzip
import os
import plistlib
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "fixtures")


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def pvr3(letters, widths, width, height, pixels, flags=0, metadata=b""):
    fmt = 0
    for i in range(4):
        fmt |= (letters[i] if i < len(letters) else 0) << (8 * i)
        fmt |= (widths[i] if i < len(widths) else 0) << (32 + 8 * i)
    header = struct.pack("<IIQIIIIIIIII", 0x03525650, flags, fmt, 0, 0, height, width, 1, 1, 1,
                         1, len(metadata))
    return header + metadata + pixels


def pvr2(pixel_type, bpp, width, height, pixels):
    header = struct.pack("<IIIIIIIIIIIII", 52, height, width, 0, pixel_type, len(pixels), bpp,
                         0, 0, 0, 0, 0x21525650, 1)
    return header + pixels


def ccz(payload):
    return b"CCZ!" + struct.pack(">HHII", 0, 2, 0, len(payload)) + zlib.compress(payload)


def chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body +
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))


def png(width, height, bit_depth, color_type, rows, extra=b"", interlace=0):
    """`rows`: the raw bytes of each row (filter bytes are added here, filter 0)."""
    raw = b"".join(b"\x00" + row for row in rows)
    ihdr = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, interlace)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra +
            chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def sheet(fmt, frames):
    body = "".join("<key>%s</key><dict>%s</dict>" % (name, keys) for name, keys in frames)
    return ('<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0"><dict>'
            "<key>frames</key><dict>%s</dict><key>metadata</key><dict><key>format</key>"
            "<integer>%d</integer><key>textureFileName</key><string>sheet.png</string>"
            "</dict></dict></plist>\n" % (body, fmt)).encode()


def s(key, value):
    return "<key>%s</key><string>%s</string>" % (key, value)


def r(key, value):
    return "<key>%s</key><real>%s</real>" % (key, value)


def main():
    # Pictures, 2 x 2 unless said otherwise.
    rgba = bytes([255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 64, 9, 9, 9, 0])
    pictures = {
        "v3_rgba8888.pvr": pvr3(b"rgba", [8, 8, 8, 8], 2, 2, rgba, flags=2),
        "v3_rgba4444_metadata.pvr": pvr3(b"rgba", [4, 4, 4, 4], 2, 2, bytes(range(8)),
                                         metadata=b"PVR\x03\x01\x00\x00\x00\x04\x00\x00\x00abcd"),
        "v3_rgb565.pvr": pvr3(b"rgb", [5, 6, 5], 2, 2, bytes(range(8))),
        "v3_la88.pvr": pvr3(b"la", [8, 8], 2, 2, bytes(range(8))),
        "v2_bgra8888.pvr": pvr2(0x1A, 32, 2, 2, rgba),
        "v2_a8.pvr": pvr2(0x1B, 8, 2, 2, bytes([0, 85, 170, 255])),
        "v3_rgba8888.pvr.ccz": ccz(pvr3(b"rgba", [8, 8, 8, 8], 2, 2, rgba)),
        "v2_rgb888.pvr.ccz": ccz(pvr2(0x15, 24, 2, 2, bytes(range(12)))),
        "rgba.png": png(2, 2, 8, 6, [rgba[0:8], rgba[8:16]]),
    }
    for name, data in pictures.items():
        write(os.path.join(HERE, "corpus", "fuzz_pvr_ccz", name), data)

    # PNG layouts that the decoder expands: 1-bit grey, palette with transparency, 16-bit grey
    # and alpha, interlaced RGB.
    fixtures = {
        # 4 x 2, black and white: rows 1010 and 0101.
        "png_gray_1bit.png": png(4, 2, 1, 0, [bytes([0b10100000]), bytes([0b01010000])]),
        # Palette red, green (half transparent), blue (transparent): indices 0 1 / 2 0.
        "png_palette_trns.png": png(2, 2, 8, 3, [bytes([0, 1]), bytes([2, 0])],
                                    extra=chunk(b"PLTE", bytes([255, 0, 0, 0, 255, 0, 0, 0, 255]))
                                    + chunk(b"tRNS", bytes([255, 128, 0]))),
        # 16-bit grey and alpha, 2 x 1: (0x80FF, alpha 0xFFFF) and (0x4000, alpha 0x8000).
        "png_gray_alpha_16bit.png": png(2, 1, 16, 4,
                                        [bytes([0x80, 0xFF, 0xFF, 0xFF, 0x40, 0x00, 0x80, 0x00])]),
    }
    for name, data in fixtures.items():
        write(os.path.join(FIXTURES, name), data)
        write(os.path.join(HERE, "corpus", "fuzz_pvr_ccz", name), data)

    sheets = {
        "format0.plist": sheet(0, [("a.png", r("x", 0) + r("y", 0) + r("width", 8) +
                                   r("height", 8) + r("offsetX", 1) + r("offsetY", -1) +
                                   r("originalWidth", 10) + r("originalHeight", 10))]),
        "format1.plist": sheet(1, [("a.png", s("frame", "{{0,0},{8,8}}") +
                                   s("offset", "{0,0}") + s("sourceSize", "{8,8}"))]),
        "format2_rotated.plist": sheet(2, [("a.png", s("frame", "{{4,2},{20,10}}") +
                                           "<key>rotated</key><true/>" + s("offset", "{1,2}") +
                                           s("sourceColorRect", "{{0,0},{20,10}}") +
                                           s("sourceSize", "{22,14}"))]),
        "format3_aliases.plist": sheet(3, [("a.png", s("textureRect", "{{0,0},{8,16}}") +
                                           s("spriteOffset", "{0,0}") +
                                           "<key>textureRotated</key><false/>" +
                                           s("spriteSourceSize", "{8,16}") +
                                           s("spriteSize", "{8,16}") +
                                           "<key>aliases</key><array><string>b.png</string>"
                                           "</array>")]),
        "outside.plist": sheet(2, [("in.png", s("frame", "{{0,0},{8,8}}")),
                                   ("out.png", s("frame", "{{60,60},{8,8}}"))]),
    }
    for name, data in sheets.items():
        write(os.path.join(HERE, "corpus", "fuzz_sprite_sheet", name), data)

    for name, data in emitters().items():
        write(os.path.join(HERE, "corpus", "fuzz_particle_plist", name),
              plistlib.dumps(data, fmt=plistlib.FMT_XML))


def emitters():
    """Particle emitter descriptions: gravity and radius modes, an embedded picture, a texture
    name leaving the resource root, and counts and sizes at their limits."""
    base = {
        "emitterType": 0, "duration": -1.0, "maxParticles": 40, "particleLifespan": 0.8,
        "particleLifespanVariance": 0.2, "angle": 90.0, "angleVariance": 20.0, "speed": 60.0,
        "speedVariance": 10.0, "gravityx": 0.0, "gravityy": -120.0, "radialAcceleration": 5.0,
        "radialAccelVariance": 1.0, "tangentialAcceleration": 3.0, "tangentialAccelVariance": 1.0,
        "sourcePositionx": 0.0, "sourcePositiony": 0.0, "sourcePositionVariancex": 4.0,
        "sourcePositionVariancey": 2.0, "startParticleSize": 8.0,
        "startParticleSizeVariance": 2.0, "finishParticleSize": -1.0,
        "finishParticleSizeVariance": 0.0, "rotationStart": 0.0, "rotationStartVariance": 30.0,
        "rotationEnd": 180.0, "rotationEndVariance": 0.0, "blendFuncSource": 770,
        "blendFuncDestination": 771, "textureFileName": "spark.png",
    }
    for prefix in ("startColor", "finishColor"):
        for channel in ("Red", "Green", "Blue", "Alpha"):
            base[prefix + channel] = 0.8
            base[prefix + "Variance" + channel] = 0.1
    radius = dict(base, emitterType=1, maxRadius=40.0, maxRadiusVariance=5.0, minRadius=2.0,
                  rotatePerSecond=90.0, rotatePerSecondVariance=10.0)
    picture = png(1, 1, 8, 6, [b"\xff\x80\x00\xff"])
    embedded = dict(base, textureImageData=base64.b64encode(gzip.compress(picture)).decode())
    return {
        "gravity.plist": base,
        "radius.plist": radius,
        "embedded_picture.plist": embedded,
        "texture_outside_root.plist": dict(base, textureFileName="../../outside/secret.png"),
        "limits.plist": dict(base, maxParticles=16384, particleLifespan=0.0001,
                             duration=0.5, startParticleSize=1e30, speed=-1e30),
    }


if __name__ == "__main__":
    main()
