#!/usr/bin/env python3
"""Checks the generated assets the way the game's loaders will read them:
OBJ indices, normals and winding (raylib culls back faces), material order,
model sizes, WAV format and levels, PNG and ICO structure, and the GUI style
file parsed line by line like raygui's GuiLoadStyle. Exit status 1 on any fault."""

import math
import os
import re
import struct
import sys
import wave
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from common import ASSETS, add, dot, newell, norm  # noqa: E402

faults = []


def expect(condition, message):
    if not condition:
        faults.append(message)
    return condition


# ---------------------------------------------------------------- OBJ

READER_LINE_LIMIT = 4095  # longest line raylib's OBJ reader takes, line end not counted


def read_mtl(path):
    materials = []
    for line in open(path, encoding="ascii"):
        parts = line.split()
        if not parts or parts[0].startswith("#"):
            continue
        if parts[0] == "newmtl":
            materials.append({"name": parts[1]})
        elif parts[0] in ("Kd", "Ns"):
            materials[-1][parts[0]] = [float(x) for x in parts[1:]]
    return materials


def check_obj(name):
    path = os.path.join(ASSETS, "models", name)
    v, vn, vt, faces, order = [], [], [], [], []
    mtllib, current = None, None
    for number, line in enumerate(open(path, encoding="ascii"), 1):
        # raylib's OBJ reader copies each line into a 4096-byte buffer
        expect(len(line.rstrip("\n")) < READER_LINE_LIMIT, "%s:%d: line too long for raylib's reader" % (name, number))
        parts = line.split()
        if not parts or parts[0].startswith("#"):
            continue
        kind = parts[0]
        if kind == "v":
            v.append(tuple(float(x) for x in parts[1:4]))
        elif kind == "vn":
            vn.append(tuple(float(x) for x in parts[1:4]))
        elif kind == "vt":
            vt.append(tuple(float(x) for x in parts[1:3]))
        elif kind == "mtllib":
            mtllib = parts[1]
        elif kind == "usemtl":
            current = parts[1]
            expect(current not in order, "%s: material %s used in two blocks (raylib would make two meshes)" % (name, current))
            order.append(current)
        elif kind == "f":
            corners = [tuple(int(i) for i in c.split("/")) for c in parts[1:]]
            faces.append((current, corners, number))
        else:
            expect(False, "%s:%d: unexpected line %r" % (name, number, kind))

    expect(mtllib is not None, "%s: no mtllib" % name)
    materials = read_mtl(os.path.join(os.path.dirname(path), mtllib))
    names = [m["name"] for m in materials]
    expect(names == order, "%s: .mtl order %s differs from the order of use %s" % (name, names, order))
    for m in materials:
        expect(all(0.0 <= c <= 1.0 for c in m["Kd"]), "%s: Kd of %s out of 0..1" % (name, m["name"]))
        expect(0.0 <= m["Ns"][0] <= 1000.0, "%s: Ns of %s out of 0..1000" % (name, m["name"]))

    for n in vn:
        expect(abs(math.sqrt(dot(n, n)) - 1.0) < 2e-3, "%s: normal %s is not unit length" % (name, n))
    bad_winding = 0
    for mat, corners, number in faces:
        expect(mat is not None, "%s:%d: face before any usemtl" % (name, number))
        # Triangles only: the reader's own triangulation overruns a fixed buffer
        # from 8 corners on, and the generator writes the same fan it would make.
        expect(len(corners) == 3, "%s:%d: face with %d corners, not a triangle" % (name, number, len(corners)))
        for c in corners:
            ok = (len(c) == 3 and 1 <= c[0] <= len(v) and 1 <= c[1] <= len(vt) and 1 <= c[2] <= len(vn))
            if not expect(ok, "%s:%d: corner %s out of range or without normal" % (name, number, c)):
                return None
        geometric = newell(v[c[0] - 1] for c in corners)
        shading = (0.0, 0.0, 0.0)
        for c in corners:
            shading = add(shading, vn[c[2] - 1])
        if dot(geometric, geometric) < 1e-14:
            expect(False, "%s:%d: degenerate face" % (name, number))
        elif dot(norm(geometric), norm(shading)) <= 0.0:
            bad_winding += 1
    expect(bad_winding == 0, "%s: %d faces wound against their normals" % (name, bad_winding))

    lo = tuple(min(p[i] for p in v) for i in range(3))
    hi = tuple(max(p[i] for p in v) for i in range(3))
    print("  %-11s %5d vertices %5d faces  materials %s  box (%s) .. (%s)" % (
        name, len(v), len(faces), ",".join(names),
        " ".join("%.3f" % x for x in lo), " ".join("%.3f" % x for x in hi)))
    return {"v": v, "faces": faces, "materials": materials, "lo": lo, "hi": hi}


