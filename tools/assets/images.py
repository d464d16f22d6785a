"""Images: the particle dot and the window icon (PNG and Windows .ico)."""

import math
import struct

from common import asset_path, clamp, png_bytes, smoothstep, to_byte, write_bytes

# ---------------------------------------------------------------- particle

PARTICLE_SIZE = 32


def make_particle():
    """A soft white dot: white everywhere (so filtering never darkens the rim),
    alpha falling from the centre to nothing at the edge."""
    c = (PARTICLE_SIZE - 1) / 2.0
    radius = PARTICLE_SIZE / 2.0
    rows = []
    for y in range(PARTICLE_SIZE):
        row = bytearray()
        for x in range(PARTICLE_SIZE):
            d = math.hypot(x - c, y - c) / radius
            alpha = (1.0 - smoothstep(0.0, 1.0, d)) ** 1.3 if d < 1.0 else 0.0
            row += bytes((255, 255, 255, to_byte(alpha)))
        rows.append(row)
    write_bytes(asset_path("textures", "particle.png"), png_bytes(PARTICLE_SIZE, PARTICLE_SIZE, rows))


# ---------------------------------------------------------------- icon
# A tomato with a leafy top, drawn from signed distances in [-1, 1]^2 (y up),
# so every size is drawn sharp instead of scaled down.

ICON_SIZES = (256, 128, 64, 48, 32, 16)


def _ellipse(u, v, cx, cy, rx, ry, angle=0.0):
    du, dv = u - cx, v - cy
    ca, sa = math.cos(angle), math.sin(angle)
    x, y = du * ca + dv * sa, -du * sa + dv * ca
    return (math.hypot(x / rx, y / ry) - 1.0) * min(rx, ry)


def _body(u, v):
    du, dv = u, v + 0.12
    a = math.atan2(dv, du)
    k = math.hypot(du / 0.84, dv / 0.72)
    return (k - (1.0 + 0.03 * math.cos(5.0 * a - math.pi / 2))) * 0.72, k


def _calyx(u, v):
    """Five pointed leaves round (0, 0.5), seen from the front, so squashed in y."""
    pu, pv = u, (v - 0.50) / 0.55
    best = 1e9
    for k in range(5):
        a = math.pi / 2 + math.tau * k / 5 + math.pi / 5
        s = pu * math.cos(a) + pv * math.sin(a)
        t = -pu * math.sin(a) + pv * math.cos(a)
        length, width = 0.46, 0.12
        d = (math.hypot((s - length / 2) / (length / 2), t / width) - 1.0) * width
        best = min(best, d)
    return best * 0.75


def _stem(u, v):
    ax, ay, bx, by = 0.0, 0.50, 0.07, 0.74
    px, py = u - ax, v - ay
    ex, ey = bx - ax, by - ay
    h = clamp((px * ex + py * ey) / (ex * ex + ey * ey), 0.0, 1.0)
    return math.hypot(px - ex * h, py - ey * h) - 0.055


def _over(dst, colour, alpha):
    r, g, b, a = dst
    out_a = alpha + a * (1.0 - alpha)
    if out_a <= 0.0:
        return (0.0, 0.0, 0.0, 0.0)
    mix = [(c * alpha + d * a * (1.0 - alpha)) / out_a for c, d in zip(colour, (r, g, b))]
    return (mix[0], mix[1], mix[2], out_a)


def _icon_pixel(u, v, px):
    def cover(d):
        return clamp(0.5 - d / px, 0.0, 1.0)

    outline = max(0.045, 1.1 * px)
    pixel = (0.0, 0.0, 0.0, 0.0)

    body, k = _body(u, v)
    pixel = _over(pixel, (0.30, 0.04, 0.04), cover(body - outline))
    shade = clamp(0.5 + 0.45 * (u * 0.55 - (v + 0.12) * 0.85), 0.0, 1.0)
    light, dark = (0.98, 0.33, 0.24), (0.72, 0.08, 0.07)
    colour = tuple(l + (d - l) * shade for l, d in zip(light, dark))
    colour = tuple(c * (1.0 - 0.22 * smoothstep(0.75, 1.0, k)) for c in colour)
    pixel = _over(pixel, colour, cover(body))
    pixel = _over(pixel, (1.0, 0.93, 0.90), 0.85 * cover(_ellipse(u, v, -0.40, 0.16, 0.19, 0.085, 0.65)))
    pixel = _over(pixel, (1.0, 0.93, 0.90), 0.85 * cover(_ellipse(u, v, -0.60, -0.08, 0.05, 0.04)))

    leaves = min(_calyx(u, v), _stem(u, v))
    pixel = _over(pixel, (0.07, 0.25, 0.06), cover(leaves - outline * 0.8))
    green = (0.30, 0.70, 0.22) if v > 0.5 else (0.22, 0.58, 0.16)
    pixel = _over(pixel, green, cover(leaves))
    return pixel


def _icon_rgba(size):
    px = 2.0 / size
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            u = (x + 0.5) * px - 1.0
            v = 1.0 - (y + 0.5) * px
            r, g, b, a = _icon_pixel(u * 1.06, v * 1.06 + 0.04, px * 1.06)
            row += bytes((to_byte(r), to_byte(g), to_byte(b), to_byte(a)))
        rows.append(row)
    return rows


def _dib(size, rows):
    """A 32-bit BGRA DIB with its AND mask, as an .ico entry stores it (bottom-up)."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = bytearray()
    for row in reversed(rows):
        for x in range(size):
            r, g, b, a = row[x * 4:x * 4 + 4]
            pixels += bytes((b, g, r, a))
    mask_stride = ((size + 31) // 32) * 4
    mask = bytearray()
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x in range(size):
            if row[x * 4 + 3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    return header + bytes(pixels) + bytes(mask)


def make_icon():
    images = []
    for size in ICON_SIZES:
        rows = _icon_rgba(size)
        if size == 256:
            data = png_bytes(size, size, rows)
            write_bytes(asset_path("icon", "tarvok.png"), data)
        else:
            data = _dib(size, rows)
        images.append((size, data))

    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        dim = 0 if size >= 256 else size
        entries += struct.pack("<BBBBHHII", dim, dim, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    write_bytes(asset_path("icon", "tarvok.ico"), directory + entries + blobs)


def make_all():
    make_particle()
    make_icon()


if __name__ == "__main__":
    make_all()
