#include "core/utils/BigIntegerExtensions.h"

#include "platform/base/Errors.h"
#include "platform/base/Log.h"

#include <cmath>

namespace Core::Utils::BigIntegerExtensions {
namespace {

// Nearest integer, halves to the even neighbour, whatever the floating-point rounding mode.
double RoundHalfToEven(double x) {
    double below = std::floor(x);
    double fraction = x - below;
    if (fraction > 0.5) return below + 1.0;
    if (fraction < 0.5) return below;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

// log2(n) for n > 0 as a double, also beyond the range of a double.
double Log2(const mpz_class& n) {
    signed long exponent = 0;
    double mantissa = mpz_get_d_2exp(&exponent, n.get_mpz_t());  // n = mantissa * 2^exponent
    return std::log2(mantissa) + static_cast<double>(exponent);
}

}  // namespace

mpz_class MultiplyByDouble(const mpz_class& left, double right) {
    double scaled = RoundHalfToEven(right * 10000.0);
    if (std::isnan(scaled)) throw Engine::Error("The value is not a number.");
    if (std::isinf(scaled)) throw Engine::Error("BigInteger cannot represent infinity.");
    mpz_class product = left * mpz_class(scaled);
    return product / 10000;  // mpz_class division truncates
}

mpz_class Sqrt(const mpz_class& n) {
    if (n == 0) return 0;
    if (n < 0) {
        Engine::Log::Error("Couldn't get sqrt");
        return 1;
    }
    auto bitLength = static_cast<int>(std::ceil(Log2(n)));
    mpz_class root = 1;
    root <<= static_cast<unsigned long>(bitLength / 2);
    while (!IsSqrt(n, root)) root = (root + n / root) / 2;
    return root;
}

bool IsSqrt(const mpz_class& n, const mpz_class& root) {
    mpz_class next = root + 1;
    return root * root <= n && n < next * next;
}

std::string ToReadableString(const mpz_class& n) {
    // A blank after every character that has a multiple of three characters after it (the sign
    // counts as a digit here). Built by appending: inserting into the string in place costs a move
    // of the tail per blank.
    std::string digits = n.get_str();
    std::string text;
    text.reserve(digits.size() + digits.size() / 3 + 1);
    for (size_t i = 0; i < digits.size(); ++i) {
        text += digits[i];
        if ((digits.size() - i - 1) % 3 == 0) text += ' ';
    }
    return text;
}

}  // namespace Core::Utils::BigIntegerExtensions