def check_models():
    print("models")
    button = check_obj("button.obj")
    if button:
        expect(all(abs(a - b) < 1e-6 for a, b in zip(button["lo"], (-0.5, -0.1, -0.5))), "button: box does not start at (-0.5, -0.1, -0.5)")
        expect(all(abs(a - b) < 1e-6 for a, b in zip(button["hi"], (0.5, 0.1, 0.5))), "button: box does not end at (0.5, 0.1, 0.5)")
        pad = button["materials"][0]
        kd = [int(c * 255.0) for c in pad["Kd"]]  # raylib truncates
        distance = math.sqrt(sum((c - 130) ** 2 for c in kd))
        expect(distance > 120, "button: material 0 colour %s too close to the active grey" % kd)
    tomato = check_obj("tomato.obj")
    if tomato:
        expect(abs(tomato["lo"][1]) < 1e-3, "tomato: feet not at y = 0")
        width = tomato["hi"][0] - tomato["lo"][0]
        expect(0.55 <= width <= 0.7, "tomato: %.3f across, expected about 0.6" % width)
        expect(tomato["hi"][1] <= 0.75, "tomato: taller than 0.75")
    ground = check_obj("grass.obj")
    if ground:
        # the two platform tops at model y 0.05 (world floor y = 0)
        for cx in (-6.5, 6.5):
            xs, zs = [], []
            for mat, corners, _ in ground["faces"]:
                pts = [ground["v"][c[0] - 1] for c in corners]
                if all(abs(p[1] - 0.05) < 1e-6 and (p[0] - cx) * cx >= -7 * abs(cx) for p in pts):
                    if all(abs(p[0] - cx) <= 6.25 + 1e-6 for p in pts):
                        xs += [p[0] for p in pts]
                        zs += [p[2] for p in pts]
            expect(xs and abs(min(xs) - (cx - 6.25)) < 1e-6 and abs(max(xs) - (cx + 6.25)) < 1e-6,
                   "ground: platform at x %.1f does not span 12.5 in x" % cx)
            expect(zs and abs(min(zs) - (-6.75)) < 1e-6 and abs(max(zs) - 5.75) < 1e-6,
                   "ground: platform at x %.1f does not span z -6.75 .. 5.75" % cx)


# ---------------------------------------------------------------- WAV

SOUNDS = [("step-%d.wav" % k, 0.08, 0.15) for k in range(1, 9)] + [
    ("click.wav", 0.03, 0.05), ("click_echo.wav", 0.5, 0.7), ("pause.wav", 0.25, 0.35)]


