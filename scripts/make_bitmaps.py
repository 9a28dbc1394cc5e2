#!/usr/bin/env python3
"""Draws the Finishing tab's pictures of the driver package.

Each picture is a small pictogram of what its option does to the sheet,
written as an uncompressed 24-bit Windows bitmap. The files are kept in the
repository (package/base/content/bitmaps/); run this script again after
changing a drawing:

    scripts/make_bitmaps.py [OUTPUT_FOLDER]

The output is the same on every run and every machine.
"""

import os
import struct
import sys

WHITE = (255, 255, 255)
BACKGROUND = (240, 240, 240)
OUTLINE = (64, 64, 64)
INK = (32, 32, 32)
TEXT_LINE = (170, 170, 170)
BINDING = (200, 40, 40)
STAPLE = (90, 90, 200)
FOLD = (120, 120, 120)
POSTER_COLOURS = [(220, 60, 60), (60, 150, 60), (60, 90, 210), (230, 170, 30)]

# Digits 3 x 5, one string per row.
DIGITS = {
    "0": ["###", "#.#", "#.#", "#.#", "###"],
    "1": [".#.", "##.", ".#.", ".#.", "###"],
    "2": ["###", "..#", "###", "#..", "###"],
    "3": ["###", "..#", ".##", "..#", "###"],
    "4": ["#.#", "#.#", "###", "..#", "..#"],
    "5": ["###", "#..", "###", "..#", "###"],
    "6": ["###", "#..", "###", "#.#", "###"],
    "7": ["###", "..#", ".#.", ".#.", ".#."],
    "8": ["###", "#.#", "###", "#.#", "###"],
    "9": ["###", "#.#", "###", "..#", "###"],
}


class Canvas:
    def __init__(self, width, height, colour=BACKGROUND):
        self.width = width
        self.height = height
        self.pixels = [[colour] * width for _ in range(height)]

    def put(self, x, y, colour):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.pixels[y][x] = colour

    def fill(self, x0, y0, x1, y1, colour):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.put(x, y, colour)

    def frame(self, x0, y0, x1, y1, colour=OUTLINE):
        for x in range(x0, x1 + 1):
            self.put(x, y0, colour)
            self.put(x, y1, colour)
        for y in range(y0, y1 + 1):
            self.put(x0, y, colour)
            self.put(x1, y, colour)

    def sheet(self, x0, y0, x1, y1):
        self.fill(x0, y0, x1, y1, WHITE)
        self.frame(x0, y0, x1, y1)

    def hline(self, x0, x1, y, colour):
        for x in range(x0, x1 + 1):
            self.put(x, y, colour)

    def vline(self, x, y0, y1, colour):
        for y in range(y0, y1 + 1):
            self.put(x, y, colour)

    def number(self, text, cx, cy, colour=INK, scale=1):
        width = len(text) * 4 * scale - scale
        x = cx - width // 2
        y = cy - (5 * scale) // 2
        for ch in text:
            for row, bits in enumerate(DIGITS[ch]):
                for col, bit in enumerate(bits):
                    if bit == "#":
                        self.fill(x + col * scale, y + row * scale, x + col * scale + scale - 1,
                                  y + row * scale + scale - 1, colour)
            x += 4 * scale

    def text_lines(self, x0, y0, x1, y1):
        for y in range(y0 + 2, y1 - 1, 3):
            self.hline(x0 + 2, x1 - 2, y, TEXT_LINE)

    def bmp(self):
        row_size = (self.width * 3 + 3) & ~3
        image_size = row_size * self.height
        header = struct.pack("<2sIHHI", b"BM", 14 + 40 + image_size, 0, 0, 14 + 40)
        info = struct.pack("<IiiHHIIiiII", 40, self.width, self.height, 1, 24, 0, image_size, 2835, 2835, 0, 0)
        rows = []
        for y in range(self.height - 1, -1, -1):
            row = bytearray()
            for (r, g, b) in self.pixels[y]:
                row += bytes((b, g, r))
            row += b"\0" * (row_size - len(row))
            rows.append(bytes(row))
        return header + info + b"".join(rows)


SIZE = 48


def sheet_box(portrait, size=SIZE, long_side=34, short_side=26):
    w, h = (short_side, long_side) if portrait else (long_side, short_side)
    x0 = (size - w) // 2
    y0 = (size - h) // 2
    return x0, y0, x0 + w - 1, y0 + h - 1


def grid_cells(box, cols, rows):
    x0, y0, x1, y1 = box
    cells = []
    for r in range(rows):
        for c in range(cols):
            cx0 = x0 + (x1 - x0) * c // cols
            cx1 = x0 + (x1 - x0) * (c + 1) // cols
            cy0 = y0 + (y1 - y0) * r // rows
            cy1 = y0 + (y1 - y0) * (r + 1) // rows
            cells.append((cx0, cy0, cx1, cy1))
    return cells


