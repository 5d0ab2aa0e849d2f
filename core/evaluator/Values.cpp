/*
 * Computes the values and texts of the node classes and holds the parts of Operations that are not
 * templates. Sums, products, quotients and powers pass their children to Operations, which
 * evaluates them on each call and builds the result in a local integer. Arithmetic errors leave as
 * standard exceptions, and texts are built recursively from the children's ToString.
 */
#include "core/evaluator/Values.h"

#include "core/evaluator/Operations.h"

#include <stdexcept>

namespace Core::Utils {

namespace Operations {

void ThrowTooLarge() { throw std::overflow_error("The result exceeds the largest supported size of a big integer."); }

void Power(const IValue& base, const IValue& power, mpz_class& result) {
    // The base goes straight into the result and is evaluated first, so its error comes before one
    // from the exponent.
    base.ValueInto(result);
    Scratch scratch;
    mpz_class& exponentValue = scratch.Get();
    power.ValueInto(exponentValue);
    static_assert(sizeof(int) == 4, "powers are 32-bit signed integers");
    // The range test must precede get_si, which would silently drop the high bits of a larger
    // value.
    if (!exponentValue.fits_sint_p()) throw std::overflow_error("Value was either too large or too small for an Int32.");
    const long exponent = exponentValue.get_si();
    if (exponent < 0) throw std::out_of_range("The power must be greater than or equal to zero.");
    // |base| >= 2^(bits - 1), so the result has at least (bits - 1) * exponent + 1 bits.
    const size_t bits = BitLength(result);
    // Written as a division so that it cannot overflow: (bits - 1) * exponent + 1 > MaxValueBits.
    if (bits >= 2 && exponent > 0 && bits - 1 > (MaxValueBits - 1) / static_cast<size_t>(exponent)) ThrowTooLarge();
    mpz_pow_ui(result.get_mpz_t(), result.get_mpz_t(), static_cast<unsigned long>(exponent));
}

}  // namespace Operations

std::string Number::ToString() const { return m_Value.get_str(10); }

std::string Parameter::ToString() const { return Name + "[" + m_Value.get_str(10) + "]"; }

mpz_class OperationSum::Value() const {
    mpz_class sum;
    Operations::Sum(m_Values, sum);
    return sum;
}

std::string OperationSum::ToString() const { return "( " + Operations::Join(m_Values, " + ") + " )"; }

mpz_class OperationProduct::Value() const {
    mpz_class product;
    Operations::Product(m_Values, product);
    return product;
}

std::string OperationProduct::ToString() const { return "( " + Operations::Join(m_Values, " * ") + " )"; }

mpz_class OperationNegate::Value() const {
    mpz_class negation;
    m_Value->ValueInto(negation);
    mpz_neg(negation.get_mpz_t(), negation.get_mpz_t());
    return negation;
}

std::string OperationNegate::ToString() const { return "( -" + m_Value->ToString() + " )"; }

OperationReciprocal::OperationReciprocal(ValueList aValues) : m_Values(std::move(aValues)) {
    // Operations::Quotient relies on this minimum. The test reads the member because the parameter
    // has been moved from.
    if (m_Values.size() < 2) throw std::invalid_argument("A quotient needs a dividend and at least one divisor.");
}

mpz_class OperationReciprocal::Value() const {
    mpz_class quotient;
    Operations::Quotient(m_Values, quotient);
    return quotient;
}

std::string OperationReciprocal::ToString() const { return Operations::QuotientText(m_Values); }

mpz_class OperationPower::Value() const {
    mpz_class result;
    Operations::Power(*m_Value, *m_Power, result);
    return result;
}

std::string OperationPower::ToString() const {
    return "( " + m_Value->ToString() + "^" + m_Power->ToString() + " )";
}

// The list stands for its first item; the others are not evaluated here, so their errors do not
// show.
mpz_class MultiParameterList::Value() const { return m_Values.empty() ? mpz_class(0) : m_Values.front()->Value(); }

std::string MultiParameterList::ToString() const { return Operations::Join(m_Values, ", "); }

mpz_class CustomFunction::Value() const {
    std::vector<mpz_class> arguments;
    if (m_Params) {
        arguments.reserve(m_Params->size());
        // Each argument is computed directly into its new vector element, in order, before the
        // delegate runs. Without a parameter list the delegate gets an empty vector.
        for (const auto& param : *m_Params) param->ValueInto(arguments.emplace_back());
    }
    return m_Delegate(arguments);
}

std::string CustomFunction::ToString() const {
    // A missing list prints the bare name, while an empty one still prints its parentheses.
    if (!m_Params) return m_Name;
    return m_Name + "( " + Operations::Join(*m_Params, ", ") + " )";
}

}  // namespace Core::Utils