def check_sounds():
    print("sounds")
    for name, shortest, longest in SOUNDS:
        path = os.path.join(ASSETS, "audio", name)
        with wave.open(path, "rb") as w:
            expect(w.getsampwidth() == 2, "%s: not 16-bit" % name)
            expect(w.getnchannels() in (1, 2), "%s: not mono or stereo" % name)
            expect(w.getframerate() in (44100, 48000), "%s: rate %d" % (name, w.getframerate()))
            frames = w.getnframes()
            data = struct.unpack("<%dh" % (frames * w.getnchannels()), w.readframes(frames))
            seconds = frames / w.getframerate()
        peak = max(abs(x) for x in data) / 32768.0
        mean = sum(data) / len(data) / 32768.0
        expect(shortest <= seconds <= longest, "%s: %.3f s, expected %.2f .. %.2f" % (name, seconds, shortest, longest))
        expect(peak < 0.95, "%s: peak %.3f at full scale" % (name, peak))
        expect(abs(mean) < 1e-3, "%s: DC offset %.5f" % (name, mean))
        expect(abs(data[0]) < 300 and abs(data[-1]) < 300, "%s: does not start and end near silence" % name)
        print("  %-15s %.3f s  peak %.2f" % (name, seconds, peak))


# ---------------------------------------------------------------- PNG / ICO

def read_png(data, label):
    if not expect(data[:8] == b"\x89PNG\r\n\x1a\n", "%s: not a PNG" % label):
        return None
    pos, idat, info = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        crc = struct.unpack(">I", data[pos + 8 + length:pos + 12 + length])[0]
        expect(zlib.crc32(kind + body) & 0xFFFFFFFF == crc, "%s: bad CRC in %s" % (label, kind))
        if kind == b"IHDR":
            info = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour = info[:4]
    expect(depth == 8 and colour == 6, "%s: not 8-bit RGBA" % label)
    raw = zlib.decompress(idat)
    stride = width * 4 + 1
    expect(len(raw) == stride * height, "%s: pixel data size" % label)
    expect(all(raw[y * stride] == 0 for y in range(height)), "%s: unexpected row filter" % label)
    rows = [raw[y * stride + 1:(y + 1) * stride] for y in range(height)]
    return width, height, rows


