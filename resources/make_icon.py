#!/usr/bin/env python3
"""Writes chromark.ico: the program's icon, a 32 x 32 and a 16 x 16 image in
the 16 standard colours. A page with a folded corner and coloured lines of
code, drawn here pixel by pixel so the icon can be made again exactly.

    python3 resources/make_icon.py resources/chromark.ico
"""
import struct
import sys

# The standard 16-colour palette, as (red, green, blue).
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, MAROON, GREEN, NAVY, PURPLE, SILVER, GREY, RED, BLUE, WHITE = 0, 1, 2, 4, 5, 7, 8, 9, 12, 15


def draw(size, page, fold, lines):
    """One image: None is transparent, a number a palette index."""
    left, top, right, bottom = page
    pixels = [[None] * size for _ in range(size)]
    for y in range(top, bottom + 1):
        for x in range(left, right + 1):
            # The folded corner cuts the page's top right along a diagonal.
            cut = (x - (right - fold)) - (y - top)
            if cut > 0:
                continue
            edge = x in (left, right) or y in (top, bottom) or cut == 0
            pixels[y][x] = BLACK if edge else WHITE
    # The fold itself: a grey triangle under the diagonal.
    for y in range(top + 1, top + fold + 1):
        for x in range(right - fold + 1, right):
            if (x - (right - fold)) < (y - top):
                pixels[y][x] = SILVER
    for x in range(right - fold, right + 1):
        pixels[top + fold][x] = BLACK
    for y in range(top, top + fold + 1):
        pixels[y][right - fold] = BLACK
    # Lines of code in the colours of the pages the program writes.
    for y, x0, x1, colour in lines:
        for x in range(x0, x1 + 1):
            pixels[y][x] = colour
    return pixels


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


def icon_file(images):
    count = len(images)
    offset = 6 + 16 * count
    directory = struct.pack('<HHH', 0, 1, count)
    data = b''
    for pixels in images:
        body = dib(pixels)
        size = len(pixels)
        directory += struct.pack('<BBBBHHII', size, size, 16, 0, 1, 4, len(body), offset + len(data))
        data += body
    return directory + data


def main():
    large = draw(32, (5, 1, 26, 30), 7, [
        (6, 8, 16, BLUE), (9, 11, 22, BLACK), (12, 11, 18, MAROON), (12, 20, 23, BLACK),
        (15, 8, 13, BLUE), (15, 15, 22, PURPLE), (18, 11, 23, GREEN), (21, 11, 19, BLACK),
        (24, 8, 10, BLUE), (27, 8, 20, GREEN),
    ])
    small = draw(16, (2, 0, 13, 15), 4, [
        (3, 4, 8, BLUE), (5, 5, 11, BLACK), (7, 5, 9, MAROON), (9, 4, 10, PURPLE),
        (11, 5, 11, GREEN), (13, 4, 6, BLUE),
    ])
    with open(sys.argv[1], 'wb') as out:
        out.write(icon_file([large, small]))


if __name__ == '__main__':
    main()
