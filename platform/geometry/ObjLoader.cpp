/*
 * Reads a mesh from OBJ text in one pass and builds it at the end. Statement lines fill the
 * position, texture coordinate and normal lists, and each face turns its corners into vertex ids
 * and appends triangles to the sub-mesh of the current material. Corners are checked against the
 * lists as they stand when the face is read, so data must come before the faces that use it. After
 * the last line the distinct corners, in order of first use, become the mesh's vertices, mirrored
 * in x. Malformed input throws at once, so no partly built mesh reaches the caller.
 */
#include "platform/geometry/ObjLoader.h"

#include "platform/base/CharConv.h"
#include "platform/base/Errors.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

namespace Engine {
namespace {

// The ordering compares all three indices, so corners that share a position but differ in normal
// or texture coordinate become separate vertices.
struct Corner {
    int v = 0, t = 0, n = 0;  // 1-based after resolution; 0 = absent
    bool operator<(const Corner& o) const { return std::tie(v, t, n) < std::tie(o.v, o.t, o.n); }
};

class ObjParser {
public:
    explicit ObjParser(const std::string& origin) : _origin(origin) {}

    // Blank lines are counted too, so that errors name the right line. Words left over after the
    // numbers a statement needs are ignored, such as a fourth value on a v line.
    ObjResult Run(const std::string& text) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            ++_line;
            size_t hash = line.find('#');
            if (hash != std::string::npos) line.resize(hash);
            std::istringstream words(line);
            std::string key;
            if (!(words >> key)) continue;
            if (key == "v") _v.push_back(Vec3(words));
            else if (key == "vt") _t.push_back(Vec2(words));
            else if (key == "vn") _n.push_back(Normal(words));
            else if (key == "f") Face(words);
            else if (key == "usemtl") UseMaterial(words);
            else if (key == "o" || key == "g" || key == "s" || key == "mtllib" || key == "l" || key == "p") continue;
            else Fail("unknown statement \"" + key + "\"");
        }
        return Finish();
    }

private:
    [[noreturn]] void Fail(const std::string& what) const {
        throw ContentError(_line > 0 ? _origin + ":" + std::to_string(_line) : _origin, what);
    }

