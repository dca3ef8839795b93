#!/usr/bin/env python3
"""Writes chromark.ico: the program's icon, a page with a folded corner and
coloured lines of code in the 16 standard colours, drawn here pixel by pixel
so the icon can be made again exactly. It holds an image for each size that
Windows asks for at 100 % to 200 % (16, 20, 24, 32, 40, 48 and 64 pixels) and
a 256-pixel one for large icon views, stored as PNG as Windows expects a
picture that size. The 16 and 32 pixel images are drawn by hand; the others
are the same drawings at a larger scale, their lines thicker where the scale
allows.

    python3 resources/make_icon.py resources/chromark.ico
"""
import struct
import sys
import zlib

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, NAVY, PURPLE, SILVER, GREY, RED, BLUE, WHITE = 0, 1, 2, 4, 5, 7, 8, 9, 12, 15


def draw(size, page, fold, lines, pen=1):
    """One image: None is transparent, a number a palette index. `pen` is the
    width of the page's outline and the height of a line of code."""
    left, top, right, bottom = page
    pixels = [[None] * size for _ in range(size)]
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            # The folded corner cuts the page's top right along a diagonal.
            cut = (x - (right - fold)) - (y - top)
            if cut > 0:
                continue
            edge = (x < left + pen or x > right - pen or y < top + pen or y > bottom - pen or cut > -pen)
            pixels[y][x] = BLACK if edge else WHITE
    # The fold itself: a grey triangle under the diagonal's outline.
    for y in range(top + 1, top + fold + 1):
        for x in range(right - fold + 1, right):
            if (x - (right - fold)) - (y - top) <= -pen:
                pixels[y][x] = SILVER
    for x in range(right - fold, right + 1):
        for y in range(top + fold, top + fold + pen):
            pixels[y][x] = BLACK
    for y in range(top, top + fold + 1):
        for x in range(right - fold, right - fold + pen):
            pixels[y][x] = BLACK
    # Lines of code in the colours of the pages the program writes.
    for y, x0, x1, colour in lines:
        for x in range(x0, x1 + 1):
            for dy in range(pen):
                pixels[y + dy][x] = colour
    return pixels


def scaled(design, size):
    """A hand-drawn design (its size, page, fold and lines) drawn at `size`."""
    base, page, fold, lines = design
    k = size / base

    def start(v):
        return int(v * k + 0.5)

    def end(v):  # the last pixel of what ended at pixel v
        return int((v + 1) * k + 0.5) - 1

    left, top, right, bottom = page
    pen = max(1, int(k))
    return draw(size, (start(left), start(top), end(right), end(bottom)), start(fold),
                [(start(y), start(x0), end(x1), colour) for y, x0, x1, colour in lines], pen)


def dib(pixels):
    """The image as an icon stores it: header, palette, colour bits, mask."""
    size = len(pixels)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 4, 0, 0, 0, 0, 16, 0)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in PALETTE)
    colour_row = (size * 4 + 31) // 32 * 4
    mask_row = (size + 31) // 32 * 4
    colours = bytearray()
    mask = bytearray()
    for row in reversed(pixels):  # bottom-up
        line = bytearray(colour_row)
        bits = bytearray(mask_row)
        for x, value in enumerate(row):
            index = 0 if value is None else value
            line[x // 2] |= index << (4 if x % 2 == 0 else 0)
            if value is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        colours += line
        mask += bits
    return header + palette + bytes(colours) + bytes(mask)


def png(pixels):
    """The image as a PNG: 8-bit RGBA, transparent where nothing is drawn."""
    size = len(pixels)
    rows = b''
    for row in pixels:
        rows += b'\0'  # no filter
        for value in row:
            rows += b'\0\0\0\0' if value is None else bytes(PALETTE[value]) + b'\xff'

    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))

    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))


def icon_file(images):
    count = len(images)
    offset = 6 + 16 * count
    directory = struct.pack('<HHH', 0, 1, count)
    data = b''
    for pixels in images:
        size = len(pixels)
        if size >= 256:
            # A size of 0 in the directory stands for 256.
            body = png(pixels)
            directory += struct.pack('<BBBBHHII', 0, 0, 0, 0, 1, 32, len(body), offset + len(data))
        else:
            body = dib(pixels)
            directory += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(body), offset + len(data))
        data += body
    return directory + data


LARGE = (32, (5, 1, 26, 30), 7, [
    (6, 8, 16, BLUE), (9, 11, 22, BLACK), (12, 11, 18, MAROON), (12, 20, 23, BLACK),
    (15, 8, 13, BLUE), (15, 15, 22, PURPLE), (18, 11, 23, GREEN), (21, 11, 19, BLACK),
    (24, 8, 10, BLUE), (27, 8, 20, GREEN),
])
SMALL = (16, (2, 0, 13, 15), 4, [
    (3, 4, 8, BLUE), (5, 5, 11, BLACK), (7, 5, 9, MAROON), (9, 4, 10, PURPLE),
    (11, 5, 11, GREEN), (13, 4, 6, BLUE),
])


def main():
    # Below 32 pixels the small design scales better: its lines of code are
    # fewer and further apart.
    images = [scaled(SMALL if size < 32 else LARGE, size) for size in (16, 20, 24, 32, 40, 48, 64, 256)]
    with open(sys.argv[1], 'wb') as out:
        out.write(icon_file(images))


if __name__ == '__main__':
    main()
