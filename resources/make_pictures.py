#!/usr/bin/env python3
"""Draws the program's pictures into resources/pic/.

Only the standard library: shapes are rendered by 4x4 supersampling of
distance tests and written as RGBA PNG (zlib + struct); the window icon is
also written as a 32-bit ICO. Run it again after changing a picture:

    python3 resources/make_pictures.py
"""

import math
import os
import struct
import zlib

SS = 4  # samples per pixel along each axis
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "pic")


# --- shapes: each answers (inside, colour) for a point in picture units ---

def seg_dist(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((px - ax) * dx + (py - ay) * dy) / float(dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    cx, cy = ax + t * dx, ay + t * dy
    return math.hypot(px - cx, py - cy)


def line(ax, ay, bx, by, width, colour):
    half = width / 2.0
    return lambda x, y: colour if seg_dist(x, y, ax, ay, bx, by) <= half else None


def rect_outline(x0, y0, x1, y1, width, colour):
    def f(x, y):
        inside_outer = x0 <= x <= x1 and y0 <= y <= y1
        inside_inner = x0 + width < x < x1 - width and y0 + width < y < y1 - width
        return colour if inside_outer and not inside_inner else None
    return f


def rounded_rect(x0, y0, x1, y1, r, colour_fn):
    def f(x, y):
        if not (x0 <= x <= x1 and y0 <= y <= y1):
            return None
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        if math.hypot(x - cx, y - cy) > r:
            return None
        return colour_fn(x, y)
    return f


def ring(cx, cy, r, width, colour):
    half = width / 2.0
    return lambda x, y: colour if abs(math.hypot(x - cx, y - cy) - r) <= half else None


def disc(cx, cy, r, colour):
    return lambda x, y: colour if math.hypot(x - cx, y - cy) <= r else None


def polygon(points, colour):
    def f(x, y):
        inside = False
        n = len(points)
        for i in range(n):
            ax, ay = points[i]
            bx, by = points[(i + 1) % n]
            if (ay > y) != (by > y):
                xc = ax + (y - ay) * (bx - ax) / (by - ay)
                if x < xc:
                    inside = not inside
        return colour if inside else None
    return f


# --- rendering ---

def over(dst, src):
    sr, sg, sb, sa = src
    dr, dg, db, da = dst
    a = sa + da * (1 - sa)
    if a <= 0:
        return (0.0, 0.0, 0.0, 0.0)
    return ((sr * sa + dr * da * (1 - sa)) / a,
            (sg * sa + dg * da * (1 - sa)) / a,
            (sb * sa + db * da * (1 - sa)) / a, a)


def render(size, unit, shapes):
    """size: pixels; unit: picture units per side; shapes: painted in order."""
    scale = unit / float(size)
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SS):
                for sx in range(SS):
                    x = (px + (sx + 0.5) / SS) * scale
                    y = (py + (sy + 0.5) / SS) * scale
                    c = (0.0, 0.0, 0.0, 0.0)
                    for shape in shapes:
                        hit = shape(x, y)
                        if hit is not None:
                            c = over(c, hit)
                    # premultiplied accumulation
                    acc[0] += c[0] * c[3]
                    acc[1] += c[1] * c[3]
                    acc[2] += c[2] * c[3]
                    acc[3] += c[3]
            n = SS * SS
            a = acc[3] / n
            if a > 0:
                pix = (acc[0] / n / a, acc[1] / n / a, acc[2] / n / a, a)
            else:
                pix = (0.0, 0.0, 0.0, 0.0)
            row.append(tuple(int(round(max(0.0, min(1.0, v)) * 255)) for v in pix))
        rows.append(row)
    return rows


def png_bytes(rows):
    h = len(rows)
    w = len(rows[0])
    raw = b"".join(b"\x00" + bytes(v for p in row for v in p) for row in rows)

    def chunk(tag, data):
        body = tag + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def ico_bytes(images):
    """images: list of row lists; each stored as a 32-bit BGRA DIB with its AND mask."""
    entries = []
    blobs = []
    offset = 6 + 16 * len(images)
    for rows in images:
        n = len(rows)
        header = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, 0, 0, 0, 0, 0)
        pixels = b"".join(bytes((p[2], p[1], p[0], p[3])) for row in reversed(rows) for p in row)
        mask_row = ((n + 31) // 32) * 4
        mask = b"\x00" * (mask_row * n)
        blob = header + pixels + mask
        size_byte = 0 if n >= 256 else n
        entries.append(struct.pack("<BBBBHHII", size_byte, size_byte, 0, 0, 1, 32, len(blob), offset))
        blobs.append(blob)
        offset += len(blob)
    return struct.pack("<HHH", 0, 1, len(images)) + b"".join(entries) + b"".join(blobs)


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


# --- the pictures ---

def hexc(s, a=1.0):
    return (int(s[1:3], 16) / 255.0, int(s[3:5], 16) / 255.0, int(s[5:7], 16) / 255.0, a)


INK = hexc("#3c3c3c")
WHITE = hexc("#ffffff")


def logo_shapes():
    # Dusk sky: violet above, warm amber below; a white page cut in two.
    top, bottom = hexc("#4b3f8f"), hexc("#e8875a")

    def sky(x, y):
        t = y / 64.0
        return tuple(top[i] * (1 - t) + bottom[i] * t for i in range(3)) + (1.0,)

    page_upper = polygon([(18, 12), (38, 12), (46, 20), (46, 28), (18, 34)], WHITE)
    page_lower = polygon([(18, 39), (46, 33), (46, 52), (18, 52)], WHITE)
    fold = polygon([(38, 12), (38, 20), (46, 20)], hexc("#d9d4ee"))
    return [rounded_rect(2, 2, 62, 62, 12, sky), page_upper, page_lower, fold]


def mainmenu_shapes():
    w = 3.2
    return [line(8, 11, 28, 11, w, INK), line(8, 18, 28, 18, w, INK), line(8, 25, 28, 25, w, INK)]


def minimize_shapes():
    return [line(8, 25, 28, 25, 4, INK)]


def maximize_shapes():
    return [rect_outline(8, 8, 28, 28, 3.2, INK)]


def close_shapes():
    return [line(9, 9, 27, 27, 4, INK), line(27, 9, 9, 27, 4, INK)]


def history_shapes():
    # A clock face with an arrow winding back round it.
    arrow = polygon([(3, 13), (11, 13), (6, 20)], INK)
    arc_pts = []
    for i in range(0, 301, 5):
        a = math.radians(200 - i)
        arc_pts.append((16 + 11 * math.cos(a), 16 - 11 * math.sin(a)))
    arc = [line(arc_pts[i][0], arc_pts[i][1], arc_pts[i + 1][0], arc_pts[i + 1][1], 2.6, INK)
           for i in range(len(arc_pts) - 1)]
    hands = [line(16, 16, 16, 9, 2.6, INK), line(16, 16, 21, 19, 2.6, INK), disc(16, 16, 1.8, INK)]
    return arc + [arrow] + hands


def main():
    os.makedirs(OUT, exist_ok=True)
    logo64 = render(64, 64, logo_shapes())
    write("logo.png", png_bytes(logo64))
    write("favicon.ico", ico_bytes([render(16, 64, logo_shapes()), render(32, 64, logo_shapes()), logo64]))
    write("mainmenu.png", png_bytes(render(36, 36, mainmenu_shapes())))
    write("minimize.png", png_bytes(render(36, 36, minimize_shapes())))
    write("maximize.png", png_bytes(render(36, 36, maximize_shapes())))
    write("close.png", png_bytes(render(36, 36, close_shapes())))
    write("history.png", png_bytes(render(32, 32, history_shapes())))


if __name__ == "__main__":
    main()
