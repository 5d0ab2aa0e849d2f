/*
 * Turns a JSON colour, written as a hex string or a float array, into a Color, reporting bad input
 * through the ReadContext.
 */
#include "platform/math/MathFields.h"

namespace Engine::detail {

Color ParseColor(const nlohmann::json& j, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        if ((s.size() != 7 && s.size() != 9) || s[0] != '#') ctx.Fail("expected \"#RRGGBB\" or \"#RRGGBBAA\"");
        auto byte = [&](size_t at) {
            try {
                size_t used = 0;
                int v = std::stoi(s.substr(at, 2), &used, 16);
                // stoi stops quietly at the first bad character, so "1g" would read as 1; the
                // throw sends it to the shared error below.
                if (used != 2) throw std::invalid_argument("hex");
                return static_cast<uint8_t>(v);
            } catch (const std::exception&) {
                ctx.Fail("bad hexadecimal colour \"" + s + "\"");
            }
        };
        return Color::FromBytes(byte(1), byte(3), byte(5), s.size() == 9 ? byte(7) : 255);
    }
    // Anything but a string or three elements falls through to the four-float read, which rejects
    // other shapes.
    if (j.is_array() && j.size() == 3) {
        float f[3];
        ReadFloats<3>(f, j, ctx, "[r, g, b] or [r, g, b, a]");
        return {f[0], f[1], f[2], 1.0f};
    }
    float f[4];
    ReadFloats<4>(f, j, ctx, "[r, g, b] or [r, g, b, a]");
    return {f[0], f[1], f[2], f[3]};
}

}  // namespace Engine::detail
