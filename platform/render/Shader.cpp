// Shader files: parsing, the cache of shaders by name.
#include "platform/render/Shader.h"

#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/render/RenderAssets.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

namespace Engine {
namespace {

// Splits at runs of white space. There is no quoting, so names and values in directives cannot
// contain spaces.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> out;
    std::string w;
    while (in >> w) out.push_back(w);
    return out;
}

// The cast to unsigned char matters: std::tolower is undefined for negative values, which a plain
// char can hold for bytes outside ASCII.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// A function-local static exists from its first use, so shaders can be loaded during static
// initialisation too.
std::unordered_map<std::string, std::shared_ptr<Shader>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<Shader>> cache;
    return cache;
}

}  // namespace

// Reads the directive format described in Shader.h, line by line.
class ShaderParser {
public:
    ShaderParser(Shader& shader, const std::string& origin) : _shader(shader), _origin(origin) {}

    // Sends each line to Directive when its first visible character is '@', otherwise to Append.
    // The passes are checked and completed after the last line, because a pass may give its
    // sections in either order. An empty `name` accepts whatever name the file declares.
    void Run(const std::string& name, const std::string& text) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            // Counted before the line is handled, so errors name the line being read, starting
            // from 1.
            ++_line;
            // std::getline keeps the '\r' of Windows line ends. Left in place, it would make a
            // blank line outside a section count as GLSL and fail.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            size_t first = line.find_first_not_of(" \t");
            if (first != std::string::npos && line[first] == '@') Directive(name, Words(line.substr(first + 1)));
            else Append(line);
        }
        if (_shader._passes.empty()) Fail("the shader has no @pass");
        for (ShaderPass& p : _shader._passes) {
            // The section directives write a #line entry at once, so an empty source means that
            // the directive never appeared in this pass. The test must run before the common code
            // is put in front, or it could never find an empty source.
            if (p.vertexSource.empty() || p.fragmentSource.empty())
                Fail("pass \"" + p.name + "\" needs both a @vertex and a @fragment section");
            // Added last, so each pass gets the whole common code, even the parts that stand after
            // it in the file.
            p.vertexSource = _common + p.vertexSource;
            p.fragmentSource = _common + p.fragmentSource;
        }
    }

