"""Closed triangle meshes for the game's content, built in the engine's own coordinates
(left-handed, y up, x towards the grinder) and written as Wavefront OBJ files.

OBJ files are right-handed: the engine's loader negates x and reverses each face, so the writer
here does the opposite (negates x, writes each triangle in reverse order) and the mesh arrives in
the engine exactly as it was built. A triangle (a, b, c) faces the side its cross product
(b - a) x (c - a) points to; every builder below orients its triangles outwards.

Sub-meshes: each triangle belongs to a named group; groups become "usemtl" sections in order of
first use, which the engine reads as sub-meshes (a renderer needs one material per group).

Charts: every builder also records its surface as flat pieces (a loft's side band and its two
caps, a box's six faces) measured in world units, with the map from such a piece onto the tiling
pattern its uvs show. A surface that is painted needs every point of its texture to land on the
mesh once: Mesh.pack lays a group's charts out side by side in one square (an atlas), replaces
their uvs with atlas coordinates, and returns the atlas, from which the texture is drawn so that
it looks as the tiling did (textures.atlas_image). Groups that are not packed keep their tiling
uvs. Standard library only.
"""
import math


def v_add(a, b):
    return (a[0] + b[0], a[1] + b[1], a[2] + b[2])


def v_sub(a, b):
    return (a[0] - b[0], a[1] - b[1], a[2] - b[2])


def v_scale(a, s):
    return (a[0] * s, a[1] * s, a[2] * s)


def v_dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def v_cross(a, b):
    return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])


def v_norm(a):
    length = math.sqrt(v_dot(a, a))
    return (0.0, 0.0, 0.0) if length < 1e-12 else v_scale(a, 1.0 / length)


class Chart:
    """A flat piece of a group's surface: its vertices, their coordinates in the piece's own plane
    (world units, from (0, 0) to `size`), and the tiling pattern's coordinates there:
    pattern = flat * scale + offset."""

    def __init__(self, group, verts, flat, size, scale, offset=(0.0, 0.0)):
        self.group, self.verts, self.flat = group, list(verts), list(flat)
        self.size, self.scale, self.offset = size, scale, offset
        self.at = None  # lower-left corner in the atlas (world units), once packed

    def moved(self, base):
        c = Chart(self.group, [v + base for v in self.verts], self.flat, self.size, self.scale, self.offset)
        c.at = self.at
        return c


class Atlas:
    """A group's charts placed in a square of `side` world units (the texture spans it)."""

    def __init__(self, side, charts, gutter):
        self.side, self.charts, self.gutter = side, charts, gutter

    def pattern_at(self, x, y):
        """The tiling pattern's coordinates of atlas point (x, y) (world units): from the chart it
        lies in, or outside every chart from the nearest chart's edge, so that filtering at a
        chart's border never mixes in another chart's look."""
        best, best_d = None, None
        for c in self.charts:
            cx = min(max(x - c.at[0], 0.0), c.size[0])
            cy = min(max(y - c.at[1], 0.0), c.size[1])
            d = math.hypot(x - c.at[0] - cx, y - c.at[1] - cy)
            if best_d is None or d < best_d:
                best, best_d = (c, cx, cy), d
        c, cx, cy = best
        return (cx * c.scale[0] + c.offset[0], cy * c.scale[1] + c.offset[1])


