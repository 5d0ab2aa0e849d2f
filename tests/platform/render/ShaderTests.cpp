// Shader files, materials and the way inputs are resolved.
#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "tests/platform/render/GlHarness.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using Testing::GlTest;

// Covers shader text from parsing to drawing: directives become a Shader's queue, properties and
// passes, and a Material then supplies the values a draw uses. Parsing and material values run on
// strings as plain tests, while finding, compiling and drawing use the GlTest fixture. Parse
// reports bad text by throwing ContentError, whereas Find returns null and logs. kMinimal supplies
// a valid pass to append to a test's own header directives.
const char* const kMinimal = R"(@pass
@vertex
void main() { gl_Position = vec4(inPosition, 1.0); }
@fragment
out vec4 c;
void main() { c = vec4(1.0); }
)";

TEST(ShaderFile, DirectivesSetQueueTagsPropertiesAndState) {
    // The "@pass" line of kMinimal is cut off, because the header already opens "@pass First" and
    // the state directives belong to it. With the line left in, a second pass would start and the
    // stages would not belong to First.
    auto s = Shader::Parse("Test/All", std::string(R"(// header comment
@shader Test/All
@queue Transparent+1
@tag RenderType Fade
@property _Amount float 0.25
@property _Tint color 1 0.5 0 1
@property _Tex texture gray
@pass First
@blend SrcAlpha OneMinusSrcAlpha
@zwrite off
@ztest Always
@cull front
@colormask RG
)") + std::string(kMinimal).substr(std::string("@pass\n").size()),
                           "test");
    EXPECT_EQ(s->RenderQueue(), 3001);
    EXPECT_EQ(s->Tag("RenderType"), "Fade");
    EXPECT_EQ(s->Tag("Missing"), "");
    ASSERT_EQ(s->Properties().size(), 3u);
    EXPECT_FLOAT_EQ(s->FindProperty(PropertyToID("_Amount"))->defaultValue.x, 0.25f);
    EXPECT_EQ(s->FindProperty(PropertyToID("_Tex"))->defaultTexture, "gray");
    ASSERT_EQ(s->PassCount(), 1);
    const RenderState& st = s->Pass(0).state;
    EXPECT_EQ(s->Pass(0).name, "First");
    EXPECT_TRUE(st.blend);
    EXPECT_EQ(st.srcColor, BlendFactor::SrcAlpha);
    // Two factors are written, yet they cover colour and alpha: the first is checked through the
    // source colour, the second through the destination alpha.
    EXPECT_EQ(st.dstAlpha, BlendFactor::OneMinusSrcAlpha);
    EXPECT_FALSE(st.depthWrite);
    EXPECT_EQ(st.depthTest, CompareFunction::Always);
    EXPECT_EQ(st.cull, CullMode::Front);
    EXPECT_TRUE(st.colorWrite[1]);
    EXPECT_FALSE(st.colorWrite[2]);
}