private:
    enum class Section { None, Common, Vertex, Fragment };

    // Never returns, which is why Number and Float can end with a call to it instead of a return
    // value. Errors found after the last line carry that line's number.
    [[noreturn]] void Fail(const std::string& what) const {
        throw ContentError(_origin + ":" + std::to_string(_line), what);
    }

    std::string LineDirective() const { return "#line " + std::to_string(_line + 1) + "\n"; }

    void Append(const std::string& line) {
        switch (_section) {
            case Section::None: {
                // Only blank lines and comments may stand outside a section.
                size_t first = line.find_first_not_of(" \t");
                if (first != std::string::npos && line.compare(first, 2, "//") != 0)
                    Fail("GLSL outside of a section; start one with @common, @vertex or @fragment");
                break;
            }
            case Section::Common: _common += line + "\n"; break;
            // A pass must exist here: Directive enters the vertex and fragment sections only after
            // CurrentPass has found one, and passes are not removed.
            case Section::Vertex: _shader._passes.back().vertexSource += line + "\n"; break;
            case Section::Fragment: _shader._passes.back().fragmentSource += line + "\n"; break;
        }
    }

    ShaderPass& CurrentPass(const std::string& directive) {
        if (_shader._passes.empty()) Fail("@" + directive + " must follow a @pass");
        return _shader._passes.back();
    }

    // `w` holds the words after the '@', the directive itself first. Directive names ignore case;
    // shader names, tags and property names keep theirs.
    void Directive(const std::string& name, const std::vector<std::string>& w) {
        if (w.empty()) Fail("empty directive");
        const std::string key = Lower(w[0]);
        if (key == "shader") {
            if (w.size() != 2) Fail("@shader takes one name");
            // The comparison is exact, including case, so a file cannot be loaded under a name
            // other than the one it declares. The directive itself is optional.
            if (!name.empty() && w[1] != name) Fail("the file declares shader \"" + w[1] + "\", expected \"" + name + "\"");
        } else if (key == "queue") {
            Queue(w);
        } else if (key == "tag") {
            if (w.size() != 3) Fail("@tag takes a key and a value");
            // A repeated key replaces the earlier value.
            _shader._tags[w[1]] = w[2];
        } else if (key == "property") {
            Property(w);
        } else if (key == "common") {
            _section = Section::Common;
            // Several @common blocks are joined in file order, each with its own #line entry.
            _common += LineDirective();
        } else if (key == "pass") {
            ShaderPass pass;
            pass.name = w.size() > 1 ? w[1] : "";
            _shader._passes.push_back(pass);
            // Closes the section, so GLSL before the next @vertex or @fragment is an error rather
            // than part of the previous pass.
            _section = Section::None;
        } else if (key == "vertex") {
            CurrentPass(key).vertexSource += LineDirective();
            _section = Section::Vertex;
        } else if (key == "fragment") {
            CurrentPass(key).fragmentSource += LineDirective();
            _section = Section::Fragment;
        } else {
            State(key, w);
        }
    }

    // Takes a named queue or a number, with an optional offset: "Transparent+10" is ten above the
    // named queue, and "2000-5" gives 1995.
    void Queue(const std::vector<std::string>& w) {
        if (w.size() != 2) Fail("@queue takes one value");
        std::string v = w[1];
        int offset = 0;
        // Searching from the second character leaves a leading sign to the number itself, so "-5"
        // is read as -5 and not as an empty name with an offset.
        size_t sign = v.find_first_of("+-", 1);
        if (sign != std::string::npos) {
            offset = Number(v.substr(sign));
            v = v.substr(0, sign);
        }
        static const std::unordered_map<std::string, int> named = {
            {"background", RenderQueue::Background}, {"geometry", RenderQueue::Geometry},
            {"alphatest", RenderQueue::AlphaTest},   {"transparent", RenderQueue::Transparent},
            {"overlay", RenderQueue::Overlay}};
        auto it = named.find(Lower(v));
        _shader._renderQueue = (it != named.end() ? it->second : Number(v)) + offset;
    }

    int Number(const std::string& s) const {
        try {
            size_t used = 0;
            int v = std::stoi(s, &used);
            // std::stoi stops at the first character it cannot use, so "12abc" would pass as 12;
            // requiring all characters to be used refuses it. Text that is no number or is out of
            // range throws instead and ends in the same error below.
            if (used == s.size()) return v;
        } catch (const std::exception&) {
        }
        Fail("expected a whole number, got \"" + s + "\"");
    }

    float Float(const std::string& s) const {
        try {
            size_t used = 0;
            float v = std::stof(s, &used);
            // The same full-length test as in Number: "1.5" passes, "1.5f" does not.
            if (used == s.size()) return v;
        } catch (const std::exception&) {
        }
        Fail("expected a number, got \"" + s + "\"");
    }

    void Property(const std::vector<std::string>& w) {
        if (w.size() < 3) Fail("@property takes a name, a type and a default");
        ShaderPropertyDecl d;
        d.name = w[1];
        // The id is worked out once here, so lookups through FindProperty compare integers rather
        // than strings.
        d.id = PropertyToID(d.name);
        const std::string type = Lower(w[2]);
        if (type == "float" || type == "int") {
            // An int property is stored as a float too, so its default may have a fraction. The
            // value sits in x.
            d.type = PropertyType::Float;
            if (w.size() != 4) Fail("@property " + d.name + ": a float takes one default value");
            d.defaultValue.x = Float(w[3]);
        } else if (type == "color" || type == "vector") {
            d.type = type == "color" ? PropertyType::Color : PropertyType::Vector;
            // Seven words are the directive, the name, the type and four numbers, as in "@property
            // _Color color 1 0 0 1"; the numbers therefore start at index 3.
            if (w.size() != 7) Fail("@property " + d.name + ": a " + type + " takes four default values");
            for (int i = 0; i < 4; ++i) d.defaultValue[i] = Float(w[static_cast<size_t>(3 + i)]);
        } else if (type == "texture") {
            d.type = PropertyType::Texture;
            // A texture without a default name uses "clear". That name passes the test below, so
            // the error message reads w[3] only when it exists.
            d.defaultTexture = w.size() > 3 ? Lower(w[3]) : "clear";
            if (d.defaultTexture != "white" && d.defaultTexture != "black" && d.defaultTexture != "clear" &&
                d.defaultTexture != "gray" && d.defaultTexture != "bump")
                Fail("@property " + d.name + ": unknown default texture \"" + w[3] + "\"");
        } else {
            Fail("@property " + d.name + ": unknown type \"" + w[2] + "\"");
        }
        _shader._properties.push_back(d);
    }

    // The keys are in lower case and the input is lowered to match, so "SrcAlpha" and "srcalpha"
    // are the same factor.
    BlendFactor Factor(const std::string& s) const {
        static const std::unordered_map<std::string, BlendFactor> f = {
            {"zero", BlendFactor::Zero},
            {"one", BlendFactor::One},
            {"srccolor", BlendFactor::SrcColor},
            {"oneminussrccolor", BlendFactor::OneMinusSrcColor},
            {"srcalpha", BlendFactor::SrcAlpha},
            {"oneminussrcalpha", BlendFactor::OneMinusSrcAlpha},
            {"dstcolor", BlendFactor::DstColor},
            {"oneminusdstcolor", BlendFactor::OneMinusDstColor},
            {"dstalpha", BlendFactor::DstAlpha},
            {"oneminusdstalpha", BlendFactor::OneMinusDstAlpha}};
        auto it = f.find(Lower(s));
        if (it == f.end()) Fail("unknown blend factor \"" + s + "\"");
        return it->second;
    }

    bool OnOff(const std::vector<std::string>& w) const {
        if (w.size() != 2 || (Lower(w[1]) != "on" && Lower(w[1]) != "off")) Fail("@" + w[0] + " takes on or off");
        return Lower(w[1]) == "on";
    }

    // Changes the state of the latest @pass, so it may also stand after that pass's sections. A
    // repeated directive overrides the earlier one, and a name not known here is an error.
    void State(const std::string& key, const std::vector<std::string>& w) {
        RenderState& s = CurrentPass(key).state;
        if (key == "blend") {
            if (w.size() == 2 && Lower(w[1]) == "off") {
                s.blend = false;
                return;
            }
            // The count includes the directive: "@blend SrcAlpha OneMinusSrcAlpha" is three words
            // and uses the pair for colour and alpha alike, while five words give alpha its own
            // pair.
            if (w.size() != 3 && w.size() != 5) Fail("@blend takes off, two or four factors");
            s.blend = true;
            s.srcColor = Factor(w[1]);
            s.dstColor = Factor(w[2]);
            // The colour factors must be set before this, since the short form copies them.
            s.srcAlpha = w.size() == 5 ? Factor(w[3]) : s.srcColor;
            s.dstAlpha = w.size() == 5 ? Factor(w[4]) : s.dstColor;
        } else if (key == "blendop") {
            static const std::unordered_map<std::string, BlendOp> ops = {{"add", BlendOp::Add},
                                                                         {"subtract", BlendOp::Subtract},
                                                                         {"reversesubtract", BlendOp::ReverseSubtract},
                                                                         {"min", BlendOp::Min},
                                                                         {"max", BlendOp::Max}};
            // A wrong number of words is treated like an unknown name, so both give the same
            // message.
            auto it = w.size() == 2 ? ops.find(Lower(w[1])) : ops.end();
            if (it == ops.end()) Fail("@blendop takes Add, Subtract, ReverseSubtract, Min or Max");
            s.blendOp = it->second;
        } else if (key == "zwrite") {
            s.depthWrite = OnOff(w);
        } else if (key == "ztest") {
            static const std::unordered_map<std::string, CompareFunction> f = {
                {"never", CompareFunction::Never},     {"less", CompareFunction::Less},
                {"equal", CompareFunction::Equal},     {"lequal", CompareFunction::LessEqual},
                {"greater", CompareFunction::Greater}, {"notequal", CompareFunction::NotEqual},
                {"gequal", CompareFunction::GreaterEqual}, {"always", CompareFunction::Always}};
            auto it = w.size() == 2 ? f.find(Lower(w[1])) : f.end();
            if (it == f.end()) Fail("@ztest takes Never, Less, Equal, LEqual, Greater, NotEqual, GEqual or Always");
            s.depthTest = it->second;
        } else if (key == "cull") {
            // A wrong word count becomes an empty string, which matches no mode and ends in the
            // error.
            const std::string v = w.size() == 2 ? Lower(w[1]) : "";
            if (v == "back") s.cull = CullMode::Back;
            else if (v == "front") s.cull = CullMode::Front;
            else if (v == "off") s.cull = CullMode::Off;
            else Fail("@cull takes back, front or off");
        } else if (key == "colormask") {
            if (w.size() != 2) Fail("@colormask takes RGBA letters or 0");
            const std::string v = Lower(w[1]);
            const char letters[4] = {'r', 'g', 'b', 'a'};
            // Channels that are not listed are switched off: "GB" writes green and blue only, and
            // "0" writes nothing. The order of the letters does not matter.
            for (int i = 0; i < 4; ++i) s.colorWrite[i] = v != "0" && v.find(letters[i]) != std::string::npos;
        } else {
            Fail("unknown directive @" + w[0]);
        }
    }

    Shader& _shader;
    std::string _origin;
    int _line = 0;
    Section _section = Section::None;
    // Text of the @common blocks, held back until Run puts it in front of the sources.
    std::string _common;
};

