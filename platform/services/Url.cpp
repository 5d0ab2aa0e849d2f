/*
 * Builds the escaped copy in one pass, judging each byte alone without decoding UTF-8.
 */
#include "platform/services/Url.h"

namespace Engine::Url {

std::string Escape(std::string_view text) {
    static constexpr std::string_view kReserved = "@&;:<>=?\"'/\\!#%+$,{}|^[]`";
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, bytes from 0x80 up would be negative and index kHex out of bounds.
        auto byte = static_cast<unsigned char>(c);
        if (byte == ' ') {
            out += '+';
        } else if (byte < 0x20 || byte > 0x7E || kReserved.find(c) != std::string_view::npos) {
            out += '%';
            // High nibble first: '&' is 0x26, giving "%26".
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace Engine::Url
