#!/usr/bin/env python3
"""Damaged TrueType fonts for the tests and the font loader fuzzer, made with
the Python 3 standard library only.

    font_damage.py DAMAGE FILE   damages the font FILE in place
    font_damage.py --seeds DIR   writes a small font of our own and each
                                 damage of it into DIR (the fuzzer's seeds;
                                 fuzz/corpus/font also keeps, as found-*.ttf,
                                 inputs the fuzzers found)

Every damage is one that raylib 6.0 and its stb_truetype once took badly: a
crash, a read past a buffer, undefined behaviour, or seconds of rasterising
per letter. The game's font check must refuse each, and the game then draws
with raylib's own font.
"""

import os
import struct
import sys

# Tables the game's font check and stb_truetype read.
TAGS = ("cmap", "glyf", "head", "hhea", "hmtx", "loca", "maxp")


def tables(font):
    """Table tag -> (offset of its directory record, offset, length)."""
    count = struct.unpack_from(">H", font, 4)[0]
    found = {}
    for i in range(count):
        record = 12 + 16 * i
        tag = bytes(font[record:record + 4]).decode("latin-1")
        offset, length = struct.unpack_from(">II", font, record + 8)
        found.setdefault(tag, (record, offset, length))
    return found


def table(font, tag):
    return tables(font)[tag][1]


def glyph_count(font):
    return struct.unpack_from(">H", font, table(font, "maxp") + 4)[0]


def unicode_maps(font):
    """Offsets of the character map subtables stb_truetype may pick."""
    cmap = table(font, "cmap")
    maps = []
    for i in range(struct.unpack_from(">H", font, cmap + 2)[0]):
        platform, encoding, offset = struct.unpack_from(">HHI", font, cmap + 4 + 8 * i)
        if platform == 0 or (platform == 3 and encoding in (1, 10)):
            maps.append(cmap + offset)
    return maps


def glyph_for(font, code):
    """The glyph of `code` through the last Unicode map, of segments (format 4)."""
    sub = unicode_maps(font)[-1]
    segments = struct.unpack_from(">H", font, sub + 6)[0] // 2
    for i in range(segments):
        end = sub + 14 + 2 * i
        start = end + 2 + 2 * segments
        delta = start + 2 * segments
        range_offset = delta + 2 * segments
        first = struct.unpack_from(">H", font, start)[0]
        if not first <= code <= struct.unpack_from(">H", font, end)[0]:
            continue
        offset = struct.unpack_from(">H", font, range_offset)[0]
        if offset == 0:
            return (code + struct.unpack_from(">H", font, delta)[0]) & 0xFFFF
        return struct.unpack_from(">H", font, range_offset + offset + 2 * (code - first))[0]
    return 0


def replace_outlines(font, outline):
    """Every glyph's outline becomes outline(glyph) (b"" for none), in glyf and
    loca tables appended to the file, with long offsets."""
    glyf = bytearray()
    loca = bytearray()
    for glyph in range(glyph_count(font)):
        loca += struct.pack(">I", len(glyf))
        glyf += outline(glyph)
        glyf += b"\0" * (len(glyf) % 2)
    loca += struct.pack(">I", len(glyf))
    struct.pack_into(">h", font, table(font, "head") + 50, 1)
    directory = tables(font)
    for tag, data in (("loca", loca), ("glyf", glyf)):
        struct.pack_into(">II", font, directory[tag][0] + 8, len(font), len(data))
        font += data


def outline_letters(font, outline):
    """Gives every glyph but the missing-glyph one and the space `outline`."""
    space = glyph_for(font, ord(" "))
    replace_outlines(font, lambda glyph: b"" if glyph in (0, space) else outline)