class Mesh:
    """Vertices (position, normal, uv) and triangles by group."""

    def __init__(self):
        self.positions = []
        self.normals = []
        self.uvs = []
        self.groups = {}  # name -> list of (a, b, c)
        self.order = []   # group names in order of first use
        self.charts = []

    def vertex(self, p, n, uv):
        self.positions.append(tuple(float(c) for c in p))
        self.normals.append(v_norm(n))
        self.uvs.append((float(uv[0]), float(uv[1])))
        return len(self.positions) - 1

    def tri(self, group, a, b, c, outward=None):
        """A triangle; with `outward` it is turned to face that direction."""
        if outward is not None:
            pa, pb, pc = self.positions[a], self.positions[b], self.positions[c]
            if v_dot(v_cross(v_sub(pb, pa), v_sub(pc, pa)), outward) < 0.0:
                b, c = c, b
        if group not in self.groups:
            self.groups[group] = []
            self.order.append(group)
        self.groups[group].append((a, b, c))

    def quad(self, group, a, b, c, d, outward=None):
        self.tri(group, a, b, c, outward)
        self.tri(group, a, c, d, outward)

    def append(self, other, offset=(0.0, 0.0, 0.0), group=None):
        """Adds another mesh's triangles (moved by `offset`, optionally into one group)."""
        base = len(self.positions)
        for p, n, uv in zip(other.positions, other.normals, other.uvs):
            self.vertex(v_add(p, offset), n, uv)
        for name in other.order:
            for a, b, c in other.groups[name]:
                self.tri(group or name, a + base, b + base, c + base)
        for chart in other.charts:
            moved = chart.moved(base)
            if group:
                moved.group = group
            self.charts.append(moved)
        return self

    def pack(self, group, gutter):
        """Lays out the charts of `group` in one square, `gutter` world units apart and from the
        edges, and gives their vertices atlas uvs in [0, 1]. Rows of charts, tallest first; the
        square is the smallest (in 1 % steps) that holds them. Returns the Atlas."""
        charts = sorted((c for c in self.charts if c.group == group), key=lambda c: (-c.size[1], -c.size[0]))
        if not charts:
            raise ValueError("no charts in group %s" % group)
        side = max(max(c.size[0] for c in charts), math.sqrt(sum(c.size[0] * c.size[1] for c in charts))) + 2 * gutter
        while True:
            x, y, row = gutter, gutter, 0.0
            fits = True
            for c in charts:
                if x + c.size[0] + gutter > side + 1e-9:
                    x, y, row = gutter, y + row + gutter, 0.0
                c.at = (x, y)
                x += c.size[0] + gutter
                row = max(row, c.size[1])
                if y + c.size[1] + gutter > side + 1e-9:
                    fits = False
            if fits:
                break
            side *= 1.01
        for c in charts:
            for v, (fu, fv) in zip(c.verts, c.flat):
                self.uvs[v] = ((c.at[0] + fu) / side, (c.at[1] + fv) / side)
        return Atlas(side, charts, gutter)

    def bounds(self):
        lo = [min(p[i] for p in self.positions) for i in range(3)]
        hi = [max(p[i] for p in self.positions) for i in range(3)]
        return tuple(lo), tuple(hi)

    def translate(self, d):
        self.positions = [v_add(p, d) for p in self.positions]
        return self

    def section_extents(self, cut_x):
        """The box of the part with x <= cut_x, as the slicer leaves it: the vertices below the
        plane and the points where edges cross it. None when the plane misses the mesh."""
        pts = [p for p in self.positions if p[0] <= cut_x]
        if not pts or len(pts) == len(self.positions):
            return None
        for name in self.order:
            for tri in self.groups[name]:
                for i in range(3):
                    p, q = self.positions[tri[i]], self.positions[tri[(i + 1) % 3]]
                    if (p[0] - cut_x) * (q[0] - cut_x) < 0.0:
                        t = (cut_x - p[0]) / (q[0] - p[0])
                        pts.append(v_add(p, v_scale(v_sub(q, p), t)))
        lo = [min(p[i] for p in pts) for i in range(3)]
        hi = [max(p[i] for p in pts) for i in range(3)]
        lo[0] = min(lo[0], cut_x)
        hi[0] = cut_x
        return tuple(lo), tuple(hi)

    def welded(self):
        """A copy in which vertices equal in position, normal and uv (as written) are one, and
        triangles that collapsed to a line or a point are gone."""
        m = Mesh()
        index = {}
        remap = []
        for p, n, uv in zip(self.positions, self.normals, self.uvs):
            key = ("%.5f %.5f %.5f" % (-p[0], p[1], p[2]), "%.5f %.5f %.5f" % (-n[0], n[1], n[2]), "%.5f %.5f" % uv)
            if key not in index:
                index[key] = m.vertex(p, n, uv)
            remap.append(index[key])
        for name in self.order:
            for a, b, c in self.groups[name]:
                a, b, c = remap[a], remap[b], remap[c]
                pa, pb, pc = m.positions[a], m.positions[b], m.positions[c]
                if v_dot(v_cross(v_sub(pb, pa), v_sub(pc, pa)), v_cross(v_sub(pb, pa), v_sub(pc, pa))) < 1e-14:
                    continue
                m.tri(name, a, b, c)
        return m

    def write_obj(self, path, title):
        m = self.welded()
        lines = ["# %s" % title, "# made by tools/game_content/make_meshes.py; do not edit by hand", "o %s" % title.split()[0]]
        for p in m.positions:
            lines.append("v %.5f %.5f %.5f" % (-p[0], p[1], p[2]))
        for uv in m.uvs:
            lines.append("vt %.5f %.5f" % uv)
        for n in m.normals:
            lines.append("vn %.5f %.5f %.5f" % (-n[0], n[1], n[2]))
        for name in m.order:
            lines.append("usemtl %s" % name)
            for a, b, c in m.groups[name]:
                # Reversed, because the mirror in x turns the winding around.
                lines.append("f %d/%d/%d %d/%d/%d %d/%d/%d" % (a + 1, a + 1, a + 1, c + 1, c + 1, c + 1, b + 1, b + 1, b + 1))
        with open(path, "w", newline="\n") as f:
            f.write("\n".join(lines) + "\n")


