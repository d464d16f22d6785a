"""The three OBJ models of the scene: the ground with both platforms, the
floor button and the tomato player. Units are world units; y is up."""

import math
import random

from common import (ObjBuilder, add, asset_path, cross, mul, norm, sub)

# ---------------------------------------------------------------- ground
# The game places the ground at y = -0.05, so model y = world y + 0.05.

PLATFORM_CENTRES_X = (-6.5, 6.5)    # team blue (left), team red (right)
PLATFORM_CENTRE_Z = -0.5
PLATFORM_TILES = 12                  # unit tiles per side; buttons sit on whole tiles
PLATFORM_RIM = 0.25                  # border around the tiles: top is 12.5 x 12.5
PLATFORM_TOP_Y = 0.05                # world y 0, the floor the players stand on
PLATFORM_SIDE_BOTTOM_Y = -0.30       # a little below the field so no seam shows
GROUND_Y = -0.05                     # where the game places the ground model
FIELD_Y = -0.25                      # world y -0.3
# The mown stripes along z are laid out over this box; the field itself is
# only the part of it that a view camera can see (see _view_footprint): the
# whole field is drawn into the 4096-texel shadow map every frame, and what
# no camera sees there is pure cost.
FIELD_X = (-52.0, 52.0)
FIELD_Z = (-40.0, 20.0)
FIELD_STRIPE = 4.0
FIELD_MARGIN = 1.0                   # field beyond the outermost view ray, world units
BUSH_SEED = 7102
BUSH_SPREAD = 1.09                   # a bush's base reaches this many times its size from its centre

# The view cameras as src/camera_animator sets them up: fixed orientation and
# lens, a glide along the line between the menu and the play position (its
# ease never leaves that line, since a frame step is at most the glide's
# 0.15 s), and a hit shake of up to SHAKE in x and y around the play position.
VIEW_POSITIONS = ((-6.0, 2.2, 1.4), (0.0, 11.5, 11.5))  # menu, play (world)
VIEW_PITCH_DEG = -45.0
VIEW_FOV_Y_DEG = 60.0
VIEW_ASPECT = 16.0 / 9.0             # fixed, whatever the window's shape
VIEW_SHAKE = 0.08


def _up_quad(obj, mat, x0, z0, x1, z1, y):
    obj.flat_face(mat, [(x0, y, z0), (x0, y, z1), (x1, y, z1), (x1, y, z0)], (0, 1, 0))


def _view_footprint():
    """Where the view cameras' corner rays meet the field plane, as (x, z)
    points. A corner ray's hit is an affine function of the camera position,
    so the glide between the views and the shake stay inside the convex hull
    of these points."""
    tan_y = math.tan(math.radians(VIEW_FOV_Y_DEG) / 2.0)
    tan_x = tan_y * VIEW_ASPECT
    pitch = math.radians(VIEW_PITCH_DEG)
    points = []
    for px, py, pz in VIEW_POSITIONS:
        for dx in (-VIEW_SHAKE, VIEW_SHAKE):
            for dy in (-VIEW_SHAKE, VIEW_SHAKE):
                eye = (px + dx, py + dy - GROUND_Y, pz)
                for sx in (-1.0, 1.0):
                    for sy in (-1.0, 1.0):
                        # The corner ray (sx tan_x, sy tan_y, -1) turned by the pitch about x.
                        ray = (sx * tan_x, sy * tan_y * math.cos(pitch) + math.sin(pitch),
                               sy * tan_y * math.sin(pitch) - math.cos(pitch))
                        assert ray[1] < 0.0, "a view camera sees the horizon: the field cannot end"
                        t = (FIELD_Y - eye[1]) / ray[1]
                        points.append((eye[0] + t * ray[0], eye[2] + t * ray[2]))
    return points


def _hull(points):
    """Convex hull, counter-clockwise seen from above (x right, z down the screen)."""
    pts = sorted(set(points))

    def turn(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])

    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and turn(lower[-2], lower[-1], p) <= 0.0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and turn(upper[-2], upper[-1], p) <= 0.0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def _square(cx, cz, half):
    return _hull([(cx - half, cz - half), (cx + half, cz - half), (cx + half, cz + half), (cx - half, cz + half)])


def _field_outline():
    """The field the cameras can see, widened by the margin on every side, as
    a convex (x, z) outline."""
    grown = [(x + dx, z + dz) for x, z in _view_footprint()
             for dx in (-FIELD_MARGIN, FIELD_MARGIN) for dz in (-FIELD_MARGIN, FIELD_MARGIN)]
    return _hull(grown)


