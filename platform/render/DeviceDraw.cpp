// Device meshes, programs, shader inputs, fixed-function state and draws.
#include "platform/base/Log.h"
#include "platform/render/GlDevice.h"
#include "platform/render/DeviceGL.h"

#include <string>
#include <vector>

namespace Engine {
namespace {

// ApplyState uses this for all four blend factors, colour and alpha alike. The switch has no
// default; a value outside the enumerators falls through to GL_ONE.
GLenum Factor(BlendFactor f) {
    switch (f) {
        case BlendFactor::Zero: return GL_ZERO;
        case BlendFactor::One: return GL_ONE;
        case BlendFactor::SrcColor: return GL_SRC_COLOR;
        case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
        case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
        case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
        case BlendFactor::DstColor: return GL_DST_COLOR;
        case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
        case BlendFactor::DstAlpha: return GL_DST_ALPHA;
        case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    }
    return GL_ONE;
}

// One equation serves both colour and alpha, since ApplyState passes the result to
// glBlendEquation. For Min and Max, GL ignores the blend factors.
GLenum Op(BlendOp op) {
    switch (op) {
        case BlendOp::Add: return GL_FUNC_ADD;
        case BlendOp::Subtract: return GL_FUNC_SUBTRACT;
        case BlendOp::ReverseSubtract: return GL_FUNC_REVERSE_SUBTRACT;
        case BlendOp::Min: return GL_MIN;
        case BlendOp::Max: return GL_MAX;
    }
    return GL_FUNC_ADD;
}

// Used for the depth test only; a value outside the enumerators becomes GL_LEQUAL.
GLenum Compare(CompareFunction f) {
    switch (f) {
        case CompareFunction::Never: return GL_NEVER;
        case CompareFunction::Less: return GL_LESS;
        case CompareFunction::Equal: return GL_EQUAL;
        case CompareFunction::LessEqual: return GL_LEQUAL;
        case CompareFunction::Greater: return GL_GREATER;
        case CompareFunction::NotEqual: return GL_NOTEQUAL;
        case CompareFunction::GreaterEqual: return GL_GEQUAL;
        case CompareFunction::Always: return GL_ALWAYS;
    }
    return GL_LEQUAL;
}

// Maps the type GL reports for an active uniform to the engine's enum. Bools join ints because
// glUniform1i sets both. A type without a case, such as GL_FLOAT_MAT3, becomes Unsupported:
// CreateProgram still lists the uniform, but SetUniformFloats sends nothing for it.
UniformType Reflect(GLenum type) {
    switch (type) {
        case GL_FLOAT: return UniformType::Float;
        case GL_FLOAT_VEC2: return UniformType::Vec2;
        case GL_FLOAT_VEC3: return UniformType::Vec3;
        case GL_FLOAT_VEC4: return UniformType::Vec4;
        case GL_INT:
        case GL_BOOL: return UniformType::Int;
        case GL_FLOAT_MAT4: return UniformType::Mat4;
        case GL_SAMPLER_2D: return UniformType::Sampler2D;
        default: return UniformType::Unsupported;
    }
}

// Shaders and programs have separate query calls, so `program` must match the kind of `object`.
// The length GL reports counts the terminating null, which is why trailing nulls are trimmed along
// with newlines. An object without a log gives an empty string.
std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(length > 0 ? static_cast<size_t>(length) : 0, '\0');
    if (length > 0) {
        if (program) glGetProgramInfoLog(object, length, nullptr, log.data());
        else glGetShaderInfoLog(object, length, nullptr, log.data());
    }
    while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
    return log;
}

// Returns a shader the caller must delete, or 0 after deleting it here. `error` is written only on
// failure, prefixed with the stage so that the log can be told apart from a link error.
GLuint CompileStage(GLenum stage, const std::string& source, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex stage: " : "fragment stage: ") + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

MeshHandles GlDevice::CreateMesh(const float* vertices, std::size_t vertexCount, const std::uint32_t* indices,
                               std::size_t indexCount) {
    // The vertex array must be bound before the buffers are set up, because it records the element
    // buffer binding and the attribute pointers. DrawTriangles then needs to bind only this one
    // object.
    MeshHandles m;
    glGenVertexArrays(1, &m.vertexArray);
    glGenBuffers(1, &m.vertexBuffer);
    glGenBuffers(1, &m.indexBuffer);
    glBindVertexArray(m.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * VertexLayout::kFloatsPerVertex * sizeof(float)),
                 vertices, GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(std::uint32_t)), indices,
                 GL_STATIC_DRAW);
    const GLsizei stride = VertexLayout::kFloatsPerVertex * sizeof(float);
    struct Attribute {
        int location, size, offset;
    };
    // Location, float count and offset in floats. Each offset is the sum of the sizes before it (3
    // + 3 + 4 = 10 for the texture coordinates), so a vertex takes 12 floats. A change to the
    // layout must keep these offsets and kFloatsPerVertex in step.
    const Attribute attributes[] = {{VertexLayout::kPosition, 3, 0},
                                    {VertexLayout::kNormal, 3, 3},
                                    {VertexLayout::kTangent, 4, 6},
                                    {VertexLayout::kTexCoord, 2, 10}};
    for (const Attribute& a : attributes) {
        glEnableVertexAttribArray(a.location);
        // The pointer call captures the buffer bound to GL_ARRAY_BUFFER at this moment. The last
        // argument is a byte offset into it, not an address: the tangent's 6 floats become 24
        // bytes.
        glVertexAttribPointer(a.location, a.size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(static_cast<std::size_t>(a.offset) * sizeof(float)));
    }
    // Unbinding keeps later element buffer binds from altering this mesh's vertex array.
    glBindVertexArray(0);
    return m;
}

