#pragma once
// Operations on big integers (GMP's mpz_class: signed, unbounded, division truncates toward zero).
// The expression evaluator adds ParseExpression to this namespace in its own library.
#include <gmpxx.h>

#include <string>

namespace Core::Utils::BigIntegerExtensions {

// left * right with the multiplier fixed to four decimals: right * 10000 is rounded to the
// nearest integer (halves to even), the product is divided by 10000 truncating.
// (1000, 1.5) gives 1500, (7, 0.33333) gives 2, (-7, 0.5) gives -3. Throws Engine::Error when
// right * 10000 is not finite.
mpz_class MultiplyByDouble(const mpz_class& left, double right);

// The floor of the square root by Newton steps from a power of two near it. A negative n is not
// an error: it logs "Couldn't get sqrt" and gives 1.
mpz_class Sqrt(const mpz_class& n);

// True when root * root <= n < (root + 1) * (root + 1).
bool IsSqrt(const mpz_class& n, const mpz_class& root);

// The decimal text with a blank (U+0020) inserted at its end and then before every third
// character counting back from there: 1234567 gives "1 234 567 ", -123 gives "- 123 ".
std::string ToReadableString(const mpz_class& n);

}  // namespace Core::Utils::BigIntegerExtensions
