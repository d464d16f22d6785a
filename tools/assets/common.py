"""Small shared helpers for the asset generators: paths, number formatting,
vector maths, a PNG writer and an OBJ/MTL builder. Standard library only."""

import math
import os
import struct
import zlib

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ASSETS = os.path.join(ROOT, "assets")


def asset_path(*parts):
    path = os.path.join(ASSETS, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


def write_bytes(path, data):
    with open(path, "wb") as f:
        f.write(data)


def fmt(value, places=4):
    """Shortest fixed-point text for a float; never prints -0."""
    text = "%.*f" % (places, round(value, places) + 0.0)
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


def clamp(x, lo, hi):
    return lo if x < lo else hi if x > hi else x


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


# ---------------------------------------------------------------- vectors

def add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def mul(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def norm(a):
    length = math.sqrt(dot(a, a))
    if length == 0.0:
        return (0.0, 1.0, 0.0)
    return (a[0] / length, a[1] / length, a[2] / length)


def sum_vectors(vectors):
    total = (0.0, 0.0, 0.0)
    for v in vectors:
        total = add(total, v)
    return total


def newell(points):
    """Area-weighted normal of a polygon from its winding (not normalised)."""
    pts = list(points)
    nx = ny = nz = 0.0
    for i, a in enumerate(pts):
        b = pts[(i + 1) % len(pts)]
        nx += (a[1] - b[1]) * (a[2] + b[2])
        ny += (a[2] - b[2]) * (a[0] + b[0])
        nz += (a[0] - b[0]) * (a[1] + b[1])
    return (nx, ny, nz)


# ---------------------------------------------------------------- PNG

def png_bytes(width, height, rgba_rows):
    """rgba_rows: list of `height` bytes objects, each width*4 long (RGBA8)."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + bytes(row) for row in rgba_rows)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def to_byte(x):
    return int(clamp(x, 0.0, 1.0) * 255.0 + 0.5)


# ---------------------------------------------------------------- OBJ / MTL

class Material:
    def __init__(self, name, kd, ns, comment=""):
        self.name = name
        self.kd = kd
        self.ns = ns
        self.comment = comment


class ObjBuilder:
    """Collects shared positions, normals and texture coordinates, and faces
    grouped by material. Materials are written to the .mtl in the order they
    were added, and raylib numbers them in that order; the faces of each
    material are written as one block in the same order."""

    def __init__(self, name, places=4):
        self.name = name
        self.places = places
        self.materials = []
        self.faces = {}
        self.v, self.vn, self.vt = [], [], []
        self._vi, self._ni, self._ti = {}, {}, {}

    def material(self, name, kd, ns, comment=""):
        self.materials.append(Material(name, kd, ns, comment))
        self.faces[name] = []
        return name

    def _index(self, table, lookup, key):
        if key not in lookup:
            table.append(key)
            lookup[key] = len(table)
        return lookup[key]

    def _key(self, values):
        return tuple(fmt(x, self.places) for x in values)

    def face(self, mat, corners):
        """corners: list of (position, normal). The winding is made
        counter-clockwise seen from the side the normals point to, because
        raylib culls the other side."""
        # Corners that fall together (at a pole) collapse, so a quad can become a triangle.
        kept = []
        for c in corners:
            if not kept or self._key(c[0]) != self._key(kept[-1][0]):
                kept.append(c)
        if len(kept) > 1 and self._key(kept[0][0]) == self._key(kept[-1][0]):
            kept.pop()
        if len(kept) < 3:
            return
        corners = kept
        if dot(newell(c[0] for c in corners), sum_vectors(c[1] for c in corners)) < 0.0:
            corners = list(reversed(corners))
        out = []
        for p, n in corners:
            vi = self._index(self.v, self._vi, self._key(p))
            ni = self._index(self.vn, self._ni, self._key(norm(n)))
            # Every material is a flat colour, so one texture coordinate serves all.
            ti = self._index(self.vt, self._ti, self._key((0.0, 0.0)))
            out.append((vi, ti, ni))
        # raylib's OBJ reader would split a polygon into a fan from its first
        # corner, into a fixed buffer that a face of 8 corners overruns; so the
        # file holds that very fan, and every face the reader sees is a triangle.
        for k in range(2, len(out)):
            self.faces[mat].append([out[0], out[k - 1], out[k]])

    def flat_face(self, mat, points, facing):
        """A planar polygon with one normal, on the side of `facing`."""
        n = norm(newell(points))
        if dot(n, facing) < 0.0:
            n = mul(n, -1.0)
        self.face(mat, [(p, n) for p in points])

    def write(self, obj_path, header):
        mtl_name = os.path.splitext(os.path.basename(obj_path))[0] + ".mtl"
        lines = ["# %s" % line for line in header]
        lines.append("mtllib %s" % mtl_name)
        lines += ["v %s" % " ".join(k) for k in self.v]
        lines += ["vt %s" % " ".join(k) for k in self.vt]
        lines += ["vn %s" % " ".join(k) for k in self.vn]
        for m in self.materials:
            # raylib gives every material a mesh of its own; an empty one is useless
            assert self.faces[m.name], "material %s has no faces" % m.name
            lines.append("usemtl %s" % m.name)
            for f in self.faces[m.name]:
                lines.append("f " + " ".join("%d/%d/%d" % c for c in f))
        write_bytes(obj_path, ("\n".join(lines) + "\n").encode("ascii"))

        mtl = ["# %s materials, in the order the game numbers them" % self.name]
        for index, m in enumerate(self.materials):
            mtl.append("")
            mtl.append("# %d: %s" % (index, m.comment or m.name))
            mtl.append("newmtl %s" % m.name)
            mtl.append("Ka 0 0 0")
            mtl.append("Kd %s" % " ".join(fmt(c, 4) for c in m.kd))
            mtl.append("Ks 0.5 0.5 0.5")
            mtl.append("Ns %s" % fmt(m.ns, 1))
            mtl.append("d 1")
            mtl.append("illum 2")
        write_bytes(os.path.join(os.path.dirname(obj_path), mtl_name),
                    ("\n".join(mtl) + "\n").encode("ascii"))