# ----------------------------------------------------------------------------------------------
# Sections: closed 2D outlines (counter-clockwise in the (a, b) plane) that lofts sweep.

def circle(n, ra=1.0, rb=1.0, phase=0.0):
    return [(ra * math.cos(phase + 2 * math.pi * i / n), rb * math.sin(phase + 2 * math.pi * i / n)) for i in range(n)]


def rectangle(ha, hb, rounding=0.0, per_corner=3):
    """A rectangle of half sizes ha, hb, optionally with rounded corners."""
    if rounding <= 0.0:
        return [(ha, -hb), (ha, hb), (-ha, hb), (-ha, -hb)]
    pts = []
    corners = [(ha - rounding, -hb + rounding, -90), (ha - rounding, hb - rounding, 0),
               (-ha + rounding, hb - rounding, 90), (-ha + rounding, -hb + rounding, 180)]
    for cx, cy, start in corners:
        for k in range(per_corner + 1):
            ang = math.radians(start + 90.0 * k / per_corner)
            pts.append((cx + rounding * math.cos(ang), cy + rounding * math.sin(ang)))
    return pts


def section_normals(section, smooth_angle=50.0):
    """Per point: (normal before, normal after) of the outline; equal where the corner is
    smooth. Outward for a counter-clockwise outline."""
    n = len(section)
    edge_normals = []
    for i in range(n):
        a, b = section[i], section[(i + 1) % n]
        da, db = b[0] - a[0], b[1] - a[1]
        length = math.hypot(da, db) or 1.0
        edge_normals.append((db / length, -da / length))
    out = []
    for i in range(n):
        before, after = edge_normals[i - 1], edge_normals[i]
        cos_angle = before[0] * after[0] + before[1] * after[1]
        if cos_angle >= math.cos(math.radians(smooth_angle)):
            m = (before[0] + after[0], before[1] + after[1])
            length = math.hypot(*m) or 1.0
            m = (m[0] / length, m[1] / length)
            out.append((m, m))
        else:
            out.append((before, after))
    return out


def _axes(axis):
    """(along, a, b) index triples: the loft runs along `along`, sections lie in (a, b), and
    the frame (along, a, b) keeps the handedness of (x, y, z)."""
    return {"x": (0, 1, 2), "y": (1, 2, 0), "z": (2, 0, 1)}[axis]


def _point(axis, t, a, b):
    i, j, k = _axes(axis)
    p = [0.0, 0.0, 0.0]
    p[i], p[j], p[k] = t, a, b
    return tuple(p)


