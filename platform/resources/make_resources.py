#!/usr/bin/env python3
"""Draws the program's named bitmaps and cursors and writes them as BMP and CUR files beside this script.

The images are drawn here for this project from simple shapes, at the sizes, depths and key colours the
controls expect. Run it again after changing a drawing; the files it writes are compiled into the program
through trovix_resources.qrc.
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
LIME = (0, 255, 0, 255)
OLIVE = (128, 128, 0, 255)
WHITE = (255, 255, 255, 255)
BLACK = (0, 0, 0, 255)
CLEAR = (0, 0, 0, 0)


class Canvas:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [[fill] * w for _ in range(h)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, l, t, r, b, c):
        for y in range(t, b):
            for x in range(l, r):
                self.set(x, y, c)

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def disc(self, cx, cy, r, colour_at):
        for y in range(self.h):
            for x in range(self.w):
                if (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= r * r:
                    c = colour_at(x, y)
                    if c:
                        self.set(x, y, c)

    def polygon(self, pts, c):
        for y in range(self.h):
            for x in range(self.w):
                px, py = x + 0.5, y + 0.5
                inside = False
                j = len(pts) - 1
                for i in range(len(pts)):
                    xi, yi = pts[i]
                    xj, yj = pts[j]
                    if (yi > py) != (yj > py) and px < (xj - xi) * (py - yi) / (yj - yi) + xi:
                        inside = not inside
                    j = i
                if inside:
                    self.set(x, y, c)

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                self.set(ox + x, oy + y, other.px[y][x])


def bmp(canvas, bpp, palette=None):
    """BMP file bytes: 4, 24 or 32 bits per pixel, bottom-up."""
    w, h = canvas.w, canvas.h
    stride = ((w * bpp + 31) // 32) * 4
    rows = []
    for y in range(h - 1, -1, -1):
        row = bytearray()
        if bpp == 4:
            idx = [palette.index(canvas.px[y][x][:3]) for x in range(w)]
            for x in range(0, w, 2):
                hi = idx[x]
                lo = idx[x + 1] if x + 1 < w else 0
                row.append((hi << 4) | lo)
        else:
            for x in range(w):
                r, g, b, a = canvas.px[y][x]
                row += bytes((b, g, r)) if bpp == 24 else bytes((b, g, r, a))
        row += bytes(stride - len(row))
        rows.append(bytes(row))
    table = b"".join(bytes((b, g, r, 0)) for (r, g, b) in palette) if bpp == 4 else b""
    pixels = b"".join(rows)
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, bpp, 0, len(pixels), 0, 0, len(palette or []), 0)
    return header + info + table + pixels


def cur(canvas, hotspot):
    """CUR file bytes: one 32-bit image with its AND mask."""
    w, h = canvas.w, canvas.h
    xor = bytearray()
    mask = bytearray()
    mstride = ((w + 31) // 32) * 4
    for y in range(h - 1, -1, -1):
        bits = bytearray(mstride)
        for x in range(w):
            r, g, b, a = canvas.px[y][x]
            xor += bytes((b, g, r, a))
            if a < 128:
                bits[x >> 3] |= 0x80 >> (x & 7)
        mask += bits
    info = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    image = info + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 2, 1) + struct.pack("<BBBBHHII", w, h, 0, 0, hotspot[0], hotspot[1], len(image), 22)
    return directory + image


def write(folder, name, data):
    os.makedirs(os.path.join(HERE, folder), exist_ok=True)
    with open(os.path.join(HERE, folder, name), "wb") as f:
        f.write(data)


# ---- small glyphs -----------------------------------------------------------------------------------------

def more_colors():
    c = Canvas(12, 12, WHITE)
    quarters = [(255, 0, 0, 255), (255, 200, 0, 255), (0, 170, 0, 255), (0, 90, 255, 255)]
    c.disc(6, 6, 5.2, lambda x, y: quarters[(x >= 6) + 2 * (y >= 6)])
    return c


def none_color():
    c = Canvas(11, 11, WHITE)
    c.rect(0, 0, 11, 1, BLACK)
    c.rect(0, 10, 11, 11, BLACK)
    c.rect(0, 0, 1, 11, BLACK)
    c.rect(10, 0, 11, 11, BLACK)
    c.line(1, 9, 9, 1, (255, 0, 0, 255))
    return c


def alert_close(colour):
    # The corners stay lime: the bottom-left pixel is the key colour.
    c = Canvas(8, 8, LIME)
    for i in range(1, 7):
        c.set(i, i, colour)
        c.set(7 - i, i, colour)
        if i < 6:
            c.set(i + 1, i, colour)
            c.set(6 - i, i, colour)
    return c


def flip_box(plus):
    c = Canvas(9, 9, CLEAR)
    frame = (122, 152, 175, 255)
    for y in range(9):
        for x in range(9):
            corner = (x in (0, 8)) and (y in (0, 8))
            if corner:
                continue
            if x in (0, 8) or y in (0, 8):
                c.set(x, y, frame)
            else:
                shade = 250 - y * 6
                c.set(x, y, (shade - 30, shade - 10, 255, 255))
    sign = (40, 60, 90, 255)
    c.rect(2, 4, 7, 5, sign)
    if plus:
        c.rect(4, 2, 5, 7, sign)
    return c


def chevrons(left):
    c = Canvas(8, 7, LIME)
    grey = (64, 64, 64, 255)
    for start in (1, 4):
        for i in range(3):
            for y in (3 - i, 3 + i):
                x = start + i if left else start + 2 - i
                c.set(x, y, grey)
    return c


def round_button(opened, state):
    c = Canvas(19, 19, CLEAR)
    base = {"": (228, 236, 247), "HOVER": (255, 231, 162), "DOWN": (251, 190, 120)}[state]
    edge = (120, 140, 170, 255)

    def fill(x, y):
        shade = 1.0 - 0.15 * y / 19
        return (int(base[0] * shade), int(base[1] * shade), int(base[2] * shade), 255)

    c.disc(9.5, 9.5, 9.2, lambda x, y: edge)
    c.disc(9.5, 9.5, 8.2, fill)
    arrow = (50, 70, 110, 255)
    for top in (5, 9):
        for i in range(4):
            y = top + (i if opened else 3 - i)
            for dy in (0, 1):
                c.set(9 - (3 - i), y + dy, arrow)
                c.set(9 + (3 - i), y + dy, arrow)
    return c


# ---- the button kind glyphs: two 18-pixel images side by side, 16 colours, olive key -----------------------

VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
       (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255),
       (0, 255, 255), (255, 255, 255)]


def kind_glyph(draw, height=18):
    normal = Canvas(18, height, OLIVE)
    draw(normal)
    disabled = Canvas(18, height, OLIVE)
    for y in range(height):
        for x in range(18):
            if normal.px[y][x] != OLIVE:
                disabled.set(x + 1, y + 1, WHITE)
    for y in range(height):
        for x in range(18):
            if normal.px[y][x] != OLIVE:
                disabled.set(x, y, (128, 128, 128, 255))
    strip = Canvas(36, height, OLIVE)
    strip.blit(normal, 0, 0)
    strip.blit(disabled, 18, 0)
    return strip


def check(c, colour=(0, 128, 0, 255), dx=0):
    for t in range(3):
        c.line(3 + dx, 9 + t, 6 + dx, 12 + t, colour)
        c.line(6 + dx, 12 + t, 14 + dx, 4 + t, colour)


def cross(c, colour=(255, 0, 0, 255)):
    for t in range(3):
        c.line(4 + t, 4, 13 + t, 13, colour)
        c.line(13 + t, 4, 4 + t, 13, colour)


def question(c):
    blue = (0, 0, 255, 255)
    c.rect(6, 3, 12, 5, blue)
    c.rect(11, 4, 13, 8, blue)
    c.rect(8, 8, 12, 10, blue)
    c.rect(8, 10, 10, 12, blue)
    c.rect(8, 13, 10, 15, blue)


def no_sign(c):
    red = (255, 0, 0, 255)
    c.disc(9, 9, 7, lambda x, y: red)
    c.disc(9, 9, 5, lambda x, y: OLIVE)
    for t in range(2):
        c.line(4 + t, 4, 13 + t, 13, red)


def door(c):
    c.rect(4, 2, 14, 16, (128, 0, 0, 255))
    c.rect(6, 4, 12, 16, (255, 255, 0, 255))
    c.rect(10, 9, 11, 10, BLACK)


def abort(c):
    c.disc(9, 9, 7, lambda x, y: (255, 0, 0, 255))
    for t in range(2):
        c.line(6 + t, 6, 11 + t, 11, WHITE)
        c.line(11 + t, 6, 6 + t, 11, WHITE)


def retry(c):
    green = (0, 128, 0, 255)
    c.disc(9, 9, 6, lambda x, y: green)
    c.disc(9, 9, 4, lambda x, y: OLIVE)
    c.rect(9, 2, 15, 9, OLIVE)
    c.polygon([(10, 1), (15, 5), (10, 8)], green)


def ignore(c):
    c.disc(9, 5, 3, lambda x, y: (0, 0, 128, 255))
    c.rect(7, 8, 11, 15, (0, 0, 128, 255))
    c.rect(4, 15, 14, 16, (0, 0, 128, 255))


def all_checks(c):
    check(c, (0, 128, 0, 255), -2)
    check(c, (0, 0, 128, 255), 2)


def main():
    write("bitmaps", "MORECOLORSBUTTON.bmp", bmp(more_colors(), 24))
    write("bitmaps", "NONECOLOR.bmp", bmp(none_color(), 24))
    write("bitmaps", "ALERTCLOSE.bmp", bmp(alert_close((192, 192, 192, 255)), 24))
    write("bitmaps", "ALERTCLOSEHOVER.bmp", bmp(alert_close((0, 136, 224, 255)), 24))
    write("bitmaps", "FLIPPLUS.bmp", bmp(flip_box(True), 32))
    write("bitmaps", "COLLAPSE.bmp", bmp(flip_box(False), 32))
    write("bitmaps", "HEADERCOLLAPSE.bmp", bmp(chevrons(True), 24))
    write("bitmaps", "HEADEREXPAND.bmp", bmp(chevrons(False), 24))
    for opened, word in ((True, "OPEN"), (False, "CLOSE")):
        for state in ("", "HOVER", "DOWN"):
            write("bitmaps", "BUTTON%s%s.bmp" % (word, state), bmp(round_button(opened, state), 32))
    kinds = {"BBOK": check, "BBCANCEL": cross, "BBHELP": question, "BBYES": check, "BBNO": no_sign,
             "BBCLOSE": door, "BBABORT": abort, "BBRETRY": retry, "BBIGNORE": ignore}
    for name, draw in kinds.items():
        write("bitmaps", name + ".bmp", bmp(kind_glyph(draw), 4, VGA))
    write("bitmaps", "BBALL.bmp", bmp(kind_glyph(all_checks, 19), 4, VGA))
    write_cursors()


# ---- cursors: 32 × 32, black with a white outline --------------------------------------------------------

def outlined(shape_pts_list):
    c = Canvas(32, 32, CLEAR)
    white = Canvas(32, 32, CLEAR)
    for pts in shape_pts_list:
        white.polygon(pts, WHITE)
    for y in range(32):
        for x in range(32):
            if white.px[y][x] == WHITE:
                for dy in (-1, 0, 1):
                    for dx in (-1, 0, 1):
                        c.set(x + dx, y + dy, WHITE)
    for pts in shape_pts_list:
        c.polygon(pts, BLACK)
    return c


def arrow_pts(mirror):
    pts = [(1, 1), (1, 17), (5, 13), (8, 20), (10, 19), (7, 12), (12, 12)]
    return [((32 - x) if mirror else x, y) for x, y in pts]


def write_cursors():
    up = [(16, 3), (11, 9), (21, 9)]
    down = [(16, 29), (11, 23), (21, 23)]
    left = [(3, 16), (9, 11), (9, 21)]
    right = [(29, 16), (23, 11), (23, 21)]
    write("cursors", "ROLL.cur", cur(outlined([up, down, left, right, [(14, 14), (18, 14), (18, 18), (14, 18)]]), (16, 16)))
    write("cursors", "ROLLUP.cur", cur(outlined([up, [(14, 14), (18, 14), (18, 18), (14, 18)]]), (16, 16)))
    write("cursors", "ROLLDOWN.cur", cur(outlined([down, [(14, 14), (18, 14), (18, 18), (14, 18)]]), (16, 16)))
    write("cursors", "REVERSEDARROW.cur", cur(outlined([arrow_pts(True)]), (31, 1)))
    bar_v = [(15, 6), (17, 6), (17, 26), (15, 26)]
    bar_h = [(6, 15), (26, 15), (26, 17), (6, 17)]
    write("cursors", "HORZSPLIT.cur", cur(outlined([bar_v, [(14, 16), (9, 11), (9, 21)], [(18, 16), (23, 11), (23, 21)],
                                                    [(3, 15), (9, 15), (9, 17), (3, 17)], [(23, 15), (29, 15), (29, 17), (23, 17)]]), (16, 16)))
    write("cursors", "VERTSPLIT.cur", cur(outlined([bar_h, [(16, 14), (11, 9), (21, 9)], [(16, 18), (11, 23), (21, 23)],
                                                    [(15, 3), (17, 3), (17, 9), (15, 9)], [(15, 23), (17, 23), (17, 29), (15, 29)]]), (16, 16)))
    write("cursors", "INDICATORSELECT.cur", cur(outlined([[(8, 10), (22, 16), (8, 22)]]), (22, 16)))
    nodrag = Canvas(32, 32, CLEAR)
    nodrag.disc(16, 16, 11, lambda x, y: WHITE)
    nodrag.disc(16, 16, 10, lambda x, y: BLACK)
    nodrag.disc(16, 16, 7, lambda x, y: WHITE)
    for t in range(-2, 3):
        nodrag.line(9 + t, 9, 23 + t, 23, BLACK)
    write("cursors", "COLUMNNODRAG.cur", cur(nodrag, (16, 16)))


if __name__ == "__main__":
    main()