def simple(contours, box):
    """A simple outline: contours of (x, y, on_curve) points, stating `box`."""
    points = [p for contour in contours for p in contour]
    out = struct.pack(">h4h", len(contours), *box)
    end = -1
    for contour in contours:
        end += len(contour)
        out += struct.pack(">H", end)
    out += struct.pack(">H", 0)  # no instructions
    out += bytes(1 if on else 0 for _, _, on in points)  # every coordinate a word
    for axis in (0, 1):
        last = 0
        for p in points:
            out += struct.pack(">h", p[axis] - last)
            last = p[axis]
    return out


def rectangle(x0, y0, x1, y1):
    return simple([[(x0, y0, True), (x1, y0, True), (x1, y1, True), (x0, y1, True)]], (x0, y0, x1, y1))


def composite(components, box):
    """A composite outline of the glyphs `components`, each in its place."""
    out = struct.pack(">h4h", -1, *box)
    for i, component in enumerate(components):
        more = 0x20 if i + 1 < len(components) else 0
        out += struct.pack(">HHhh", 0x03 | more, component, 0, 0)  # word x/y offsets of 0
    return out


def set_line(font, ascent, descent):
    struct.pack_into(">hh", font, table(font, "hhea") + 4, ascent, descent)


def set_advances(font, advance):
    hmtx = table(font, "hmtx")
    for i in range(struct.unpack_from(">H", font, table(font, "hhea") + 34)[0]):
        struct.pack_into(">H", font, hmtx + 4 * i, advance)


# ---------------------------------------------------------------- damages


def line_1_high(font):
    """Ascent 1, descent 0, letters 2 by 4 units: at 128 pixels each is 512
    tall in atlas rows of 136, and the last row's are copied back out from
    past the atlas's end."""
    set_line(font, 1, 0)
    set_advances(font, 2)
    outline_letters(font, rectangle(0, 0, 2, 4))


def letters_over_rows(font):
    """Letters 1 by 4 units on a line 1 unit high: inside the atlas, but each
    over the letters of the rows below it."""
    set_line(font, 1, 0)
    set_advances(font, 1)
    outline_letters(font, rectangle(0, 0, 1, 4))


def line_500_100(font):
    """The vertical metrics made small (ascent 500, descent -100): the
    letters overrun their atlas rows."""
    set_line(font, 500, -100)


def outlines_far_outside(font):
    """Every letter's outline (the full stop's, placed in each) curves out
    30000 units past a small box, 5000 times: half a second of rasterising
    per letter, most of a minute at start."""
    contour = []
    for i in range(5000):
        contour.append((0, i % 1000, True))
        contour.append((-30000 if i % 2 == 0 else 30000, i % 1000, False))
    space = glyph_for(font, ord(" "))
    far = glyph_for(font, ord("."))
    box = (0, 0, 500, 1000)

    def outline(glyph):
        if glyph in (0, space):
            return b""
        if glyph == far:
            return simple([contour], box)
        return composite([far], box)

    replace_outlines(font, outline)


def lone_off_curve_contour(font):
    """A last contour of one point off the curve: stb_truetype reads the
    point after it, past its points."""
    triangle = [(0, 0, True), (500, 0, True), (500, 500, True)]
    outline_letters(font, simple([triangle, [(250, 250, False)]], (0, 0, 500, 500)))


def box_without_outline(font):
    """Letters with a box and no contours: bitmaps allocated, never written."""
    outline_letters(font, struct.pack(">h4h", 0, 0, 0, 500, 500))


def space_outline(font):
    """An outline for the space too: raylib rasterises it and drops it unfreed."""
    replace_outlines(font, lambda glyph: b"" if glyph == 0 else rectangle(0, 0, 500, 500))


def negative_space_advance(font):
    """A space advance of 0x8000, which stb_truetype reads as -32768: raylib
    makes the space's blank image as wide, and copies it with that width."""
    set_line(font, 20000, -100)
    struct.pack_into(">H", font, table(font, "hmtx") + 4 * glyph_for(font, ord(" ")), 0x8000)