void GlDevice::UpdateMesh(const MeshHandles& mesh, const float* vertices, std::size_t vertexCount,
                        const std::uint32_t* indices, std::size_t indexCount) {
    // The element buffer binding belongs to the vertex array: bind it before touching that buffer.
    glBindVertexArray(mesh.vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
    // glBufferData replaces the whole store, so the new counts may differ from the old ones. The
    // attribute pointers stay valid because they refer to the buffer's name, which does not
    // change.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCount * VertexLayout::kFloatsPerVertex * sizeof(float)),
                 vertices, GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount * sizeof(std::uint32_t)), indices,
                 GL_DYNAMIC_DRAW);
    glBindVertexArray(0);
}

// Zero handles are skipped. The caller's copy is const and keeps its old names, so it must not be
// used afterwards.
void GlDevice::DeleteMesh(const MeshHandles& mesh) {
    GLuint va = mesh.vertexArray, vb = mesh.vertexBuffer, ib = mesh.indexBuffer;
    if (va) glDeleteVertexArrays(1, &va);
    if (vb) glDeleteBuffers(1, &vb);
    if (ib) glDeleteBuffers(1, &ib);
}

void GlDevice::DrawTriangles(const MeshHandles& mesh, std::uint32_t firstIndex, std::uint32_t indexCount) {
    glBindVertexArray(mesh.vertexArray);
    // `firstIndex` counts indices while GL wants bytes: 6 becomes offset 24. Program, textures and
    // state are whatever was set before the call.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<std::size_t>(firstIndex) * sizeof(std::uint32_t)));
    glBindVertexArray(0);
    ++_drawCount;
}

void GlDevice::DrawFullscreenQuad() {
    glBindVertexArray(_quadArray);
    // Four strip vertices make the two triangles.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    ++_drawCount;
}

std::string GlDevice::VersionHeader() const {
    if (_esShaders) return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2D;\n";
    return "#version 330 core\n";
}

