#include "core/evaluator/Values.h"

#include <stdexcept>

namespace Core::Utils {
namespace {

std::string JoinTexts(const ValueList& values, const char* separator) {
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += separator;
        text += values[i]->ToString();
    }
    return text;
}

// Bits of |v|; 0 has none.
size_t BitLength(const mpz_class& v) { return sgn(v) == 0 ? 0 : mpz_sizeinbase(v.get_mpz_t(), 2); }

[[noreturn]] void ThrowTooLarge() {
    throw std::overflow_error("The result exceeds the largest supported size of a big integer.");
}

}  // namespace

std::string Number::ToString() const { return m_Value.get_str(10); }

std::string Parameter::ToString() const { return Name + "[" + m_Value.get_str(10) + "]"; }

mpz_class OperationSum::Value() const {
    mpz_class sum = 0;
    for (const auto& value : m_Values) sum += value->Value();
    return sum;
}

std::string OperationSum::ToString() const { return "( " + JoinTexts(m_Values, " + ") + " )"; }

mpz_class OperationProduct::Value() const {
    if (m_Values.empty()) return 1;
    mpz_class product = m_Values.front()->Value();
    for (size_t i = 1; i < m_Values.size(); ++i) {
        mpz_class factor = m_Values[i]->Value();
        const size_t a = BitLength(product);
        const size_t b = BitLength(factor);
        // The product has at least a + b - 1 bits when both are non-zero.
        if (a > 0 && b > 0 && a + b - 1 > MaxValueBits) ThrowTooLarge();
        product *= factor;
    }
    return product;
}

std::string OperationProduct::ToString() const { return "( " + JoinTexts(m_Values, " * ") + " )"; }

mpz_class OperationNegate::Value() const { return -m_Value->Value(); }

std::string OperationNegate::ToString() const { return "( -" + m_Value->ToString() + " )"; }

OperationReciprocal::OperationReciprocal(ValueList aValues) : m_Values(std::move(aValues)) {
    if (m_Values.size() < 2) throw std::invalid_argument("A quotient needs a dividend and at least one divisor.");
}

mpz_class OperationReciprocal::Value() const {
    mpz_class quotient = m_Values[0]->Value();
    for (size_t i = 1; i < m_Values.size(); ++i) {
        const mpz_class divisor = m_Values[i]->Value();
        if (sgn(divisor) == 0) throw std::domain_error("Attempted to divide by zero.");
        mpz_tdiv_q(quotient.get_mpz_t(), quotient.get_mpz_t(), divisor.get_mpz_t());
    }
    return quotient;
}

// The text of the nest of two-operand divisions the chain stands for.
std::string OperationReciprocal::ToString() const {
    std::string text;
    for (size_t i = 1; i < m_Values.size(); ++i) text += "( ";
    text += m_Values[0]->ToString();
    for (size_t i = 1; i < m_Values.size(); ++i) text.append(" / ").append(m_Values[i]->ToString()).append(" )");
    return text;
}

mpz_class OperationPower::Value() const {
    const mpz_class base = m_Value->Value();
    const mpz_class power = m_Power->Value();
    static_assert(sizeof(int) == 4, "powers are 32-bit signed integers");
    if (!power.fits_sint_p()) throw std::overflow_error("Value was either too large or too small for an Int32.");
    const long exponent = power.get_si();
    if (exponent < 0) throw std::out_of_range("The power must be greater than or equal to zero.");
    // |base| >= 2^(bits - 1), so the result has at least (bits - 1) * exponent + 1 bits.
    const size_t bits = BitLength(base);
    // Written as a division so that it cannot overflow: (bits - 1) * exponent + 1 > MaxValueBits.
    if (bits >= 2 && exponent > 0 && bits - 1 > (MaxValueBits - 1) / static_cast<size_t>(exponent)) ThrowTooLarge();
    mpz_class result;
    mpz_pow_ui(result.get_mpz_t(), base.get_mpz_t(), static_cast<unsigned long>(exponent));
    return result;
}

std::string OperationPower::ToString() const {
    return "( " + m_Value->ToString() + "^" + m_Power->ToString() + " )";
}

mpz_class MultiParameterList::Value() const { return m_Values.empty() ? mpz_class(0) : m_Values.front()->Value(); }

std::string MultiParameterList::ToString() const { return JoinTexts(m_Values, ", "); }

mpz_class CustomFunction::Value() const {
    std::vector<mpz_class> arguments;
    if (m_Params) {
        arguments.reserve(m_Params->size());
        for (const auto& param : *m_Params) arguments.push_back(param->Value());
    }
    return m_Delegate(arguments);
}

std::string CustomFunction::ToString() const {
    if (!m_Params) return m_Name;
    return m_Name + "( " + JoinTexts(*m_Params, ", ") + " )";
}

}  // namespace Core::Utils