    // Locale-independent; NaN and infinity are refused, since one such vertex poisons the
    // bounds, the physics shape and every size the game measures.
    float Number(std::istringstream& words) {
        std::string w;
        if (!(words >> w)) Fail("missing number");
        const char* first = w.data() + (w[0] == '+' ? 1 : 0);
        const char* last = w.data() + w.size();
        double value = 0.0;
        auto [ptr, ec] = Engine::FromChars(first, last, value);
        if (ptr != last || ec == std::errc::invalid_argument) Fail("bad number \"" + w + "\"");
        // Parsing goes through a double, so 1e39 parses well enough but is refused here for not
        // fitting a float.
        if (ec != std::errc() || !std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
            Fail("the number \"" + w + "\" is not a finite float");
        return static_cast<float>(value);
    }
    Vector3 Vec3(std::istringstream& w) {
        // Separate initialisers run left to right, which keeps the values in file order; as
        // arguments of one function call their order would be unspecified.
        float x = Number(w), y = Number(w), z = Number(w);
        return {x, y, z};
    }
    Vector3 Normal(std::istringstream& w) {
        Vector3 n = Vec3(w);
        // Finish() normalises this vector, which would divide by zero. The squared length is
        // tested, so components whose squares underflow to zero are refused too.
        if (glm::dot(n, n) == 0.0f) Fail("a normal of zero length has no direction");
        return n;
    }
    Vector2 Vec2(std::istringstream& w) {
        float u = Number(w), v = Number(w);
        return {u, v};
    }

    int Index(const std::string& s, size_t count, const char* what) {
        if (s.empty()) return 0;
        int value = 0;
        auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
        if (ec != std::errc() || ptr != s.data() + s.size() || value == 0) Fail(std::string("bad ") + what + " index \"" + s + "\"");
        // Negative indices count back from the newest entry: with 8 defined, -1 gives 8 and -8
        // gives 1, while -9 gives 0 and fails the range check.
        int resolved = value < 0 ? static_cast<int>(count) + value + 1 : value;
        if (resolved < 1 || resolved > static_cast<int>(count))
            Fail(std::string(what) + " index " + s + " is out of range (" + std::to_string(count) + " defined)");
        return resolved;
    }

    // Missing parts stay empty and become index 0. In "7//3" the slashes are at 1 and 2, so t is
    // empty and n is "3"; in "7/2" there is no second slash and t takes the rest.
    Corner ParseCorner(const std::string& token) {
        Corner c;
        size_t s1 = token.find('/');
        std::string v = token.substr(0, s1), t, n;
        if (s1 != std::string::npos) {
            size_t s2 = token.find('/', s1 + 1);
            t = token.substr(s1 + 1, s2 == std::string::npos ? std::string::npos : s2 - s1 - 1);
            if (s2 != std::string::npos) n = token.substr(s2 + 1);
        }
        if (v.empty()) Fail("face corner \"" + token + "\" has no position");
        c.v = Index(v, _v.size(), "position");
        c.t = Index(t, _t.size(), "texture coordinate");
        c.n = Index(n, _n.size(), "normal");
        return c;
    }

    // _materials and _indices grow together, so one position finds both a name and its triangles.
    // Naming an earlier material again resumes its sub-mesh.
    void UseMaterial(std::istringstream& words) {
        std::string name;
        words >> name;
        auto it = std::find(_materials.begin(), _materials.end(), name);
        if (it == _materials.end()) {
            _materials.push_back(name);
            _indices.emplace_back();
            _current = _materials.size() - 1;
        } else {
            _current = static_cast<size_t>(it - _materials.begin());
        }
    }

    std::uint32_t VertexFor(const Corner& c) {
        auto it = _corners.find(c);
        if (it != _corners.end()) return it->second;
        // The id is also the corner's position in _order, because both containers gain an entry
        // together; Finish() relies on this.
        std::uint32_t id = static_cast<std::uint32_t>(_corners.size());
        _corners.emplace(c, id);
        _order.push_back(c);
        return id;
    }

    // Faces before the first usemtl go to a sub-mesh with an empty name, made here on demand. A
    // quad with ids 0 1 2 3 gives the triangles 0 2 1 and 0 3 2.
    void Face(std::istringstream& words) {
        std::vector<std::uint32_t> ids;
        std::string token;
        while (words >> token) ids.push_back(VertexFor(ParseCorner(token)));
        if (ids.size() < 3) Fail("a face needs at least three corners");
        if (_indices.empty()) {
            _materials.push_back("");
            _indices.emplace_back();
            _current = 0;
        }
        // Fan, with the corner order reversed for the handedness change.
        for (size_t i = 1; i + 1 < ids.size(); ++i) _indices[_current].insert(_indices[_current].end(), {ids[0], ids[i + 1], ids[i]});
    }

    ObjResult Finish() {
        if (_order.empty()) Fail("no faces: a mesh needs at least one triangle");
        std::vector<Vector3> positions, normals;
        std::vector<Vector2> uv;
        bool hasNormals = true, hasUV = true;
        for (const Corner& c : _order) {
            // An attribute is kept only if each corner has it, since the mesh needs one entry per
            // vertex; a single corner without a normal makes all normals computed.
            hasNormals = hasNormals && c.n;
            hasUV = hasUV && c.t;
        }
        for (const Corner& c : _order) {
            Vector3 p = _v[static_cast<size_t>(c.v - 1)];
            positions.push_back({-p.x, p.y, p.z});
            if (hasNormals) {
                Vector3 n = _n[static_cast<size_t>(c.n - 1)];
                normals.push_back(glm::normalize(Vector3(-n.x, n.y, n.z)));
            }
            if (hasUV) uv.push_back(_t[static_cast<size_t>(c.t - 1)]);
        }
        ObjResult result;
        result.mesh = std::make_shared<Mesh>();
        result.mesh->SetVertices(std::move(positions));
        if (hasUV) result.mesh->SetUV(std::move(uv));
        result.mesh->SetSubMeshCount(static_cast<int>(_indices.size()));
        for (size_t i = 0; i < _indices.size(); ++i) result.mesh->SetTriangles(std::move(_indices[i]), static_cast<int>(i));
        if (hasNormals) result.mesh->SetNormals(std::move(normals));
        else result.mesh->RecalculateNormals();
        result.mesh->RecalculateTangents();
        result.subMeshMaterials = _materials;
        return result;
    }

    std::string _origin;
    int _line = 0;
    std::vector<Vector3> _v, _n;
    std::vector<Vector2> _t;
    std::map<Corner, std::uint32_t> _corners;
    std::vector<Corner> _order;
    std::vector<std::string> _materials;
    std::vector<std::vector<std::uint32_t>> _indices;
    size_t _current = 0;
};

}  // namespace

ObjResult ParseObj(const std::string& text, const std::string& origin) { return ObjParser(origin).Run(text); }

ObjResult LoadObjFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path, "mesh file not found");
    std::stringstream text;
    text << in.rdbuf();
    ObjResult result = ParseObj(text.str(), path);
    std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    // "models/cup.obj" names the mesh "cup". The suffix test is case-sensitive, and a file called
    // just ".obj" keeps its name.
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".obj") == 0) name.resize(name.size() - 4);
    result.mesh->SetName(name);
    return result;
}

std::shared_ptr<Mesh> Mesh::LoadObj(const std::string& path) { return LoadObjFile(path).mesh; }

}  // namespace Engine
