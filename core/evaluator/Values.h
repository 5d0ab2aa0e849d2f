#pragma once
// Nodes of an integer expression tree. Every node computes its value when it is read, every time it is
// read (nothing is cached), so a Parameter shared by several places of a tree gives each place its
// current value. Nodes are shared through std::shared_ptr; a tree owns its children (a parsed tree
// through the arena of its parse, see ExpressionParser.h).
//
// Value returns a new integer. ValueInto writes the same value into an integer the caller owns (after
// an error its content is unspecified) and is how the nodes read their children: by default it is
// Value, so a class derived from any of these that overrides Value is read through its Value; the
// parser's own nodes (ParsedNodes.h) override it to reuse the caller's storage.
//
// Arithmetic failures surface when a value is read:
//   division by zero                       -> std::domain_error (at the first zero divisor of a chain)
//   a negative power                       -> std::out_of_range
//   a power outside the 32-bit signed range -> std::overflow_error
//   a product or power whose result would exceed MaxValueBits bits -> std::overflow_error
#include <gmpxx.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Core::Utils {

// Results larger than this (in bits, about 80 million decimal digits) are refused before they are
// computed: the arithmetic library aborts the process when it cannot allocate, so an expression such
// as 9 ^ 2000000000 must fail as an ordinary error instead.
inline constexpr std::size_t MaxValueBits = std::size_t{1} << 28;

// Function from an array of big integers to a big integer (registered functions and constants).
using ExpressionDelegate = std::function<mpz_class(const std::vector<mpz_class>&)>;
// Function from an array of big integers to an array of big integers.
using MultiResultDelegate = std::function<std::vector<mpz_class>(const std::vector<mpz_class>&)>;

class IValue {
public:
    virtual ~IValue() = default;
    virtual mpz_class Value() const = 0;
    virtual void ValueInto(mpz_class& aResult) const { aResult = Value(); }
    virtual std::string ToString() const = 0;
};

using IValuePtr = std::shared_ptr<IValue>;
using ValueList = std::vector<IValuePtr>;

class Number : public IValue {
public:
    Number() = default;
    explicit Number(mpz_class aValue) : m_Value(std::move(aValue)) {}
    mpz_class Value() const override { return m_Value; }
    void SetValue(mpz_class aValue) { m_Value = std::move(aValue); }
    std::string ToString() const override;

protected:
    mpz_class m_Value;
};

// A named input of an expression; starts at 0 and keeps the value last assigned.
class Parameter : public Number {
public:
    explicit Parameter(std::string aName) : Name(std::move(aName)) {}
    std::string ToString() const override;  // Name[value]

    std::string Name;
};

// 0 plus the values of all nodes, left to right.
class OperationSum : public IValue {
public:
    explicit OperationSum(ValueList aValues) : m_Values(std::move(aValues)) {}
    mpz_class Value() const override;
    std::string ToString() const override;  // ( a + b + c )

private:
    ValueList m_Values;
};

// Product of the values folded left to right; an empty list gives 1.
class OperationProduct : public IValue {
public:
    explicit OperationProduct(ValueList aValues) : m_Values(std::move(aValues)) {}
    mpz_class Value() const override;
    std::string ToString() const override;  // ( a * b * c )

private:
    ValueList m_Values;
};

class OperationNegate : public IValue {
public:
    explicit OperationNegate(IValuePtr aValue) : m_Value(std::move(aValue)) {}
    mpz_class Value() const override;
    std::string ToString() const override;  // ( -a )

private:
    IValuePtr m_Value;
};

// The dividend divided by each divisor in turn, truncating toward zero at every step: a / b / c is
// ( a / b ) / c. A whole chain is this one node, not a nest of two-operand nodes, so that a chain of a
// million divisions reads, prints and is destroyed without a million nested calls.
class OperationReciprocal : public IValue {
public:
    OperationReciprocal(IValuePtr aDividend, IValuePtr aDivisor) : m_Values{std::move(aDividend), std::move(aDivisor)} {}
    // The dividend, then the divisors; std::invalid_argument for fewer than two nodes.
    explicit OperationReciprocal(ValueList aValues);
    mpz_class Value() const override;
    std::string ToString() const override;  // ( a / b ), and ( ( a / b ) / c ) for a chain

private:
    ValueList m_Values;  // at least two nodes
};

// Value raised to the power; the power must be a non-negative 32-bit signed integer.
class OperationPower : public IValue {
public:
    OperationPower(IValuePtr aValue, IValuePtr aPower) : m_Value(std::move(aValue)), m_Power(std::move(aPower)) {}
    mpz_class Value() const override;
    std::string ToString() const override;  // ( a^b )

private:
    IValuePtr m_Value;
    IValuePtr m_Power;
};

// Comma-separated values; its own value is the first one's (0 when empty).
class MultiParameterList : public IValue {
public:
    explicit MultiParameterList(ValueList aValues) : m_Values(std::move(aValues)) {}
    const ValueList& Parameters() const { return m_Values; }
    mpz_class Value() const override;
    std::string ToString() const override;  // a, b, c

private:
    ValueList m_Values;
};

// A registered function or constant. Without parameters (std::nullopt) the delegate receives an empty
// array; the parameters' values are computed afresh at every read.
class CustomFunction : public IValue {
public:
    CustomFunction(std::string aName, ExpressionDelegate aDelegate, std::optional<ValueList> aParams)
        : m_Name(std::move(aName)), m_Delegate(std::move(aDelegate)), m_Params(std::move(aParams)) {}
    mpz_class Value() const override;
    std::string ToString() const override;  // name, or name( a, b )

private:
    std::string m_Name;
    ExpressionDelegate m_Delegate;
    std::optional<ValueList> m_Params;
};

}  // namespace Core::Utils