def _area(poly):
    return 0.5 * sum(a[0] * b[1] - b[0] * a[1] for a, b in zip(poly, poly[1:] + poly[:1]))


def _clip(poly, a, b, keep_left):
    """The part of a convex polygon on one side of the line through a and b."""
    def side(p):
        s = (b[0] - a[0]) * (p[1] - a[1]) - (b[1] - a[1]) * (p[0] - a[0])
        return s if keep_left else -s

    out = []
    for p, q in zip(poly, poly[1:] + poly[:1]):
        sp, sq = side(p), side(q)
        if sp >= 0.0:
            out.append(p)
        if (sp >= 0.0) != (sq >= 0.0):
            t = sp / (sp - sq)
            out.append((p[0] + t * (q[0] - p[0]), p[1] + t * (q[1] - p[1])))
    return out if len(out) >= 3 and abs(_area(out)) > 1e-6 else []


def _subtract(poly, cutter):
    """A convex polygon less a convex counter-clockwise one, as convex pieces."""
    pieces, rest = [], poly
    for a, b in zip(cutter, cutter[1:] + cutter[:1]):
        outside = _clip(rest, a, b, keep_left=False)
        if outside:
            pieces.append(outside)
        rest = _clip(rest, a, b, keep_left=True)
        if not rest:
            break
    return pieces


def _platform_holes():
    """The field under each platform, which the platform's top and sides hide
    from every view and from the light: (x0, x1, z0, z1). The field still runs
    under the rim, so that it meets the sides without a gap."""
    half = PLATFORM_TILES / 2.0
    return [(cx - half, cx + half, PLATFORM_CENTRE_Z - half, PLATFORM_CENTRE_Z + half) for cx in PLATFORM_CENTRES_X]