def no_printable_characters(font):
    """Character maps of no characters: raylib takes a font of no glyphs for
    one of 95, and reads them past the end of its glyphs."""
    for sub in unicode_maps(font):
        struct.pack_into(">HHHHH", font, sub, 6, 10, 0, 0, 0)  # a trimmed table, empty


def thousand_components(font):
    """One letter made of a thousand components: stb_truetype gathers its
    points anew for each."""
    space = glyph_for(font, ord(" "))
    dot = glyph_for(font, ord("."))
    many = glyph_for(font, ord("W"))

    def outline(glyph):
        if glyph in (0, space):
            return b""
        if glyph == dot:
            return simple([[(10, 10, True)]], (0, 0, 100, 100))
        return composite([dot] * (1000 if glyph == many else 1), (0, 0, 100, 100))

    replace_outlines(font, outline)


# stb_truetype reads 32-bit numbers through an int: from 0x80000000 on, the
# shift into its sign bit is undefined behaviour, which the sanitized game
# stops at.
FAR = 0xDBDBDBDB


def empty_glyphs_far_past(font):
    """The space and every glyph after it empty, at an offset far past glyf."""
    outline_letters(font, rectangle(0, 0, 500, 500))  # long loca offsets
    loca = table(font, "loca")
    for glyph in range(glyph_for(font, ord(" ")), glyph_count(font) + 1):
        struct.pack_into(">I", font, loca + 4 * glyph, FAR)


def unicode_map_far_past(font):
    """A second Unicode map, listed first, far past the cmap table: stb_truetype
    reads every Unicode map's offset and keeps the last."""
    cmap = table(font, "cmap")
    count = struct.unpack_from(">H", font, cmap + 2)[0]
    records = bytes(font[cmap + 4:cmap + 4 + 8 * count])
    maps = bytes(font[cmap + 4 + 8 * count:cmap + tables(font)["cmap"][2]])
    new = struct.pack(">HHHHI", 0, count + 1, 3, 1, FAR)
    for i in range(count):
        platform, encoding, offset = struct.unpack_from(">HHI", records, 8 * i)
        new += struct.pack(">HHI", platform, encoding, offset + 8)
    new += maps
    struct.pack_into(">II", font, tables(font)["cmap"][0] + 8, len(font), len(new))
    font += new


def character_group_far_past(font):
    """The characters in groups (format 12), the last from 0xDB000000 on: the
    search for the last letters reads it."""
    groups = [(code, code, glyph_for(font, code)) for code in range(32, 127)] + [(0xDB000000, 0xDB000010, 0)]
    cmap = struct.pack(">HHHHI", 0, 1, 3, 10, 12)
    cmap += struct.pack(">HHIII", 12, 0, 16 + 12 * len(groups), 0, len(groups))
    cmap += b"".join(struct.pack(">III", *group) for group in groups)
    struct.pack_into(">II", font, tables(font)["cmap"][0] + 8, len(font), len(cmap))
    font += cmap


def kern_far_past(font):
    """A kern table listed far past the end of the file (the game never uses
    one; stb_truetype reads its offset)."""
    count = struct.unpack_from(">H", font, 4)[0]
    end = 12 + 16 * count
    # One more record in the directory moves every table 16 bytes on.
    directory = bytearray(font[:end])
    struct.pack_into(">H", directory, 4, count + 1)
    for record in range(12, end, 16):
        struct.pack_into(">I", directory, record + 8, struct.unpack_from(">I", directory, record + 8)[0] + 16)
    directory += b"kern" + struct.pack(">III", 0, FAR, 0)
    font[:end] = directory


DAMAGES = {
    "line-1-high": line_1_high,
    "letters-over-rows": letters_over_rows,
    "line-500-100": line_500_100,
    "outlines-far-outside": outlines_far_outside,
    "lone-off-curve-contour": lone_off_curve_contour,
    "box-without-outline": box_without_outline,
    "space-outline": space_outline,
    "negative-space-advance": negative_space_advance,
    "no-printable-characters": no_printable_characters,
    "thousand-components": thousand_components,
    "empty-glyphs-far-past": empty_glyphs_far_past,
    "unicode-map-far-past": unicode_map_far_past,
    "character-group-far-past": character_group_far_past,
    "kern-far-past": kern_far_past,
}

