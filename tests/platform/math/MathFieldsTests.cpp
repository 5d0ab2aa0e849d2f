/*
 * Checks how vectors, rotations and colours are read from JSON through the type registry, and how
 * colours compare and convert to bytes. A small struct with one field of each kind is registered,
 * filled from a JSON text and compared, or expected to throw an error that names the field.
 * Registration must come before the first read; the colour test needs none.
 */
#include "platform/math/MathFields.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace {
struct Look {
    Vector3 offset{0.0f};
    Quaternion turn = IdentityRotation();
    Color tint;
};
void Register() {
    RegisterBaseTypes();
    TypeRegistry::Instance().RegisterModule("MathFieldsTests", [](TypeRegistry& r) {
        r.Register<Look>("MathFieldsTests.Look").Field("offset", &Look::offset).Field("turn", &Look::turn).Field("tint", &Look::tint);
    });
}
// The context's name becomes the prefix of every error message expected below.
Look Read(const char* json) {
    Look look;
    ReadContext ctx("look.json");
    ReadStructFields(TypeOf<Look>(), &look, nlohmann::json::parse(json), ctx);
    return look;
}
}  // namespace

TEST(MathFields, VectorsRotationsAndColoursReadFromContent) {
    Register();
    Look a = Read(R"({"offset": [1, 2, 3], "turn": [0, 90, 0], "tint": "#FF800040"})");
    EXPECT_EQ(a.offset, Vector3(1, 2, 3));
    // Three numbers are angles in degrees, four a quaternion. Turning by 90 about y takes forward
    // to right, up to rounding.
    EXPECT_TRUE(ApproximatelyEqual(a.turn * Vectors::Forward, Vectors::Right));
    // The hex digits run red, green, blue, alpha: 0x80 is 128 and 0x40 is 64.
    EXPECT_TRUE(a.tint == Color(1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f));
    Look b = Read(R"({"tint": [0.5, 0.25, 1]})");
    EXPECT_TRUE(b.tint == Color(0.5f, 0.25f, 1.0f, 1.0f));

    for (const char* bad : {R"({"offset": [1, 2]})", R"({"tint": "#12345"})", R"({"tint": "#GG0000"})", R"({"turn": "up"})"}) {
        EXPECT_THROW(Read(bad), ContentError) << bad;
    }
    // Values no float holds, and rotations without a direction.
    const std::pair<const char*, const char*> messages[] = {
        {R"({"offset": [0, 1e39, 0]})", "look.json: offset[1]: 1e+39 is out of range for a float"},
        {R"({"tint": [1, 0, 0, -1e300]})", "look.json: tint[3]: -1e+300 is out of range for a float"},
        {R"({"turn": [0, 0, 0, 0]})", "look.json: turn: a rotation [x, y, z, w] of zero length"},
        {R"({"tint": [1, 0]})", "look.json: tint: expected [r, g, b] or [r, g, b, a]"},
    };
    for (const auto& [json, message] : messages) {
        try {
            Read(json);
            // Reached only when Read did not throw.
            ADD_FAILURE() << json;
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
}

TEST(Color, ApproximateEqualityAndByteConversion) {
    EXPECT_TRUE(Color(0.5f, 0.5f, 0.5f) == Color(0.5f + 1e-6f, 0.5f, 0.5f));
    // 128/255 is about 0.502, so the tolerance must lie below 0.002.
    EXPECT_FALSE(Color(0.5f, 0.5f, 0.5f) == Color::FromBytes(128, 128, 128));  // 128/255 is not 0.5
    EXPECT_FALSE(Color(NAN, 0, 0) == Color(NAN, 0, 0));
    uint8_t bytes[4];
    Color(0.5f, 1.2f, -1.0f, 1.0f).ToBytes(bytes);
    EXPECT_EQ(bytes[0], 128);  // 127.5 rounds to even
    EXPECT_EQ(bytes[1], 255);
    EXPECT_EQ(bytes[2], 0);
}
