#!/usr/bin/env python3
# Draws the banner's button glyphs and animations and the default package icon into data/Animations.
# Only the standard library: the files are written byte by byte, so anyone can redraw them.
import math
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "Animations")


def canvas(w, h, colour):
    return [[colour] * w for _ in range(h)]


def disc(img, cx, cy, r, colour):
    for y, row in enumerate(img):
        for x in range(len(row)):
            if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                row[x] = colour


def ring(img, cx, cy, r_out, r_in, colour):
    for y, row in enumerate(img):
        for x in range(len(row)):
            d = (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2
            if r_in * r_in <= d <= r_out * r_out:
                row[x] = colour


def polygon(img, points, colour):
    for y, row in enumerate(img):
        for x in range(len(row)):
            px, py, inside = x + 0.5, y + 0.5, False
            for i in range(len(points)):
                (x1, y1), (x2, y2) = points[i], points[i - 1]
                if (y1 > py) != (y2 > py) and px < (x2 - x1) * (py - y1) / (y2 - y1) + x1:
                    inside = not inside
            if inside:
                row[x] = colour


def rect(img, x0, y0, x1, y1, colour):
    for y in range(y0, y1):
        for x in range(x0, x1):
            img[y][x] = colour


# --- BMP: 24 bits, bottom-up rows padded to four bytes.
def write_bmp(name, img):
    h, w = len(img), len(img[0])
    stride = (w * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(img):
        for r, g, b in row:
            pixels += bytes((b, g, r))
        pixels += b"\0" * (stride - w * 3)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(header + info + pixels)


# --- GIF: a palette of up to four colours; the LZW stream restarts its table every two pixels, so every code
# stays three bits wide and no compressor is needed.
def lzw_pixels(indices):
    clear, end, bits, acc, out = 4, 5, 0, 0, bytearray()

    def put(code):
        nonlocal bits, acc
        acc |= code << bits
        bits += 3
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8

    for i, p in enumerate(indices):
        if i % 2 == 0:
            put(clear)
        put(p)
    put(end)
    if bits:
        out.append(acc & 0xFF)
    blocks = bytearray([2])
    for i in range(0, len(out), 255):
        chunk = out[i:i + 255]
        blocks += bytes([len(chunk)]) + chunk
    return blocks + b"\0"


def write_gif(name, frames, palette, delay=12, transparent=None):
    h, w = len(frames[0]), len(frames[0][0])
    palette = (palette + [(0, 0, 0)] * 4)[:4]
    data = bytearray(b"GIF89a" + struct.pack("<HHBBB", w, h, 0x81, 0, 0))
    for colour in palette:
        data += bytes(colour)
    if len(frames) > 1:
        data += b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for frame in frames:
        flags = 0x08 | (1 if transparent is not None else 0)  # dispose to background between frames
        data += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, flags, delay, transparent or 0, 0)
        data += b"\x2c" + struct.pack("<HHHHB", 0, 0, w, h, 0)
        data += lzw_pixels([p for row in frame for p in row])
    data += b"\x3b"
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


# --- ICO: one 32x32 image of 32 bits with its (empty) AND mask.
def write_ico(name, img):
    h, w = len(img), len(img[0])
    pixels = bytearray()
    for row in reversed(img):
        for r, g, b, a in row:
            pixels += bytes((b, g, r, a))
    mask = b"\0" * (((w + 31) // 32) * 4 * h)
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = info + pixels + mask
    head = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, len(image), 22)
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(head + image)


WHITE, GREEN, BLUE, RED, GREY = (255, 255, 255), (46, 160, 67), (38, 110, 200), (200, 50, 45), (110, 110, 110)


def glyphs():
    go = canvas(48, 48, WHITE)
    disc(go, 24, 24, 21, GREEN)
    polygon(go, [(18, 12), (36, 24), (18, 36)], WHITE)
    write_bmp("ButtonGo1.bmp", go)

    install = canvas(48, 48, WHITE)
    disc(install, 24, 24, 21, BLUE)
    rect(install, 19, 10, 29, 25, WHITE)
    polygon(install, [(11, 24), (37, 24), (24, 38)], WHITE)
    write_bmp("ButtonInstall1.bmp", install)

    new = canvas(48, 48, WHITE)
    disc(new, 24, 24, 21, GREEN)
    rect(new, 13, 21, 35, 27, WHITE)
    rect(new, 21, 13, 27, 35, WHITE)
    write_bmp("ButtonInstallNew1.bmp", new)

    cancel = canvas(48, 48, WHITE)
    disc(cancel, 24, 24, 21, RED)
    polygon(cancel, [(14, 18), (18, 14), (34, 30), (30, 34)], WHITE)
    polygon(cancel, [(30, 14), (34, 18), (18, 34), (14, 30)], WHITE)
    write_bmp("ButtonCancel1.bmp", cancel)

    leave = canvas(48, 48, WHITE)
    rect(leave, 10, 6, 30, 42, GREY)
    rect(leave, 14, 10, 26, 38, WHITE)
    rect(leave, 22, 21, 36, 27, GREEN)
    polygon(leave, [(34, 15), (44, 24), (34, 33)], GREEN)
    write_bmp("ButtonExit1.bmp", leave)


def animations():
    # Index 0 is the see-through background.
    size, frames = 64, []
    for step in range(8):
        img = canvas(size, size, 0)
        ring(img, 32, 32, 26, 20, 1)
        angle = step * math.pi / 4
        disc(img, 32 + 23 * math.cos(angle), 32 + 23 * math.sin(angle), 7, 2)
        frames.append(img)
    write_gif("AniChecking1.gif", frames, [(255, 255, 255), (200, 215, 235), BLUE], transparent=0)

    frames = []
    for step in range(8):
        img = canvas(size, size, 0)
        rect(img, 6, 26, 58, 38, 1)
        rect(img, 8, 28, 8 + (step + 1) * 6 + 2, 36, 2)
        frames.append(img)
    write_gif("AniInstalling1.gif", frames, [(255, 255, 255), GREY, GREEN], transparent=0)

    write_gif("Blank.gif", [canvas(size, size, 0)], [(255, 255, 255)], transparent=0)


def icon():
    img = canvas(32, 32, (0, 0, 0, 0))
    rect(img, 4, 10, 28, 28, (150, 105, 60, 255))
    rect(img, 4, 6, 28, 12, (180, 130, 80, 255))
    rect(img, 14, 6, 18, 28, (230, 200, 90, 255))
    write_ico("InstallIcon.ico", img)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    glyphs()
    animations()
    icon()