ProgramInfo GlDevice::CreateProgram(const std::string& vertexSource, const std::string& fragmentSource) {
    ProgramInfo info;
    std::string header = VersionHeader();
    GLuint vs = CompileStage(GL_VERTEX_SHADER, header + vertexSource, info.error);
    // Stops at the first failing stage, so `error` describes one stage only.
    if (!vs) return info;
    GLuint fs = CompileStage(GL_FRAGMENT_SHADER, header + fragmentSource, info.error);
    if (!fs) {
        glDeleteShader(vs);
        return info;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // An attached shader is only marked for deletion here; GL frees it once the program is
    // deleted. This covers the link failure path below as well.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        info.error = "link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return info;
    }
    GLint count = 0, maxLength = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    glGetProgramiv(program, GL_ACTIVE_UNIFORM_MAX_LENGTH, &maxLength);
    // The maximum length includes the terminator, so one buffer fits every name. At least one char
    // is kept for a program without uniforms.
    std::vector<char> name(static_cast<size_t>(maxLength > 0 ? maxLength : 1));
    for (GLint i = 0; i < count; ++i) {
        GLint size = 0;
        GLenum type = 0;
        GLsizei length = 0;
        glGetActiveUniform(program, static_cast<GLuint>(i), maxLength, &length, &size, &type, name.data());
        UniformInfo u;
        u.name.assign(name.data(), static_cast<size_t>(length));
        // GL reports an array by its first element: "weights[0]" is stored as "weights", with the
        // element count in arraySize. The bare name still yields the first element's location.
        if (u.name.size() > 3 && u.name.compare(u.name.size() - 3, 3, "[0]") == 0) u.name.resize(u.name.size() - 3);
        u.location = glGetUniformLocation(program, u.name.c_str());
        if (u.location < 0) continue;  // members of uniform blocks
        u.type = Reflect(type);
        u.arraySize = size;
        info.uniforms.push_back(std::move(u));
    }
    // Set last, so each early return above leaves the id untouched.
    info.id = program;
    return info;
}

void GlDevice::DeleteProgram(std::uint32_t program) {
    if (program) glDeleteProgram(program);
}

void GlDevice::UseProgram(std::uint32_t program) { glUseProgram(program); }

// Acts on the program in use, so UseProgram must come first. `count` is in elements, not floats:
// two Vec4 read eight floats. Matrices are sent untransposed, so they must be column-major. Int
// sends v[0] cut toward zero (2.9 becomes 2). Samplers and unsupported types send nothing.
void GlDevice::SetUniformFloats(int location, UniformType type, const float* v, int count) {
    switch (type) {
        case UniformType::Float: glUniform1fv(location, count, v); break;
        case UniformType::Vec2: glUniform2fv(location, count, v); break;
        case UniformType::Vec3: glUniform3fv(location, count, v); break;
        case UniformType::Vec4: glUniform4fv(location, count, v); break;
        case UniformType::Mat4: glUniformMatrix4fv(location, count, GL_FALSE, v); break;
        case UniformType::Int: glUniform1i(location, static_cast<GLint>(v[0])); break;
        default: break;
    }
}

void GlDevice::SetUniformInt(int location, int value) { glUniform1i(location, value); }

// The unit stays active afterwards, so a later glBindTexture without glActiveTexture affects this
// unit.
void GlDevice::BindTexture(int unit, std::uint32_t texture) {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GlDevice::ApplyState(const RenderState& s) {
    // Skips the GL calls when the state is already in force. This holds only if code that changes
    // these GL settings elsewhere also clears _stateKnown or updates _state.
    if (_stateKnown && s == _state) return;
    if (s.blend) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(Factor(s.srcColor), Factor(s.dstColor), Factor(s.srcAlpha), Factor(s.dstAlpha));
        glBlendEquation(Op(s.blendOp));
    } else {
        glDisable(GL_BLEND);
    }
    // GL writes depth only while the depth test is enabled, so Always can switch the test off only
    // when nothing is to be written. Always with depthWrite keeps it enabled with GL_ALWAYS.
    if (s.depthTest == CompareFunction::Always && !s.depthWrite) {
        glDisable(GL_DEPTH_TEST);
    } else {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(Compare(s.depthTest));
    }
    // The depth and colour masks also limit glClear, so the state applied last affects a later
    // clear.
    glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
    if (s.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(s.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    glColorMask(s.colorWrite[0], s.colorWrite[1], s.colorWrite[2], s.colorWrite[3]);
    _state = s;
    _stateKnown = true;
}

}  // namespace Engine
