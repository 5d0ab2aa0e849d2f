#pragma once
// Plain types shared between the render device and the engine's render objects. Nothing here
// names the graphics API: the device translates these values at its boundary.
#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

// Pixel formats of textures and colour targets.
enum class PixelFormat : std::uint8_t {
    RGBA8,    // 8-bit unsigned normalised RGBA, stored as written
    SRGBA8,   // 8-bit RGBA with sRGB encoding: decoded on sampling, encoded on write
    RGB8,     // 8-bit RGB (textures only)
    RGBA32F,  // four 32-bit float channels
    RG16F,    // two 16-bit float channels (red, green)
};

// Bytes of one texel of a CPU-side copy in this format. Half floats are kept as 32-bit floats on
// the CPU, so RG16F counts 8 bytes.
int BytesPerPixel(PixelFormat format);
bool IsFloatFormat(PixelFormat format);

enum class DepthFormat : std::uint8_t { None, Depth16, Depth24Stencil8 };

enum class TextureWrapMode : std::uint8_t { Repeat, Clamp, Mirror };
enum class FilterMode : std::uint8_t { Point, Bilinear, Trilinear };

enum class BlendFactor : std::uint8_t {
    Zero, One, SrcColor, OneMinusSrcColor, SrcAlpha, OneMinusSrcAlpha,
    DstColor, OneMinusDstColor, DstAlpha, OneMinusDstAlpha,
};
enum class BlendOp : std::uint8_t { Add, Subtract, ReverseSubtract, Min, Max };
enum class CompareFunction : std::uint8_t { Never, Less, Equal, LessEqual, Greater, NotEqual, GreaterEqual, Always };
// Which faces are not drawn. Front faces are those whose corners run clockwise on screen.
enum class CullMode : std::uint8_t { Off, Front, Back };

// Fixed-function state of one shader pass.
struct RenderState {
    bool blend = false;
    BlendFactor srcColor = BlendFactor::One, dstColor = BlendFactor::Zero;
    BlendFactor srcAlpha = BlendFactor::One, dstAlpha = BlendFactor::Zero;
    BlendOp blendOp = BlendOp::Add;
    bool depthWrite = true;
    CompareFunction depthTest = CompareFunction::LessEqual;
    CullMode cull = CullMode::Back;
    bool colorWrite[4] = {true, true, true, true};

    bool operator==(const RenderState& o) const;
};

// The type of a shader input, as reflected from a linked program.
enum class UniformType : std::uint8_t { Float, Vec2, Vec3, Vec4, Int, Mat4, Sampler2D, Unsupported };

struct UniformInfo {
    std::string name;  // without any "[0]" suffix
    UniformType type = UniformType::Unsupported;
    int location = -1;
    int arraySize = 1;
};

// A linked GPU program with its inputs; id 0 with a non-empty error means it failed to build.
struct ProgramInfo {
    std::uint32_t id = 0;
    std::vector<UniformInfo> uniforms;
    std::string error;
};

// GPU objects of a colour target: the framebuffer and its optional depth buffer.
struct TargetHandles {
    std::uint32_t framebuffer = 0;
    std::uint32_t depthBuffer = 0;
};

// GPU objects of a mesh: vertex array, vertex buffer, index buffer.
struct MeshHandles {
    std::uint32_t vertexArray = 0;
    std::uint32_t vertexBuffer = 0;
    std::uint32_t indexBuffer = 0;
};

// Interleaved vertex layout every mesh is uploaded with; attribute locations are fixed.
struct VertexLayout {
    static constexpr int kPosition = 0;  // vec3
    static constexpr int kNormal = 1;    // vec3
    static constexpr int kTangent = 2;   // vec4
    static constexpr int kTexCoord = 3;  // vec2
    static constexpr int kFloatsPerVertex = 12;
};

}  // namespace Engine
