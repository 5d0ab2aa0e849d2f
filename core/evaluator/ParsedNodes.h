#pragma once
// Nodes that only the parser makes, for the places of a tree that no caller can reach: below the
// root and outside the items of a list that is shown (sums, products, quotients, powers, negations
// and function arguments have no accessor for their children). They live in the parse's NodeArena,
// link their children by plain pointers and own nothing, so making and dropping them allocates
// nothing. They compute and print exactly as the node classes of Values.h do; where a node can be
// seen, the parser gives the caller one of those instead (see ExpressionParser::Shown).
#include "core/evaluator/Operations.h"
#include "core/evaluator/Values.h"

#include <span>
#include <string>

namespace Core::Utils::Parsed {

// A number of the text that fits an unsigned long (a Number elsewhere).
class SmallNumber final : public IValue {
public:
    explicit SmallNumber(unsigned long aValue) : m_Value(aValue) {}
    mpz_class Value() const override { return mpz_class(m_Value); }
    void ValueInto(mpz_class& aResult) const override { mpz_set_ui(aResult.get_mpz_t(), m_Value); }
    std::string ToString() const override { return std::to_string(m_Value); }
    unsigned long Get() const { return m_Value; }

private:
    unsigned long m_Value;
};

using Items = std::span<IValue* const>;  // in the arena

// An OperationSum.
class Sum final : public IValue {
public:
    explicit Sum(Items aItems) : m_Items(aItems) {}
    mpz_class Value() const override {
        mpz_class result;
        ValueInto(result);
        return result;
    }
    void ValueInto(mpz_class& aResult) const override { Operations::Sum(m_Items, aResult); }
    std::string ToString() const override { return "( " + Operations::Join(m_Items, " + ") + " )"; }
    Items Children() const { return m_Items; }

private:
    Items m_Items;
};

// An OperationProduct.
class Product final : public IValue {
public:
    explicit Product(Items aItems) : m_Items(aItems) {}
    mpz_class Value() const override {
        mpz_class result;
        ValueInto(result);
        return result;
    }
    void ValueInto(mpz_class& aResult) const override { Operations::Product(m_Items, aResult); }
    std::string ToString() const override { return "( " + Operations::Join(m_Items, " * ") + " )"; }
    Items Children() const { return m_Items; }

private:
    Items m_Items;
};

// An OperationReciprocal: at least two nodes.
class Quotient final : public IValue {
public:
    explicit Quotient(Items aItems) : m_Items(aItems) {}
    mpz_class Value() const override {
        mpz_class result;
        ValueInto(result);
        return result;
    }
    void ValueInto(mpz_class& aResult) const override { Operations::Quotient(m_Items, aResult); }
    std::string ToString() const override { return Operations::QuotientText(m_Items); }
    Items Children() const { return m_Items; }

private:
    Items m_Items;
};

// An OperationNegate.
class Negate final : public IValue {
public:
    explicit Negate(IValue* aValue) : m_Value(aValue) {}
    mpz_class Value() const override {
        mpz_class result;
        ValueInto(result);
        return result;
    }
    void ValueInto(mpz_class& aResult) const override {
        m_Value->ValueInto(aResult);
        mpz_neg(aResult.get_mpz_t(), aResult.get_mpz_t());
    }
    std::string ToString() const override { return "( -" + m_Value->ToString() + " )"; }
    IValue* Child() const { return m_Value; }

private:
    IValue* m_Value;
};

// An OperationPower.
class Power final : public IValue {
public:
    Power(IValue* aValue, IValue* aPower) : m_Value(aValue), m_Power(aPower) {}
    mpz_class Value() const override {
        mpz_class result;
        ValueInto(result);
        return result;
    }
    void ValueInto(mpz_class& aResult) const override { Operations::Power(*m_Value, *m_Power, aResult); }
    std::string ToString() const override { return "( " + m_Value->ToString() + "^" + m_Power->ToString() + " )"; }
    IValue* Base() const { return m_Value; }
    IValue* Exponent() const { return m_Power; }

private:
    IValue* m_Value;
    IValue* m_Power;
};

}  // namespace Core::Utils::Parsed
