// Building shader passes into device programs and working out how their inputs are fed.
#include "platform/base/Log.h"
#include "platform/render/Device.h"
#include "platform/render/Shader.h"

#include <cstring>

namespace Engine {
namespace {

// The order must follow BuiltinUniform, because Link stores the location of kBuiltinNames[i] in
// builtins[i]. The assert below compares the counts alone, so two swapped names would still
// compile and feed each other's values.
const char* const kBuiltinNames[] = {"_ObjectToWorld", "_WorldToObject", "_MatrixV",        "_MatrixP",
                                     "_MatrixVP",      "_MatrixMVP",     "_WorldSpaceCameraPos", "_LightDirection",
                                     "_LightColor",    "_AmbientColor",  "_Time"};
static_assert(sizeof(kBuiltinNames) / sizeof(kBuiltinNames[0]) == static_cast<size_t>(BuiltinUniform::Count));

const char* const kCommonPrelude =
    "uniform mat4 _ObjectToWorld;\n"
    "uniform mat4 _WorldToObject;\n"
    "uniform mat4 _MatrixV;\n"
    "uniform mat4 _MatrixP;\n"
    "uniform mat4 _MatrixVP;\n"
    "uniform mat4 _MatrixMVP;\n"
    "uniform vec4 _WorldSpaceCameraPos;\n"
    "uniform vec4 _LightDirection;\n"
    "uniform vec4 _LightColor;\n"
    "uniform vec4 _AmbientColor;\n"
    "uniform vec4 _Time;\n";

const char* const kVertexPrelude =
    "layout(location = 0) in vec3 inPosition;\n"
    "layout(location = 1) in vec3 inNormal;\n"
    "layout(location = 2) in vec4 inTangent;\n"
    "layout(location = 3) in vec2 inTexCoord;\n";

// A name that is nothing but the suffix is rejected, so a match leaves at least one character in
// `stem`: "_MainTex_ST" with "_ST" gives "_MainTex". Without a match `stem` is left as it was.
bool EndsWith(const std::string& s, const char* suffix, std::string& stem) {
    size_t n = std::strlen(suffix);
    if (s.size() <= n || s.compare(s.size() - n, n, suffix) != 0) return false;
    stem = s.substr(0, s.size() - n);
    return true;
}

// Leaves `error` untouched on success, and Build takes an empty message to mean that the pass was
// built.
PassProgram Link(Device& device, const ShaderPass& pass, std::string& error) {
    PassProgram program;
    // Built-ins that the linked program does not use keep -1, since the device reports no uniform
    // for them.
    for (int& b : program.builtins) b = -1;
    ProgramInfo info = device.CreateProgram(std::string(kCommonPrelude) + kVertexPrelude + pass.vertexSource,
                                            std::string(kCommonPrelude) + pass.fragmentSource);
    program.gpu.Reset(info.id);  // a failed build is kept too: it is not retried on this device
    if (!info.id) {
        program.failed = true;
        error = (pass.name.empty() ? std::string("pass") : "pass \"" + pass.name + "\"") + ": " + info.error;
        return program;
    }
    // Setting a uniform acts on the program in use, so this must come before the sampler units are
    // set in the loop.
    device.UseProgram(info.id);
    int nextUnit = 0;
    for (const UniformInfo& u : info.uniforms) {
        bool builtin = false;
        for (int i = 0; i < static_cast<int>(BuiltinUniform::Count); ++i) {
            if (u.name == kBuiltinNames[i]) {
                program.builtins[i] = u.location;
                builtin = true;
            }
        }
        if (builtin || u.type == UniformType::Unsupported) continue;
        UniformBinding b;
        b.type = u.type;
        b.location = u.location;
        b.arraySize = u.arraySize;
        std::string stem;
        // The binding gets the id of the texture itself, so "_MainTex_ST" is fed from the value
        // stored under "_MainTex". The type test keeps a float or matrix with such an ending an
        // ordinary value.
        if (u.type == UniformType::Vec4 && EndsWith(u.name, "_TexelSize", stem)) {
            b.source = UniformBinding::Source::TexelSize;
            b.propertyId = PropertyToID(stem);
        } else if (u.type == UniformType::Vec4 && EndsWith(u.name, "_ST", stem)) {
            b.source = UniformBinding::Source::ScaleOffset;
            b.propertyId = PropertyToID(stem);
        } else {
            b.propertyId = PropertyToID(u.name);
        }
        // Units are dealt out in the order the samplers are listed: the first gets 0, the next 1.
        // The program remembers them, so they are set once here.
        if (u.type == UniformType::Sampler2D) {
            b.unit = nextUnit++;
            device.SetUniformInt(u.location, b.unit);
        }
        program.bindings.push_back(b);
    }
    device.UseProgram(0);
    return program;
}

}  // namespace

const char* BuiltinUniformName(BuiltinUniform u) { return kBuiltinNames[static_cast<int>(u)]; }

void Shader::DropPrograms() { _programs.clear(); }

bool Shader::Build(std::string* error) {
    Device* device = Device::Current();
    if (!device) return true;
    // The passes are built together, so the generation of the first program stands for the whole
    // set. A repeated call ends here and gives the stored result, failure included.
    if (!_programs.empty() && _programs.front().gpu.Generation() == Device::CurrentGeneration()) {
        if (!_buildError.empty() && error) *error = _buildError;
        return _buildError.empty();
    }
    DropPrograms();
    _reportedFailure = false;
    std::string message;
    for (const ShaderPass& pass : _passes) {
        std::string passError;
        _programs.push_back(Link(*device, pass, passError));
        // The loop goes on after a failure so that _programs keeps one entry for each pass, at the
        // same index. The first message is the one reported.
        if (!passError.empty() && message.empty()) message = passError;
    }
    _buildError = message;
    if (!message.empty()) {
        if (error) *error = message;
        return false;
    }
    return true;
}

// The pointer leads into _programs and is good until a device change makes Build drop them. The
// device is checked first because Build returns true without one and may leave _programs empty.
const PassProgram* Shader::Program(int pass) {
    if (!Device::Current() || pass < 0 || pass >= PassCount()) return nullptr;
    std::string error;
    if (!Build(&error) && !_reportedFailure) {
        Log::Error("Shader \"{}\" ({}) does not build: {}", Name(), _origin, error);
        _reportedFailure = true;
    }
    const PassProgram& p = _programs[static_cast<size_t>(pass)];
    // Judged pass by pass: one that built is still returned when another pass of the shader
    // failed.
    return p.failed ? nullptr : &p;
}

}  // namespace Engine
