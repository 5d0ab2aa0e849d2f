#pragma once
// The shortest text that reads back as the same number, so that table rows print their floats as
// the table writes them: 0.45f as 0.45, 1234567.5f whole rather than as six digits.
#include <charconv>
#include <string>

namespace Testing {

template <typename Number>
std::string Shortest(Number value) {
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

}  // namespace Testing