struct BadShader {
    const char* text;
    const char* where;  // origin:line
    const char* message;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadShader; failures then show the place and message instead of raw bytes.
void PrintTo(const BadShader& c, std::ostream* os) { *os << c.where << ": " << c.message; }

class BadShaderTest : public ::testing::TestWithParam<BadShader> {};

TEST_P(BadShaderTest, FailsNamingFileAndLine) {
    try {
        Shader::Parse("Bad", GetParam().text, "bad.shader");
        FAIL() << "parsed";
    } catch (const ContentError& e) {
        EXPECT_EQ(e.Where(), GetParam().where);
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadShaderTest,
    ::testing::Values(BadShader{"@queue Geometry\n", "bad.shader:1", "no @pass"},
                      BadShader{"@pass\n@blend One Sideways\n", "bad.shader:2", "unknown blend factor \"Sideways\""},
                      BadShader{"@pass\n@vertex\nvoid main(){}\n", "bad.shader:3", "needs both a @vertex and a @fragment"},
                      BadShader{"@shader Other\n", "bad.shader:1", "expected \"Bad\""},
                      BadShader{"float x;\n", "bad.shader:1", "GLSL outside of a section"},
                      BadShader{"@property _X matrix 1\n", "bad.shader:1", "unknown type"},
                      BadShader{"@pass\n@wobble on\n", "bad.shader:2", "unknown directive @wobble"},
                      BadShader{"@blend off\n", "bad.shader:1", "must follow a @pass"},
                      BadShader{"@queue Geometry+x\n", "bad.shader:1", "whole number"}));

class ShaderFindTest : public GlTest {};

TEST_F(ShaderFindTest, ContentShadersLoadAndAreCached) {
    auto lit = Shader::Find("Lit/Diffuse");
    ASSERT_TRUE(lit);
    EXPECT_EQ(Shader::Find("Lit/Diffuse"), lit);
    EXPECT_EQ(lit->Name(), "Lit/Diffuse");
    EXPECT_TRUE(Shader::Find("Unlit/Texture"));
    EXPECT_TRUE(Shader::Find("Unlit/Color"));
}

TEST_F(ShaderFindTest, AMissingShaderIsNullWithAnErrorNamingIt) {
    LogCapture log;
    EXPECT_EQ(Shader::Find("Nowhere/Nothing"), nullptr);
    auto errors = log.Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"Nowhere/Nothing\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("shaders/Nowhere/Nothing.shader"), std::string::npos) << errors[0];
}

TEST_F(ShaderFindTest, GlslThatDoesNotCompileReportsTheCompilerLog) {
    // Parse accepts this text, since it does not compile the GLSL; Build does. The vertex stage is
    // valid, so the error has to come from the fragment stage.
    auto s = Shader::Parse("Broken", "@pass\n@vertex\nvoid main() { gl_Position = vec4(1.0); }\n@fragment\n"
                                     "out vec4 c;\nvoid main() { c = undefinedThing; }\n", "broken.shader");
    std::string error;
    EXPECT_FALSE(s->Build(&error));
    EXPECT_NE(error.find("fragment stage"), std::string::npos) << error;
    EXPECT_NE(error.find("undefinedThing"), std::string::npos) << error;
    // Capturing starts after Build, so the count covers just the two Program calls. The second
    // must return null again without repeating the message.
    LogCapture log;
    EXPECT_EQ(s->Program(0), nullptr);
    EXPECT_EQ(s->Program(0), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u) << "logged once";
}

TEST(MaterialValues, GettersFallBackToDeclaredDefaultsAndCopiesAreIndependent) {
    auto s = Shader::Parse("Test/Props", std::string("@property _Amount float 0.25\n@property _Tint color 1 0.5 0 1\n@queue 2100\n") + kMinimal, "t");
    Material m(s);
    EXPECT_FLOAT_EQ(m.GetFloat("_Amount"), 0.25f);
    EXPECT_EQ(m.GetColor("_Tint"), Color(1, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(m.GetFloat("_Undeclared"), 0.0f);
    EXPECT_EQ(m.RenderQueue(), 2100);
    m.SetFloat("_Amount", 2.0f);
    m.SetRenderQueue(3000);
    // Copied after the changes to m, so it starts with queue 3000; later changes to the copy leave
    // m at 2.0.
    Material copy(m, true);
    copy.SetFloat("_Amount", 5.0f);
    EXPECT_FLOAT_EQ(m.GetFloat("_Amount"), 2.0f);
    EXPECT_FLOAT_EQ(copy.GetFloat("_Amount"), 5.0f);
    EXPECT_EQ(copy.RenderQueue(), 3000);
    EXPECT_EQ(copy.Name(), "Test/Props (Instance)");
    // -1 removes the material's own queue, so the shader's declared 2100 shows again.
    m.SetRenderQueue(-1);
    EXPECT_EQ(m.RenderQueue(), 2100);
    EXPECT_THROW(Material(nullptr), MissingObjectError);
}

class MaterialBindingTest : public GlTest {
protected:
    // Draws Unlit/Color over a 1 x 1 target and reads the colour.
    Color Draw(Material& m) {
        auto target = RenderTexture::GetTemporary(1, 1);
        Graphics::Blit(nullptr, target, m);
        // Read before the release, because a released temporary target may be handed out again and
        // drawn over.
        Color c = Testing::ReadBack(target)->GetPixel(0, 0);
        RenderTexture::ReleaseTemporary(target);
        return c;
    }
};

TEST_F(MaterialBindingTest, MaterialValueThenGlobalThenDeclaredDefault) {
    auto shader = Shader::Find("Unlit/Color");
    ASSERT_TRUE(shader);
    Material m(shader);
    EXPECT_EQ(Draw(m), Color(1, 1, 1, 1)) << "declared default";
    Shader::SetGlobalColor("_Color", Color(1, 0, 0, 1));
    EXPECT_EQ(Draw(m), Color(1, 0, 0, 1)) << "global";
    // The red global is still set, so blue shows that the material's value wins. Going from the
    // weakest source to the strongest needs no resetting between draws.
    m.SetColor(Color(0, 0, 1, 1));
    EXPECT_EQ(Draw(m), Color(0, 0, 1, 1)) << "material";
}

}  // namespace
}  // namespace Engine