# ---------------------------------------------------------------- a font of our own

ASCENT = 1500
DESCENT = -500
ADVANCE = 700


def letter(code):
    """A closed curve as tall as a capital, narrower or wider by the code."""
    width = 300 + 5 * (code - 32)
    top = 1300
    points = [(50, 0, True), (50 + width // 2, -100, False), (50 + width, 0, True),
              (50 + width, top // 2, False), (50 + width, top, True), (50, top, True)]
    return simple([points], (50, -100, 50 + width, top))


def own_font():
    """The printable ASCII characters, in the tables the game's check and
    stb_truetype read: glyph 0 the missing glyph, then one per character."""
    glyphs = [b""] + [b"" if code == 32 else letter(code) for code in range(32, 127)]
    glyf = bytearray()
    loca = bytearray()
    for outline in glyphs:
        loca += struct.pack(">I", len(glyf))
        glyf += outline + b"\0" * (len(outline) % 2)
    loca += struct.pack(">I", len(glyf))

    head = bytearray(54)
    struct.pack_into(">IIIIHH", head, 0, 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, 1000)
    struct.pack_into(">hhhh", head, 36, 0, DESCENT, 1200, ASCENT)
    struct.pack_into(">hh", head, 50, 1, 0)  # long loca offsets
    hhea = bytearray(36)
    struct.pack_into(">Ihhh", hhea, 0, 0x00010000, ASCENT, DESCENT, 0)
    struct.pack_into(">H", hhea, 34, len(glyphs))
    maxp = struct.pack(">IH", 0x00005000, len(glyphs))
    hmtx = b"".join(struct.pack(">Hh", ADVANCE, 50) for _ in glyphs)
    # One segment maps space to tilde onto glyphs 1 to 95; the last ends the map.
    segments = [(32, 126, (1 - 32) & 0xFFFF), (0xFFFF, 0xFFFF, 1)]
    cmap_map = struct.pack(">HHHHHHH", 4, 16 + 8 * len(segments), 0, 2 * len(segments), 4, 1, 0)
    cmap_map += b"".join(struct.pack(">H", end) for _, end, _ in segments) + b"\0\0"
    cmap_map += b"".join(struct.pack(">H", start) for start, _, _ in segments)
    cmap_map += b"".join(struct.pack(">H", delta) for _, _, delta in segments)
    cmap_map += b"\0\0" * len(segments)
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + cmap_map

    contents = {"cmap": cmap, "glyf": glyf, "head": head, "hhea": hhea, "hmtx": hmtx, "loca": loca, "maxp": maxp}
    font = bytearray(struct.pack(">IHHHH", 0x00010000, len(TAGS), 0, 0, 0))
    offset = 12 + 16 * len(TAGS)
    body = bytearray()
    for tag in TAGS:
        data = contents[tag]
        font += tag.encode("latin-1") + struct.pack(">III", 0, offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return font + body


def main(argv):
    if len(argv) == 3 and argv[1] == "--seeds":
        os.makedirs(argv[2], exist_ok=True)
        with open(os.path.join(argv[2], "own.ttf"), "wb") as out:
            out.write(own_font())
        for name, damage in DAMAGES.items():
            font = own_font()
            damage(font)
            with open(os.path.join(argv[2], name + ".ttf"), "wb") as out:
                out.write(font)
        return 0
    if len(argv) == 3 and argv[1] in DAMAGES:
        with open(argv[2], "rb") as f:
            font = bytearray(f.read())
        DAMAGES[argv[1]](font)
        with open(argv[2], "wb") as out:
            out.write(font)
        return 0
    sys.stderr.write(__doc__)
    sys.stderr.write("damages: " + ", ".join(DAMAGES) + "\n")
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