Shader::~Shader() { DropPrograms(); }

// Fills the shader from text without building it; Load does that as a separate step. If the parser
// throws, the half-filled shader is dropped and the caller gets only the error.
std::shared_ptr<Shader> Shader::Parse(const std::string& name, const std::string& text, const std::string& origin) {
    std::shared_ptr<Shader> shader(new Shader());
    shader->SetName(name);
    shader->_origin = origin;
    ShaderParser(*shader, origin).Run(name, text);
    return shader;
}

std::shared_ptr<Shader> Shader::LoadFile(const std::string& path, const std::string& name) {
    // Read in binary, so line ends arrive as stored and the parser deals with them.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path, "shader file not found");
    std::stringstream text;
    text << in.rdbuf();
    return Parse(name, text.str(), path);
}

std::string Shader::PathFor(const std::string& name) { return RenderAssets::Resolve("shaders/" + name + ".shader"); }

std::shared_ptr<Shader> Shader::Load(const std::string& name) {
    auto& cache = Cache();
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    const std::string path = PathFor(name);
    std::shared_ptr<Shader> shader = LoadFile(path, name);
    std::string error;
    if (!shader->Build(&error)) throw ContentError(path, error);
    // Stored only after a successful build, so a shader that failed is read again on the next call
    // and can work once its file is corrected.
    cache.emplace(name, shader);
    return shader;
}

// The variant for callers that can go on without the shader: a ContentError becomes a log entry
// and null, while other exceptions still pass through.
std::shared_ptr<Shader> Shader::Find(const std::string& name) {
    try {
        return Load(name);
    } catch (const ContentError& e) {
        Log::Error("Shader \"{}\" cannot be used: {}", name, e.what());
        return nullptr;
    }
}

// Shaders still held elsewhere live on. A later Load of the same name creates a separate object,
// so old and new holders no longer share one.
void Shader::ClearCache() { Cache().clear(); }

// A missing tag and a tag the caller compares with an empty string look the same.
std::string Shader::Tag(const std::string& key) const {
    auto it = _tags.find(key);
    return it != _tags.end() ? it->second : std::string();
}

// Returns the first match in file order, or null for an undeclared id. The pointer refers into
// this shader's own list, so it must not outlive the shader.
const ShaderPropertyDecl* Shader::FindProperty(int id) const {
    for (const ShaderPropertyDecl& d : _properties)
        if (d.id == id) return &d;
    return nullptr;
}

}  // namespace Engine
