#include "platform/slicing/MeshCut.h"

#include "platform/geometry/Mesh.h"
#include "platform/slicing/FlatIndex.h"
#include "platform/slicing/PolygonTriangulator.h"
#include "platform/slicing/SectionLoops.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Engine {

TextureRegion TextureRegion::FromPixels(int textureWidth, int textureHeight, int x, int y, int width, int height) {
    TextureRegion r;
    if (textureWidth <= 0 || textureHeight <= 0) return r;
    width = std::min(width, textureWidth);
    height = std::min(height, textureHeight);
    r.startX = static_cast<float>(x) / static_cast<float>(textureWidth);
    r.startY = static_cast<float>(y) / static_cast<float>(textureHeight);
    r.endX = static_cast<float>(x + width) / static_cast<float>(textureWidth);
    r.endY = static_cast<float>(y + height) / static_cast<float>(textureHeight);
    return r;
}

namespace {

// Exact position, for welding points that several faces compute alike (-0 and +0 are one).
struct PositionKey {
    std::uint32_t x, y, z;
    bool operator==(const PositionKey& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct PositionKeyHash {
    std::size_t operator()(const PositionKey& k) const {
        std::uint64_t h = k.x * 0x9E3779B97F4A7C15ull;
        h ^= (h >> 29) + k.y * 0xBF58476D1CE4E5B9ull;
        h ^= (h >> 31) + k.z * 0x94D049BB133111EBull;
        return static_cast<std::size_t>(h ^ (h >> 32));
    }
};

struct EdgeKeyHash {
    std::size_t operator()(std::uint64_t k) const { return static_cast<std::size_t>(k); }  // FlatIndex mixes
};

PositionKey KeyOf(const Vector3& p) {
    PositionKey k;
    float x = p.x + 0.0f, y = p.y + 0.0f, z = p.z + 0.0f;
    std::memcpy(&k.x, &x, 4);
    std::memcpy(&k.y, &y, 4);
    std::memcpy(&k.z, &z, 4);
    return k;
}

bool Before(const Vector3& a, const Vector3& b) {
    if (a.x != b.x) return a.x < b.x;
    if (a.y != b.y) return a.y < b.y;
    return a.z < b.z;
}

// The direction of v at unit length, or v itself when it has none; in double, so that lengths
// beyond the float range (1e-30, 1e30) do not under- or overflow.
Vector3 Normalized(const Vector3& v) {
    glm::dvec3 d(v);
    double length = glm::length(d);
    return length > 0.0 && std::isfinite(length) ? Vector3(d / length) : v;
}

struct Attributes {
    bool normals = false, tangents = false, uv = false;
};

// One output part: the source vertices it uses (copied at first use), new vertices, triangles.
class Part {
public:
    Part(const Mesh& source, Attributes attributes, int subMeshes)
        : _source(source), _attributes(attributes), _remap(source.Vertices().size(), -1),
          _subMeshes(static_cast<size_t>(subMeshes)) {}

    std::uint32_t Original(std::uint32_t i) {
        std::int32_t& slot = _remap[i];
        if (slot < 0) {
            slot = static_cast<std::int32_t>(_positions.size());
            _positions.push_back(_source.Vertices()[i]);
            if (_attributes.normals) _normals.push_back(_source.Normals()[i]);
            if (_attributes.tangents) _tangents.push_back(_source.Tangents()[i]);
            _uv.push_back(_attributes.uv ? _source.UV()[i] : Vector2(0.0f));
        }
        return static_cast<std::uint32_t>(slot);
    }

    std::uint32_t Add(const Vector3& p, const Vector3& n, const Vector4& t, const Vector2& uv) {
        _positions.push_back(p);
        if (_attributes.normals) _normals.push_back(n);
        if (_attributes.tangents) _tangents.push_back(t);
        _uv.push_back(uv);
        return static_cast<std::uint32_t>(_positions.size() - 1);
    }

    void Triangle(int subMesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        auto& list = _subMeshes[static_cast<size_t>(subMesh)];
        list.push_back(a);
        list.push_back(b);
        list.push_back(c);
        ++_triangles;
    }

    std::size_t TriangleCount() const { return _triangles; }

    // Room for about `share` of the source (plus the cut's new vertices), so that the lists
    // rarely grow on the way.
    void Reserve(const Mesh& source, double share) {
        auto part = [share](std::size_t n) { return static_cast<std::size_t>(static_cast<double>(n) * share) + 64; };
        std::size_t vertices = part(source.Vertices().size());
        _positions.reserve(vertices);
        if (_attributes.normals) _normals.reserve(vertices);
        if (_attributes.tangents) _tangents.reserve(vertices);
        _uv.reserve(vertices);
        for (int i = 0; i < source.SubMeshCount() && i < static_cast<int>(_subMeshes.size()); ++i)
            _subMeshes[static_cast<size_t>(i)].reserve(part(source.GetTriangles(i).size()) + 6 * 64);
    }

    std::shared_ptr<Mesh> Build(const std::string& name) {
        auto mesh = std::make_shared<Mesh>();
        mesh->SetName(name);
        mesh->SetVertices(std::move(_positions));
        if (_attributes.normals) mesh->SetNormals(std::move(_normals));
        if (_attributes.tangents) mesh->SetTangents(std::move(_tangents));
        mesh->SetUV(std::move(_uv));
        mesh->SetSubMeshCount(static_cast<int>(_subMeshes.size()));
        for (size_t i = 0; i < _subMeshes.size(); ++i) mesh->SetTriangles(std::move(_subMeshes[i]), static_cast<int>(i));
        return mesh;
    }

private:
    const Mesh& _source;
    Attributes _attributes;
    std::vector<std::int32_t> _remap;
    std::vector<Vector3> _positions, _normals;
    std::vector<Vector4> _tangents;
    std::vector<Vector2> _uv;
    std::vector<std::vector<std::uint32_t>> _subMeshes;
    std::size_t _triangles = 0;
};

// A corner of a clipped triangle: a source vertex or a point on a crossed edge.
struct Corner {
    bool cut;
    std::uint32_t id;  // source vertex, or index into the cut points
};

struct CutPoint {
    std::uint32_t lower, upper;  // the vertex in each part
    std::uint32_t point;         // the welded section point
};

class Cutter {
public:
    Cutter(const Mesh& mesh, const Vector3& normal, const std::vector<double>& side, int subMeshes, Attributes attributes)
        : lower(mesh, attributes, subMeshes), upper(mesh, attributes, subMeshes), _mesh(mesh), _normal(normal), _side(side), _vertexPoint(side.size(), -1), _attributes(attributes) {}

    void SplitTriangle(int subMesh, const std::uint32_t v[3]);
    void Cap(const TextureRegion& region, int capSubMesh);

    Part lower, upper;

private:
    static int Sign(double s) { return s > 0.0 ? 1 : (s < 0.0 ? -1 : 0); }
    bool FacesAlongNormal(const std::uint32_t v[3]) const;
    std::uint32_t PointAt(const Vector3& p);
    std::uint32_t PointOf(const Corner& c);
    std::uint32_t CutEdge(std::uint32_t a, std::uint32_t b);
    std::uint32_t In(Part& part, const Corner& c, bool isLower) {
        return c.cut ? (isLower ? _cuts[c.id].lower : _cuts[c.id].upper) : part.Original(c.id);
    }
    bool OnPlane(const Corner& c) const { return c.cut || _side[c.id] == 0.0; }

    const Mesh& _mesh;
    Vector3 _normal;
    const std::vector<double>& _side;
    std::vector<std::int32_t> _vertexPoint;  // section point of an on-plane source vertex
    FlatIndex<std::uint64_t, EdgeKeyHash> _edgeCuts;
    std::vector<CutPoint> _cuts;
    FlatIndex<PositionKey, PositionKeyHash> _pointIds;
    std::vector<Vector3> _points;
    std::vector<Segment> _segments;  // along the lower part's faces
    Attributes _attributes;
};

std::uint32_t Cutter::PointAt(const Vector3& p) {
    auto [id, added] = _pointIds.TryEmplace(KeyOf(p), static_cast<std::uint32_t>(_points.size()));
    if (added) _points.push_back(p);
    return id;
}

std::uint32_t Cutter::PointOf(const Corner& c) {
    if (c.cut) return _cuts[c.id].point;
    std::int32_t& slot = _vertexPoint[c.id];
    if (slot < 0) slot = static_cast<std::int32_t>(PointAt(_mesh.Vertices()[c.id]));
    return static_cast<std::uint32_t>(slot);
}

// The point where the edge a-b crosses the plane, made once per edge and shared by both parts.
std::uint32_t Cutter::CutEdge(std::uint32_t a, std::uint32_t b) {
    std::uint32_t i = std::min(a, b), j = std::max(a, b);
    auto [id, added] = _edgeCuts.TryEmplace((static_cast<std::uint64_t>(i) << 32) | j, static_cast<std::uint32_t>(_cuts.size()));
    if (!added) return id;

    // The position is computed from the endpoints in a fixed order of their positions, so a
    // face across a seam (other vertex indices, same positions) finds the very same point.
    const auto& pos = _mesh.Vertices();
    bool iFirst = Before(pos[i], pos[j]);
    std::uint32_t f = iFirst ? i : j, s = iFirst ? j : i;
    double tf = _side[f] / (_side[f] - _side[s]);
    Vector3 p(glm::dvec3(pos[f]) + (glm::dvec3(pos[s]) - glm::dvec3(pos[f])) * tf);
    float t = static_cast<float>(iFirst ? tf : 1.0 - tf);  // from i towards j

    Vector3 n(0.0f);
    Vector4 tangent(0.0f);
    Vector2 uv(0.0f);
    if (_attributes.normals) n = Normalized(glm::mix(_mesh.Normals()[i], _mesh.Normals()[j], t));
    if (_attributes.tangents) {
        const Vector4 &ti = _mesh.Tangents()[i], &tj = _mesh.Tangents()[j];
        tangent = Vector4(Normalized(glm::mix(Vector3(ti), Vector3(tj), t)), t < 0.5f ? ti.w : tj.w);
    }
    if (_attributes.uv) uv = glm::mix(_mesh.UV()[i], _mesh.UV()[j], t);

    CutPoint cp;
    cp.lower = lower.Add(p, n, tangent, uv);
    cp.upper = upper.Add(p, n, tangent, uv);
    cp.point = PointAt(p);
    _cuts.push_back(cp);
    return id;
}

bool Cutter::FacesAlongNormal(const std::uint32_t v[3]) const {
    const auto& pos = _mesh.Vertices();
    glm::dvec3 a(pos[v[0]]), b(pos[v[1]]), c(pos[v[2]]);
    return glm::dot(glm::cross(b - a, c - a), glm::dvec3(_normal)) > 0.0;
}

void Cutter::SplitTriangle(int subMesh, const std::uint32_t v[3]) {
    int c[3] = {Sign(_side[v[0]]), Sign(_side[v[1]]), Sign(_side[v[2]])};
    if (c[0] == 0 && c[1] == 0 && c[2] == 0 && FacesAlongNormal(v)) {
        // Lying in the plane with the material below it: the face closes the lower part there,
        // and its edges bound the section like those of faces that end on the plane (edges it
        // shares with such faces cancel).
        lower.Triangle(subMesh, lower.Original(v[0]), lower.Original(v[1]), lower.Original(v[2]));
        for (int k = 0; k < 3; ++k) _segments.emplace_back(PointOf({false, v[k]}), PointOf({false, v[(k + 1) % 3]}));
        return;
    }
    if (c[0] >= 0 && c[1] >= 0 && c[2] >= 0) {
        // Above, or lying in the plane facing against the normal (material above it) or with
        // no area: such faces go up and give no outline.
        upper.Triangle(subMesh, upper.Original(v[0]), upper.Original(v[1]), upper.Original(v[2]));
        return;
    }
    Corner lo[4], up[4];
    int nl = 0, nu = 0;
    for (int k = 0; k < 3; ++k) {
        std::uint32_t a = v[k], b = v[(k + 1) % 3];
        int ca = c[k], cb = c[(k + 1) % 3];
        if (ca <= 0) lo[nl++] = {false, a};
        if (ca >= 0) up[nu++] = {false, a};
        if (ca * cb < 0) {
            Corner q{true, CutEdge(a, b)};
            lo[nl++] = q;
            up[nu++] = q;
        }
    }
    for (int k = 1; k + 1 < nl; ++k) lower.Triangle(subMesh, In(lower, lo[0], true), In(lower, lo[k], true), In(lower, lo[k + 1], true));
    for (int k = 1; k + 1 < nu; ++k) upper.Triangle(subMesh, In(upper, up[0], false), In(upper, up[k], false), In(upper, up[k + 1], false));
    // The lower piece's edge that lies in the plane, in the piece's winding.
    for (int k = 0; k < nl && nl >= 3; ++k) {
        const Corner &a = lo[k], &b = lo[(k + 1) % nl];
        if (OnPlane(a) && OnPlane(b)) {
            _segments.emplace_back(PointOf(a), PointOf(b));
            break;
        }
    }
}

void Cutter::Cap(const TextureRegion& region, int capSubMesh) {
    std::vector<std::vector<std::uint32_t>> loops = ChainSegments(_segments, _points.size());
    if (loops.empty()) return;

    Vector3 u = glm::cross(_normal, Vectors::Up);
    if (glm::length(u) < 1e-5f) u = glm::cross(_normal, Vectors::Forward);
    u = glm::normalize(u);
    Vector3 v = glm::cross(u, _normal);

    // Projected in double: float products would merge nearby points and overflow on very
    // large meshes.
    const glm::dvec3 du(u), dv(v);
    std::vector<Point2> flat(_points.size());
    double minU = std::numeric_limits<double>::max(), minV = minU, maxU = -minU, maxV = -minU;
    for (const auto& loop : loops) {
        for (std::uint32_t id : loop) {
            const glm::dvec3 p(_points[id]);
            flat[id] = {glm::dot(p, du), glm::dot(p, dv)};
            minU = std::min(minU, flat[id].x);
            maxU = std::max(maxU, flat[id].x);
            minV = std::min(minV, flat[id].y);
            maxV = std::max(maxV, flat[id].y);
        }
    }
    // Section loops run along the lower faces, which makes outlines counter-clockwise in
    // (u, v); the triangles then come out facing -normal: the upper cap as they are, the lower
    // cap turned over.
    std::vector<Triangle> triangles = TriangulatePolygons(flat, loops);

    Vector3 tangentDir = region.endX >= region.startX ? u : -u;
    Vector3 bitangentDir = region.endY >= region.startY ? v : -v;
    float wLower = glm::dot(glm::cross(_normal, tangentDir), bitangentDir) < 0.0f ? -1.0f : 1.0f;
    float wUpper = glm::dot(glm::cross(-_normal, tangentDir), bitangentDir) < 0.0f ? -1.0f : 1.0f;
    double spanU = maxU - minU, spanV = maxV - minV;

    std::vector<std::int32_t> lowerVertex(_points.size(), -1), upperVertex(_points.size(), -1);
    auto vertexOf = [&](std::uint32_t id, bool isLower) {
        std::int32_t& slot = isLower ? lowerVertex[id] : upperVertex[id];
        if (slot < 0) {
            Vector2 unit(spanU > 0.0 ? static_cast<float>((flat[id].x - minU) / spanU) : 0.0f,
                         spanV > 0.0 ? static_cast<float>((flat[id].y - minV) / spanV) : 0.0f);
            Vector2 uv = region.Map(unit);
            Part& part = isLower ? lower : upper;
            Vector3 n = isLower ? _normal : -_normal;
            slot = static_cast<std::int32_t>(part.Add(_points[id], n, Vector4(tangentDir, isLower ? wLower : wUpper), uv));
        }
        return static_cast<std::uint32_t>(slot);
    };
    for (const Triangle& t : triangles) {
        upper.Triangle(capSubMesh, vertexOf(t[0], false), vertexOf(t[1], false), vertexOf(t[2], false));
        lower.Triangle(capSubMesh, vertexOf(t[0], true), vertexOf(t[2], true), vertexOf(t[1], true));
    }
}

}  // namespace

std::optional<MeshSlice> SliceMesh(const Mesh& mesh, const Plane& plane, const TextureRegion& region, int capSubMesh) {
    // Lengths in double: a float length of (1e-30, 0, 0) or of a box 1e20 across would under- or
    // overflow and refuse a plane or mesh that is perfectly usable.
    const glm::dvec3 planeNormal(plane.normal);
    const double length = glm::length(planeNormal);
    if (!(length > 0.0) || !std::isfinite(length) || !std::isfinite(plane.distance)) return std::nullopt;
    const glm::dvec3 unit = planeNormal / length;
    const double distance = static_cast<double>(plane.distance) / length;
    const Vector3 normal(unit);

    const auto& positions = mesh.Vertices();
    std::vector<double> side(positions.size());
    glm::dvec3 lo(std::numeric_limits<double>::max()), hi(-std::numeric_limits<double>::max());
    for (size_t i = 0; i < positions.size(); ++i) {
        const glm::dvec3 p(positions[i]);
        double s = glm::dot(unit, p) + distance;
        if (!std::isfinite(s)) return std::nullopt;
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
        side[i] = s;
    }
    const double tolerance = positions.empty() ? 0.0 : 1e-5 * glm::length(hi - lo);
    std::size_t below = 0, above = 0;
    for (double& s : side) {
        if (std::fabs(s) <= tolerance) s = 0.0;
        below += s < 0.0;
        above += s > 0.0;
    }
    if (below == 0 || above == 0) return std::nullopt;

    Attributes attributes;
    attributes.normals = mesh.Normals().size() == positions.size();
    attributes.tangents = mesh.Tangents().size() == positions.size();
    attributes.uv = mesh.UV().size() == positions.size();

    int sources = mesh.SubMeshCount();
    bool appended = capSubMesh < 0 || capSubMesh >= sources;
    int capIndex = appended ? sources : capSubMesh;
    Cutter cutter(mesh, normal, side, sources + (appended ? 1 : 0), attributes);
    double count = static_cast<double>(positions.size());
    cutter.lower.Reserve(mesh, static_cast<double>(below) / count * 1.05);
    cutter.upper.Reserve(mesh, static_cast<double>(above) / count * 1.05);
    for (int sub = 0; sub < sources; ++sub) {
        const auto& indices = mesh.GetTriangles(sub);
        for (size_t t = 0; t + 2 < indices.size(); t += 3) cutter.SplitTriangle(sub, &indices[t]);
    }
    if (cutter.lower.TriangleCount() == 0 || cutter.upper.TriangleCount() == 0) return std::nullopt;
    cutter.Cap(region, capIndex);

    MeshSlice slice;
    slice.lower = cutter.lower.Build("Lower_Hull");
    slice.upper = cutter.upper.Build("Upper_Hull");
    slice.capSubMesh = capIndex;
    slice.capAppended = appended;
    return slice;
}

}  // namespace Engine