def check_images():
    print("images")
    png = read_png(open(os.path.join(ASSETS, "textures", "particle.png"), "rb").read(), "particle.png")
    if png:
        w, h, rows = png
        centre = rows[h // 2][(w // 2) * 4 + 3]
        corner = rows[0][3]
        white = all(rows[y][x * 4:x * 4 + 3] == b"\xff\xff\xff" for y in range(h) for x in range(w))
        expect(centre > 200 and corner == 0 and white, "particle.png: not a white dot fading to transparent")
        print("  particle.png    %dx%d, centre alpha %d, corner alpha %d" % (w, h, centre, corner))

    icon_png = open(os.path.join(ASSETS, "icon", "tarvok.png"), "rb").read()
    png = read_png(icon_png, "tarvok.png")
    expect(png and png[0] == 256 and png[1] == 256, "tarvok.png: not 256x256")

    ico = open(os.path.join(ASSETS, "icon", "tarvok.ico"), "rb").read()
    reserved, kind, count = struct.unpack("<HHH", ico[:6])
    expect(reserved == 0 and kind == 1, "tarvok.ico: not an icon file")
    sizes = []
    for i in range(count):
        w, h, colours, _, planes, bits, size, offset = struct.unpack("<BBBBHHII", ico[6 + 16 * i:22 + 16 * i])
        w, h = w or 256, h or 256
        sizes.append(w)
        blob = ico[offset:offset + size]
        expect(len(blob) == size and w == h and bits == 32 and planes == 1, "tarvok.ico: entry %d malformed" % i)
        if blob[:8] == b"\x89PNG\r\n\x1a\n":
            expect(w == 256 and blob == icon_png, "tarvok.ico: the PNG entry is not tarvok.png")
        else:
            header = struct.unpack("<IiiHHIIiiII", blob[:40])
            mask = ((w + 31) // 32) * 4 * h
            expect(header[0] == 40 and header[1] == w and header[2] == 2 * h and header[4] == 32,
                   "tarvok.ico: %d px entry has a bad DIB header" % w)
            expect(size == 40 + w * h * 4 + mask, "tarvok.ico: %d px entry has the wrong size" % w)
    expect(sizes == [256, 128, 64, 48, 32, 16], "tarvok.ico: sizes %s" % sizes)
    print("  tarvok.ico      %s" % sizes)


# ---------------------------------------------------------------- GUI style

RAYGUI_MAX_CONTROLS = 16
RAYGUI_MAX_PROPS_BASE = 16
RAYGUI_MAX_PROPS = 24
P_LINE = re.compile(r"p\s*([+-]?\d+)\s+([+-]?\d+)\s+0x([0-9a-fA-F]+)")


def check_ui_theme():
    """Reads the style as GuiLoadStyle does: text mode only when the first line
    starts with '#'; each line read with fgets into 256 bytes; 'p' lines
    through sscanf("p %d %d 0x%x"); a last line without a line feed is never
    applied. DEFAULT base properties are copied to every control."""
    print("gui style")
    data = open(os.path.join(ASSETS, "ui_theme.rgs"), "rb").read()
    text = data.decode("ascii")
    expect(text.startswith("#"), "ui_theme.rgs: first line must start with '#'")
    expect(text.endswith("\n"), "ui_theme.rgs: the last line needs a line feed or it is skipped")
    style = {}
    for number, line in enumerate(text.split("\n")[:-1], 1):
        expect(len(line) + 1 < 256, "ui_theme.rgs:%d: longer than raygui's 256-byte line buffer" % number)
        if line.startswith("p"):
            match = P_LINE.match(line)
            if not expect(match, "ui_theme.rgs:%d: 'p' line that sscanf cannot read whole" % number):
                continue
            control, prop, value = int(match.group(1)), int(match.group(2)), int(match.group(3), 16)
            expect(0 <= control < RAYGUI_MAX_CONTROLS and 0 <= prop < RAYGUI_MAX_PROPS and value <= 0xFFFFFFFF,
                   "ui_theme.rgs:%d: id or value out of range" % number)
            style[(control, prop)] = value
            if control == 0 and prop < RAYGUI_MAX_PROPS_BASE:
                for other in range(1, RAYGUI_MAX_CONTROLS):
                    style[(other, prop)] = value
        elif line.startswith("f"):
            expect(False, "ui_theme.rgs:%d: font line (the game sets its own font)" % number)
        else:
            expect(line == "" or line.startswith("#"), "ui_theme.rgs:%d: unknown line" % number)

    def luminance(rgba):
        def channel(c):
            c /= 255.0
            return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
        r, g, b = (rgba >> 24) & 255, (rgba >> 16) & 255, (rgba >> 8) & 255
        return 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b)

    def contrast(a, b):
        la, lb = sorted((luminance(a), luminance(b)))
        return (lb + 0.05) / (la + 0.05)

    sky = 0x2498C9FF
    label = style.get((1, 2), 0)
    expect(contrast(label, sky) >= 4.5, "ui_theme.rgs: label text contrast on the sky %.1f" % contrast(label, sky))
    for state, name in ((0, "normal"), (1, "focused"), (2, "pressed")):
        face, words = style.get((2, 1 + 3 * state), 0), style.get((2, 2 + 3 * state), 0)
        expect(contrast(face, words) >= 4.5, "ui_theme.rgs: %s button text contrast %.1f" % (name, contrast(face, words)))
    expect(style.get((2, 12), 0) > 0 and style.get((6, 12), 0) > 0, "ui_theme.rgs: buttons and check boxes need borders")
    print("  ui_theme.rgs    %d properties set; label on sky contrast %.1f" % (len(style), contrast(label, sky)))


def main():
    check_models()
    check_sounds()
    check_images()
    check_ui_theme()
    if faults:
        print("\n%d fault(s):" % len(faults))
        for f in faults:
            print("  " + f)
        return 1
    print("all assets look right")
    return 0


if __name__ == "__main__":
    sys.exit(main())