def loft(section, stations, groups, axis="x", smooth_angle=50.0, cap_groups=None, u_repeat=1.0,
         v_along=1.0, smooth_stations=True, back_seam=False):
    """Sweeps `section` along `axis` through stations (t, scale_a, scale_b, offset_a, offset_b).

    With back_seam the outline starts (u = 0) at its point farthest towards world +z, away from
    the camera, so the side's seam is out of sight.

    groups[k] names the group of the band between station k and k + 1 (a single name for all);
    the ends are closed by flat caps (cap_groups = (start, end), default the first and last band
    groups). Side normals follow the surface (smooth across stations when smooth_stations, split
    at outline corners sharper than smooth_angle); caps have flat normals. UVs: u runs around the
    outline (u_repeat times), v along the sweep (v_along per unit of length)."""
    m = Mesh()
    if back_seam:
        k = _axes(axis).index(2)  # where z sits in (along, a, b)
        if k > 0:
            t, sa, sb, oa, ob = stations[0]
            depth = [(p[0] * sa + oa) if k == 1 else (p[1] * sb + ob) for p in section]
            start = depth.index(max(depth))
            section = section[start:] + section[:start]
    if isinstance(groups, str):
        groups = [groups] * (len(stations) - 1)
    if cap_groups is None:
        cap_groups = (groups[0], groups[-1])
    n = len(section)
    sn = section_normals(section, smooth_angle)
    per = [0.0]
    for i in range(n):
        a, b = section[i], section[(i + 1) % n]
        per.append(per[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
    total = per[-1] or 1.0
    last = len(stations) - 1

    def pos(k, i):
        t, sa, sb, oa, ob = stations[k]
        return _point(axis, t, section[i % n][0] * sa + oa, section[i % n][1] * sb + ob)

    def normal(k, i, which, band):
        """At station k, outline point i; which = 0 for the edge before the point, 1 after;
        band = the band being built (its two stations give the sweep slope when not smooth)."""
        na, nb = sn[i][which]
        t, sa, sb, _, _ = stations[k]
        hint = v_norm(_point(axis, 0.0, na / max(sa, 1e-4), nb / max(sb, 1e-4)))
        smooth = sn[i][0] == sn[i][1]
        if smooth:
            along = v_sub(pos(k, i + 1), pos(k, i - 1))
        elif which == 1:
            along = v_sub(pos(k, i + 1), pos(k, i))
        else:
            along = v_sub(pos(k, i), pos(k, i - 1))
        if smooth_stations:
            k0, k1 = max(k - 1, 0), min(k + 1, last)
        else:
            k0, k1 = band, band + 1
        sweep = v_sub(pos(k1, i), pos(k0, i))
        nrm = v_norm(v_cross(sweep, along))
        if v_dot(nrm, nrm) < 0.5:
            return hint
        return nrm if v_dot(nrm, hint) >= 0.0 else v_scale(nrm, -1.0)

    # The side's chart: around the outline at the widest station's perimeter, along the sweep as
    # the stations' distance; one chart per run of bands of one group.
    def perimeter(k):
        _, sa, sb, _, _ = stations[k]
        return sum(math.hypot((section[(i + 1) % n][0] - section[i][0]) * sa, (section[(i + 1) % n][1] - section[i][1]) * sb)
                   for i in range(n))
    width = max(perimeter(k) for k in range(last + 1))
    for k in range(last):
        group = groups[k]
        v0 = (stations[k][0] - stations[0][0]) * v_along
        v1 = (stations[k + 1][0] - stations[0][0]) * v_along
        if k == 0 or groups[k - 1] != group:
            chart = Chart(group, [], [], None, (u_repeat / width, v_along), (0.0, v0))
            chart.start = stations[k][0]
            m.charts.append(chart)
        t0, t1 = abs(stations[k][0] - chart.start), abs(stations[k + 1][0] - chart.start)
        chart.size = (width, t1)
        for i in range(n):
            i1 = (i + 1) % n
            u0, u1 = per[i] / total * u_repeat, per[i + 1] / total * u_repeat
            n00, n01 = normal(k, i, 1, k), normal(k, i1, 0, k)
            n10, n11 = normal(k + 1, i, 1, k), normal(k + 1, i1, 0, k)
            q = [m.vertex(pos(k, i), n00, (u0, v0)), m.vertex(pos(k, i1), n01, (u1, v0)),
                 m.vertex(pos(k + 1, i1), n11, (u1, v1)), m.vertex(pos(k + 1, i), n10, (u0, v1))]
            chart.verts += q
            chart.flat += [(per[i] / total * width, t0), (per[i + 1] / total * width, t0),
                           (per[i + 1] / total * width, t1), (per[i] / total * width, t1)]
            m.quad(group, q[0], q[1], q[2], q[3], v_add(v_add(n00, n01), v_add(n10, n11)))
    # Caps: a fan from the centre of each end.
    for which, k, sign in ((0, 0, -1.0), (1, last, 1.0)):
        t, sa, sb, oa, ob = stations[k]
        if sa < 1e-6 or sb < 1e-6:
            continue
        cap_normal = _point(axis, sign, 0.0, 0.0)
        pts = [(section[i][0] * sa + oa, section[i][1] * sb + ob) for i in range(n)]
        la = [p[0] for p in pts]
        lb = [p[1] for p in pts]
        amin, amax, bmin, bmax = min(la), max(la), min(lb), max(lb)

        def uv(p):
            return ((p[0] - amin) / ((amax - amin) or 1.0), (p[1] - bmin) / ((bmax - bmin) or 1.0))

        centre = (sum(la) / n, sum(lb) / n)
        c = m.vertex(_point(axis, t, *centre), cap_normal, uv(centre))
        idx = [m.vertex(_point(axis, t, *p), cap_normal, uv(p)) for p in pts]
        for i in range(n):
            m.tri(cap_groups[which], c, idx[i], idx[(i + 1) % n], cap_normal)
        w, h = (amax - amin) or 1e-6, (bmax - bmin) or 1e-6
        m.charts.append(Chart(cap_groups[which], [c] + idx, [(p[0] - amin, p[1] - bmin) for p in [centre] + pts],
                              (w, h), (1.0 / w, 1.0 / h)))
    return m


def lathe(profile, segments, group, axis="x", ra=1.0, rb=1.0, **kw):
    """A surface of revolution: profile [(t, radius)], elliptical when ra != rb."""
    stations = [(t, r * ra, r * rb, 0.0, 0.0) for t, r in profile]
    return loft(circle(segments), stations, group, axis=axis, **kw)


def box(lo, hi, group, uv_scale=1.0):
    """An axis-aligned box with a flat normal and the whole texture on each face."""
    m = Mesh()
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    faces = [
        ((1, 0, 0), [(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)]),
        ((-1, 0, 0), [(x0, y0, z1), (x0, y1, z1), (x0, y1, z0), (x0, y0, z0)]),
        ((0, 1, 0), [(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)]),
        ((0, -1, 0), [(x0, y0, z1), (x0, y0, z0), (x1, y0, z0), (x1, y0, z1)]),
        ((0, 0, 1), [(x1, y0, z1), (x1, y1, z1), (x0, y1, z1), (x0, y0, z1)]),
        ((0, 0, -1), [(x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0)]),
    ]
    for normal, corners in faces:
        uvs = [(0, 0), (0, uv_scale), (uv_scale, uv_scale), (uv_scale, 0)]
        idx = [m.vertex(p, normal, uv) for p, uv in zip(corners, uvs)]
        m.quad(group, idx[0], idx[1], idx[2], idx[3], normal)
        # The face's own sizes: from corner 0 towards corner 1 (the uv's v) and towards corner 3 (u).
        fv = math.sqrt(v_dot(v_sub(corners[1], corners[0]), v_sub(corners[1], corners[0])))
        fu = math.sqrt(v_dot(v_sub(corners[3], corners[0]), v_sub(corners[3], corners[0])))
        m.charts.append(Chart(group, idx, [(0, 0), (0, fv), (fu, fv), (fu, 0)], (fu, fv), (uv_scale / fu, uv_scale / fv)))
    return m


def uv_sphere(center, radii, group, rings=10, segments=16):
    """An ellipsoid around `center` with radii (rx, ry, rz): a lathe about y."""
    rx, ry, rz = radii
    profile = []
    for i in range(rings + 1):
        a = -math.pi / 2 + math.pi * i / rings
        profile.append((math.sin(a) * ry, max(math.cos(a), 0.02)))
    m = loft(circle(segments), [(t, r * rz, r * rx, 0.0, 0.0) for t, r in profile], group, axis="y")
    return m.translate(center)


def rotate(mesh, axis, degrees):
    """Turns a mesh about a coordinate axis through the origin, as the engine's rotations do
    (left-handed: about y, +z turns towards +x; about z, +x turns towards +y; about x, +y turns
    towards +z). A rotation keeps the triangles' facing."""
    a = math.radians(degrees)
    c, s = math.cos(a), math.sin(a)
    if axis == "y":
        def r(p):
            return (p[0] * c + p[2] * s, p[1], -p[0] * s + p[2] * c)
    elif axis == "z":
        def r(p):
            return (p[0] * c - p[1] * s, p[0] * s + p[1] * c, p[2])
    else:
        def r(p):
            return (p[0], p[1] * c - p[2] * s, p[1] * s + p[2] * c)
    mesh.positions = [r(p) for p in mesh.positions]
    mesh.normals = [r(n) for n in mesh.normals]
    return mesh