# --- copy handling: sets of sheets as they come out of the printer --------

def copy_handling(portrait, kind):
    c = Canvas(SIZE, SIZE)
    w, h = (14, 19) if portrait else (19, 14)
    if kind == "S":      # sorted: two complete sets, 1-2-3 each
        stacks = [("123", True), ("123", True)]
    elif kind == "G":    # grouped: the copies of each page together
        stacks = [("11", True), ("22", True)]
    else:                # rotated sort: every other set turned a quarter
        stacks = [("123", True), ("123", False)]
    for i, (pages, upright) in enumerate(stacks):
        sw, sh = (w, h) if upright else (h, w)
        base_x = 2 + i * 23
        base_y = SIZE - 6 - sh
        for k in range(len(pages)):
            x0 = base_x + (len(pages) - 1 - k) * 2
            y0 = base_y - (len(pages) - 1 - k) * 2
            c.sheet(x0, y0, x0 + sw - 1, y0 + sh - 1)
        front = pages[0]
        c.number(front, base_x + sw // 2, base_y + sh // 2)
    return c


# --- two-sided printing -----------------------------------------------------

def duplex(kind, portrait):
    c = Canvas(SIZE, SIZE)
    box = sheet_box(portrait, long_side=30, short_side=22)
    x0, y0, x1, y1 = box
    if kind == "1":
        c.sheet(x0, y0, x1, y1)
        c.number("1", (x0 + x1) // 2, (y0 + y1) // 2, scale=2)
        return c
    if kind == "B":
        # Folded booklet: two pages side by side, the fold between them.
        pw, ph = (x1 - x0) // 2 + 6, (y1 - y0)
        bx0 = (SIZE - 2 * pw) // 2
        c.sheet(bx0, y0, bx0 + 2 * pw - 1, y0 + ph)
        c.vline(bx0 + pw, y0, y0 + ph, FOLD)
        c.number("1", bx0 + pw + pw // 2, y0 + ph // 2)
        c.number("2", bx0 + pw // 2, y0 + ph // 2)
        return c
    # Back sheet offset behind the front one, the binding on the long or
    # short edge in red.
    c.sheet(x0 + 4, y0 - 4, x1 + 4, y1 - 4)
    c.number("2", x1 + 1, y0 + 1)
    c.sheet(x0, y0, x1, y1)
    c.number("1", (x0 + x1) // 2, (y0 + y1) // 2, scale=2)
    long_is_vertical = portrait
    if (kind == "L") == long_is_vertical:
        c.fill(x0, y0, x0 + 1, y1, BINDING)
    else:
        c.fill(x0, y0, x1, y0 + 1, BINDING)
    return c


# --- N-up: pages per sheet --------------------------------------------------

NUP_GRIDS = {1: (1, 1), 2: (2, 1), 4: (2, 2), 6: (3, 2), 8: (4, 2), 9: (3, 3), 16: (4, 4)}


def nup(count, portrait):
    """A sheet holding `count` pages; portrait pages of a 2, 6 or 8 layout sit on a landscape sheet."""
    c = Canvas(SIZE, SIZE)
    cols, rows = NUP_GRIDS[count]
    turned = count in (2, 6, 8)
    sheet_portrait = portrait != turned
    box = sheet_box(sheet_portrait)
    if not sheet_portrait:
        cols, rows = max(cols, rows), min(cols, rows)
    else:
        cols, rows = min(cols, rows), max(cols, rows)
    c.sheet(*box)
    for cell in grid_cells(box, cols, rows):
        cx0, cy0, cx1, cy1 = cell
        c.frame(cx0, cy0, cx1, cy1)
        if cx1 - cx0 > 6 and cy1 - cy0 > 6:
            c.text_lines(cx0 + 1, cy0 + 1, cx1 - 1, cy1 - 1)
    return c


# --- N-up page order --------------------------------------------------------

def page_order(sheet_portrait, cols, rows, order):
    """order[k] is the number printed in the k-th cell, cells row by row."""
    c = Canvas(SIZE, SIZE)
    box = sheet_box(sheet_portrait)
    c.sheet(*box)
    for cell, n in zip(grid_cells(box, cols, rows), order):
        cx0, cy0, cx1, cy1 = cell
        c.frame(cx0, cy0, cx1, cy1)
        c.number(str(n), (cx0 + cx1 + 1) // 2, (cy0 + cy1 + 1) // 2)
    return c


PAGE_ORDERS = {
    # portrait pages, 2 up: landscape sheet, side by side
    "D_PL2R": (False, 2, 1, [1, 2]),
    "D_PR2L": (False, 2, 1, [2, 1]),
    # landscape pages, 2 up: portrait sheet, one above the other
    "D_LT2B": (True, 1, 2, [1, 2]),
    "D_LB2T": (True, 1, 2, [2, 1]),
    # 4 up: across then down, or down then across
    "D_PL4R": (True, 2, 2, [1, 2, 3, 4]),
    "D_PR4L": (True, 2, 2, [2, 1, 4, 3]),
    "D_PL4RC": (True, 2, 2, [1, 3, 2, 4]),
    "D_PR4LC": (True, 2, 2, [3, 1, 4, 2]),
    "D_LL4R": (False, 2, 2, [1, 2, 3, 4]),
    "D_LR4L": (False, 2, 2, [2, 1, 4, 3]),
    "D_LL4RC": (False, 2, 2, [1, 3, 2, 4]),
    "D_LR4LC": (False, 2, 2, [3, 1, 4, 2]),
    # 6 and 8 up offer one order: across then down
    "D_PL68R": (False, 3, 2, [1, 2, 3, 4, 5, 6]),
    "D_LL68R": (True, 2, 3, [1, 2, 3, 4, 5, 6]),
    # 9 and 16 up: across then down
    "D_PL916R": (True, 3, 3, list(range(1, 10))),
    "D_LL916R": (False, 3, 3, list(range(1, 10))),
}


# --- saddle stitch ----------------------------------------------------------

def saddle(fold_vertical):
    c = Canvas(SIZE, SIZE)
    if fold_vertical:
        x0, y0, x1, y1 = 6, 10, 41, 37
        c.sheet(x0, y0, x1, y1)
        mid = (x0 + x1) // 2
        c.vline(mid, y0, y1, FOLD)
        for sy in (y0 + 6, y1 - 8):
            c.fill(mid - 1, sy, mid + 1, sy + 3, STAPLE)
    else:
        x0, y0, x1, y1 = 10, 6, 37, 41
        c.sheet(x0, y0, x1, y1)
        mid = (y0 + y1) // 2
        c.hline(x0, x1, mid, FOLD)
        for sx in (x0 + 6, x1 - 8):
            c.fill(sx, mid - 1, sx + 3, mid + 1, STAPLE)
    return c


# --- poster: one page enlarged over several sheets --------------------------

POSTER_TILES = {1: (1, 2), 2: (2, 2), 3: (3, 3), 4: (4, 4)}
POSTER_SIZE = 64


def grey(colour):
    r, g, b = colour
    v = (r * 30 + g * 59 + b * 11) // 100
    return (v, v, v)


def poster(tiles, landscape, black_white):
    c = Canvas(POSTER_SIZE, POSTER_SIZE)
    across, down = POSTER_TILES[tiles]
    w, h = (40, 56) if not landscape else (56, 40)
    if landscape:
        across, down = down, across
    x0 = (POSTER_SIZE - w) // 2
    y0 = (POSTER_SIZE - h) // 2
    x1, y1 = x0 + w - 1, y0 + h - 1
    c.sheet(x0, y0, x1, y1)
    # The picture spread over the tiles: four coloured quarters of a disc.
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    radius = min(w, h) / 2 - 4
    for y in range(y0 + 1, y1):
        for x in range(x0 + 1, x1):
            dx, dy = x - cx, y - cy
            if dx * dx + dy * dy <= radius * radius:
                quarter = (0 if dx < 0 else 1) + (0 if dy < 0 else 2)
                colour = POSTER_COLOURS[quarter]
                c.put(x, y, grey(colour) if black_white else colour)
    # The sheets the page is cut into.
    for i in range(1, across):
        c.vline(x0 + w * i // across, y0, y1, OUTLINE)
    for i in range(1, down):
        c.hline(x0, x1, y0 + h * i // down, OUTLINE)
    return c


def pictures():
    out = {}
    for orient in "PL":
        for kind in "SGA":
            out["0201_%s%s.bmp" % (orient, kind)] = copy_handling(orient == "P", kind)
    for kind in "1LSB":
        for orient in "PL":
            out["0202_%s%s.bmp" % (kind, orient)] = duplex(kind, orient == "P")
    for count in (1, 2, 4, 6, 8, 9, 16):
        for orient in "PL":
            out["0203_%d%s.bmp" % (count, orient)] = nup(count, orient == "P")
    for name, (sheet_portrait, cols, rows, order) in PAGE_ORDERS.items():
        out[name + ".bmp"] = page_order(sheet_portrait, cols, rows, order)
    out["0204_CDP.bmp"] = saddle(True)
    out["0204_CDL.bmp"] = saddle(False)
    for tiles in (1, 2, 3, 4):
        for landscape in (False, True):
            for black_white in (False, True):
                name = ("L" if landscape else "P") + "PP%d.bmp" % tiles
                if black_white:
                    name = "G" + name
                out["xx01_" + name] = poster(tiles, landscape, black_white)
    return out


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    folder = argv[1] if len(argv) > 1 else os.path.join(here, "..", "package", "base", "content", "bitmaps")
    os.makedirs(folder, exist_ok=True)
    for name, canvas in sorted(pictures().items()):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(canvas.bmp())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