def _field(obj, outline, holes=()):
    """Lays the mown stripes over a convex (x, z) outline, leaving out the
    holes. The field is cut into cells along every stripe edge and every hole
    edge, each line running right across it, so that neighbouring cells share
    their corners (no cracks) and every hole is a set of whole cells."""
    poly = _hull(outline)
    assert all(FIELD_X[0] <= x <= FIELD_X[1] and FIELD_Z[0] <= z <= FIELD_Z[1] for x, z in poly), \
        "the field outline leaves the stripe box"
    stripes = int(round((FIELD_X[1] - FIELD_X[0]) / FIELD_STRIPE))
    xs = sorted(set([FIELD_X[0] + i * FIELD_STRIPE for i in range(stripes + 1)] + [h[i] for h in holes for i in (0, 1)]))
    zs = sorted(set([FIELD_Z[0], FIELD_Z[1]] + [h[i] for h in holes for i in (2, 3)]))
    for x0, x1 in zip(xs, xs[1:]):
        stripe = int((x0 - FIELD_X[0]) // FIELD_STRIPE)
        mat = "grass_light" if stripe % 2 == 0 else "grass_dark"
        for z0, z1 in zip(zs, zs[1:]):
            if any(h[0] <= x0 and x1 <= h[1] and h[2] <= z0 and z1 <= h[3] for h in holes):
                continue
            cell = [(x0, z0), (x1, z0), (x1, z1), (x0, z1)]
            for a, b in zip(poly, poly[1:] + poly[:1]):
                cell = _clip(cell, a, b, keep_left=True)
                if not cell:
                    break
            if not cell:
                continue
            points = [(x, FIELD_Y, z) for x, z in cell]
            # raylib's OBJ reader fans a face into at most 16 indices: more than
            # four corners go in as a fan of triangles from the first.
            if len(points) <= 4:
                obj.flat_face(mat, points, (0, 1, 0))
            else:
                for a, b in zip(points[1:], points[2:]):
                    obj.flat_face(mat, [points[0], a, b], (0, 1, 0))


def _platform(obj, cx, cz):
    half_in = PLATFORM_TILES / 2.0
    half_out = half_in + PLATFORM_RIM
    # One grid over the whole top (tiles plus rim cells) so no edge has a T-junction.
    xs = [cx - half_out] + [cx - half_in + i for i in range(PLATFORM_TILES + 1)] + [cx + half_out]
    zs = [cz - half_out] + [cz - half_in + j for j in range(PLATFORM_TILES + 1)] + [cz + half_out]
    last = len(xs) - 2
    for i in range(len(xs) - 1):
        for j in range(len(zs) - 1):
            if 0 < i < last and 0 < j < last:
                mat = "stone_light" if (i + j) % 2 == 0 else "stone_dark"
            else:
                mat = "stone_rim"
            _up_quad(obj, mat, xs[i], zs[j], xs[i + 1], zs[j + 1], PLATFORM_TOP_Y)
    top, bottom = PLATFORM_TOP_Y, PLATFORM_SIDE_BOTTOM_Y
    for a, b in zip(xs, xs[1:]):
        obj.flat_face("stone_side", [(a, top, zs[-1]), (a, bottom, zs[-1]), (b, bottom, zs[-1]), (b, top, zs[-1])], (0, 0, 1))
        obj.flat_face("stone_side", [(a, top, zs[0]), (a, bottom, zs[0]), (b, bottom, zs[0]), (b, top, zs[0])], (0, 0, -1))
    for a, b in zip(zs, zs[1:]):
        obj.flat_face("stone_side", [(xs[-1], top, a), (xs[-1], bottom, a), (xs[-1], bottom, b), (xs[-1], top, b)], (1, 0, 0))
        obj.flat_face("stone_side", [(xs[0], top, a), (xs[0], bottom, a), (xs[0], bottom, b), (xs[0], top, b)], (-1, 0, 0))


def _bush(obj, rng, cx, cz, size):
    """A low faceted mound of leaves sitting on the field."""
    seg = 7
    rings = [(0.0, 1.0), (0.55, 0.93), (0.85, 0.6), (1.0, 0.0)]  # (height, radius) from the ground up
    turn = rng.random() * math.tau
    pts = []
    for h, r in rings:
        row = []
        for k in range(seg):
            a = turn + math.tau * k / seg
            wobble = 1.0 + 0.18 * (rng.random() - 0.5)
            row.append((cx + math.cos(a) * r * size * wobble, FIELD_Y + h * size * 0.7, cz + math.sin(a) * r * size * wobble))
        pts.append(row)
    centre = (cx, FIELD_Y + 0.3 * size, cz)
    for ring in range(len(rings) - 1):
        for k in range(seg):
            k2 = (k + 1) % seg
            quad = [pts[ring][k], pts[ring][k2], pts[ring + 1][k2], pts[ring + 1][k]]
            if rings[ring + 1][1] == 0.0:
                quad = quad[:3]
            mid = mul(add(add(quad[0], quad[1]), quad[2]), 1.0 / 3.0)
            obj.flat_face("bush", quad, sub(mid, centre))


def make_ground():
    obj = ObjBuilder("ground")
    obj.material("grass_light", (0.42, 0.68, 0.29), 10, "grass, light stripe")
    obj.material("grass_dark", (0.37, 0.62, 0.26), 10, "grass, dark stripe")
    obj.material("stone_light", (0.90, 0.84, 0.70), 60, "platform tile, light")
    obj.material("stone_dark", (0.84, 0.77, 0.63), 60, "platform tile, dark")
    obj.material("stone_rim", (0.74, 0.67, 0.54), 40, "platform border")
    obj.material("stone_side", (0.62, 0.55, 0.44), 20, "platform sides")
    obj.material("bush", (0.22, 0.47, 0.20), 30, "bushes on the field")

    seen = _field_outline()
    _field(obj, seen, _platform_holes())

    for cx in PLATFORM_CENTRES_X:
        _platform(obj, cx, PLATFORM_CENTRE_Z)

    # Bushes scattered round the platforms, never on them or in the trench.
    rng = random.Random(BUSH_SEED)
    bases = []
    while len(bases) < 26:
        bx = rng.uniform(-30.0, 30.0)
        bz = rng.uniform(-22.0, 9.0)
        if abs(bx) < 14.5 and -8.5 < bz < 7.5:
            continue
        size = rng.uniform(0.6, 1.3)
        _bush(obj, rng, bx, bz, size)
        bases.append(_square(bx, bz, BUSH_SPREAD * size))

    # A bush out of sight still stands on grass: patch the field under it.
    covered = [seen]
    for base in bases:
        pieces = [base]
        for cutter in covered:
            pieces = [part for piece in pieces for part in _subtract(piece, cutter)]
        for piece in pieces:
            _field(obj, piece)
        covered.append(base)

    obj.write(asset_path("models", "grass.obj"), [
        "tarvok ground: grass field with the two platforms (generated by tools/assets).",
        "Placed at y = -0.05: platform tops at model y 0.05 are the world floor y = 0.",
    ])


# ---------------------------------------------------------------- button
# A round pad 1.0 across and 0.2 high, centred on its origin.

BUTTON_SEGMENTS = 32


def _lathe(obj, mat, profile, segments):
    """Revolves a (radius, y) polyline about the y axis. The profile runs
    outward from the bottom and inward to the top, so the outside lies to
    its right; each profile segment gets its own normal."""
    for (r0, y0), (r1, y1) in zip(profile, profile[1:]):
        dr, dy = r1 - r0, y1 - y0
        length = math.hypot(dr, dy)
        nr, ny = dy / length, -dr / length
        for k in range(segments):
            a0 = math.tau * k / segments
            a1 = math.tau * (k + 1) / segments
            obj.face(mat, [((r * math.cos(a), y, r * math.sin(a)), (nr * math.cos(a), ny, nr * math.sin(a)))
                           for r, y, a in ((r0, y0, a0), (r1, y1, a0), (r1, y1, a1), (r0, y0, a1))])


def make_button():
    obj = ObjBuilder("button")
    # Material 0 is the pad: the game reads its colour as the idle colour and
    # paints it grey while the button is active.
    obj.material("pad", (0.98, 0.62, 0.14), 250, "pad top (idle colour; grey while active)")
    obj.material("rim", (0.30, 0.26, 0.24), 120, "base ring")
    _lathe(obj, "pad", [(0.40, 0.07), (0.40, 0.088), (0.385, 0.1), (0.0, 0.1)], BUTTON_SEGMENTS)
    _lathe(obj, "rim", [(0.0, -0.1), (0.5, -0.1), (0.5, 0.035), (0.465, 0.07), (0.40, 0.07)], BUTTON_SEGMENTS)
    obj.write(asset_path("models", "button.obj"), [
        "tarvok floor button (generated by tools/assets): 1.0 x 0.2 x 1.0, centred on the origin.",
        "Material 0 (pad) is the colour the game swaps for grey while the button is active.",
    ])


# ---------------------------------------------------------------- tomato
# The player: origin at the feet, about 0.62 across and 0.55 high, 0.6 with the stem.

TOMATO_RADIUS = 0.31
TOMATO_HALF_HEIGHT = 0.30
TOMATO_RIDGES = 5
TOMATO_LAT = 16
TOMATO_LON = 32


def _tomato_raw(theta, phi):
    s, c = math.sin(theta), math.cos(theta)
    lobe = 1.0 + 0.03 * math.cos(TOMATO_RIDGES * phi) * s ** 2
    r = TOMATO_RADIUS * s * lobe
    y = TOMATO_HALF_HEIGHT * c * (0.93 if c < 0.0 else 1.0)
    y -= 0.05 * math.exp(-(theta / 0.32) ** 2)  # the dimple the stem sits in
    return (r * math.cos(phi), y, r * math.sin(phi))


_TOMATO_LIFT = -min(_tomato_raw(math.pi * i / 200.0, 0.0)[1] for i in range(201))


def _tomato_point(theta, phi):
    x, y, z = _tomato_raw(theta, phi)
    return (x, y + _TOMATO_LIFT, z)


def _tomato_normal(theta, phi):
    if theta <= 1e-9:
        return (0.0, 1.0, 0.0)
    if theta >= math.pi - 1e-9:
        return (0.0, -1.0, 0.0)
    e = 1e-4
    d_theta = sub(_tomato_point(theta + e, phi), _tomato_point(theta - e, phi))
    d_phi = sub(_tomato_point(theta, phi + e), _tomato_point(theta, phi - e))
    return norm(cross(d_phi, d_theta))


def _surface_height(distance, phi):
    """Height of the upper surface at a horizontal distance from the axis."""
    lo, hi = 0.0, math.pi / 2
    for _ in range(40):
        mid = (lo + hi) / 2
        x, _, z = _tomato_point(mid, phi)
        if math.hypot(x, z) < distance:
            lo = mid
        else:
            hi = mid
    return _tomato_point(lo, phi)[1]


def _ellipsoid(obj, mat, centre, radii, lon, lat):
    def point(t, p):
        return (centre[0] + radii[0] * math.sin(t) * math.cos(p), centre[1] + radii[1] * math.cos(t),
                centre[2] + radii[2] * math.sin(t) * math.sin(p))

    def normal(t, p):
        return norm((math.sin(t) * math.cos(p) / radii[0], math.cos(t) / radii[1], math.sin(t) * math.sin(p) / radii[2]))

    for i in range(lat):
        t0, t1 = math.pi * i / lat, math.pi * (i + 1) / lat
        for j in range(lon):
            p0, p1 = math.tau * j / lon, math.tau * (j + 1) / lon
            obj.face(mat, [(point(t, p), normal(t, p))
                           for t, p in ((t0, p0), (t1, p0), (t1, p1), (t0, p1))])


def _leaf(obj, phi, length, width, curl):
    steps = 6
    top, bottom = [], []
    for k in range(steps + 1):
        s = k / steps
        d = 0.012 + length * s
        base = (math.cos(phi) * d, _surface_height(max(d, 0.02), phi) + 0.012 + curl * s ** 2.5, math.sin(phi) * d)
        w = width * math.sin(math.pi * min(s * 1.1, 1.0)) ** 0.7 + 0.012 * (1.0 - s)
        side = (-math.sin(phi) * w, 0.0, math.cos(phi) * w)
        left, right = add(base, side), sub(base, side)
        mid = add(base, (0.0, 0.008 * (1.0 - s), 0.0))  # a raised vein along the middle
        top.append((left, mid, right))
        drop = (0.0, -0.008, 0.0)
        bottom.append((add(left, drop), add(base, drop), add(right, drop)))
    for k in range(steps):
        for a, b in ((0, 1), (1, 2)):
            obj.flat_face("leaf", [top[k][a], top[k + 1][a], top[k + 1][b], top[k][b]], (0, 1, 0))
            obj.flat_face("leaf", [bottom[k][a], bottom[k + 1][a], bottom[k + 1][b], bottom[k][b]], (0, -1, 0))


def _stem(obj, base_y):
    seg = 8
    radius = 0.022
    bottom = (0.0, base_y - 0.01, 0.0)
    top = (0.012, base_y + 0.075, 0.006)
    axis = norm(sub(top, bottom))
    for k in range(seg):
        a0, a1 = math.tau * k / seg, math.tau * (k + 1) / seg
        ring = []
        for a in (a0, a1):
            n = (math.cos(a), 0.0, math.sin(a))
            ring.append((add(bottom, mul(n, radius)), add(top, mul(n, radius * 0.8)), n))
        obj.face("leaf", [(ring[0][0], ring[0][2]), (ring[0][1], ring[0][2]), (ring[1][1], ring[1][2]), (ring[1][0], ring[1][2])])
    cap = [add(top, (math.cos(math.tau * k / seg) * radius * 0.8, 0.0, math.sin(math.tau * k / seg) * radius * 0.8))
           for k in range(seg)]
    obj.flat_face("leaf", cap, axis)


def make_tomato():
    obj = ObjBuilder("tomato")
    obj.material("skin", (0.88, 0.17, 0.11), 300, "tomato skin")
    obj.material("leaf", (0.26, 0.62, 0.20), 40, "leaves and stem")
    obj.material("eye", (0.07, 0.05, 0.06), 700, "eyes")
    obj.material("shine", (1.0, 1.0, 1.0), 900, "eye highlights")

    # Body: latitude rows between the poles, smooth normals from the surface itself.
    def corner(i, j):
        t = math.pi * i / TOMATO_LAT
        p = math.tau * (j % TOMATO_LON) / TOMATO_LON
        return (_tomato_point(t, p), _tomato_normal(t, p))

    for i in range(TOMATO_LAT):
        for j in range(TOMATO_LON):
            obj.face("skin", [corner(i, j), corner(i + 1, j), corner(i + 1, j + 1), corner(i, j + 1)])

    # Calyx: five pointed leaves lying on the top, tips curling up, and a stem.
    for k in range(5):
        phi = math.tau * k / 5 + 0.35
        _leaf(obj, phi, 0.17 + 0.03 * (k % 2), 0.048, 0.035 + 0.015 * (k % 3))
    _stem(obj, _surface_height(0.0, 0.0))

    # Eyes on the +z side, which faces the play camera.
    for side in (-1.0, 1.0):
        theta, phi = 0.36 * math.pi, math.pi / 2 + side * 0.36
        surface = _tomato_point(theta, phi)
        n = _tomato_normal(theta, phi)
        centre = sub(surface, mul(n, 0.012))
        _ellipsoid(obj, "eye", centre, (0.034, 0.046, 0.034), 12, 8)
        glint = add(add(centre, mul(n, 0.030)), (-0.010, 0.016, 0.0))  # both lit from the upper left
        _ellipsoid(obj, "shine", glint, (0.010, 0.010, 0.010), 6, 4)

    obj.write(asset_path("models", "tomato.obj"), [
        "tarvok player (generated by tools/assets): origin at the feet, eyes toward +z.",
    ])


def make_all():
    make_ground()
    make_button()
    make_tomato()


if __name__ == "__main__":
    make_all()
