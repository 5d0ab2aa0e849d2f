#pragma once
// How a sum, a product and a chain of divisions compute their value and their text, for any range
// of node pointers: shared by the node classes of Values.h and the parser's own nodes
// (ParsedNodes.h), so that both behave alike to the last error.
#include "core/evaluator/Values.h"

#include <cstddef>
#include <deque>
#include <iterator>
#include <stdexcept>
#include <string>

namespace Core::Utils::Operations {

// An integer for an intermediate value, taken from a per-thread stack for the time a node evaluates:
// evaluating a tree again and again then allocates only where values grow. Integers that grew past
// KeepLimbs are given back to the heap on release, so one huge evaluation keeps no memory.
class Scratch {
public:
    Scratch() : m_Stack(Stack()), m_Index(m_Stack.used++) {
        if (m_Index == m_Stack.slots.size()) m_Stack.slots.emplace_back();
    }
    ~Scratch() {
        mpz_class& slot = m_Stack.slots[m_Index];
        if (slot.get_mpz_t()->_mp_alloc > KeepLimbs) mpz_class().swap(slot);
        --m_Stack.used;
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    mpz_class& Get() { return m_Stack.slots[m_Index]; }

private:
    static constexpr int KeepLimbs = 64;
    struct Slots {
        std::deque<mpz_class> slots;  // a deque, so that taking a slot moves none in use
        std::size_t used = 0;
    };
    static Slots& Stack() {
        thread_local Slots stack;
        return stack;
    }

    Slots& m_Stack;
    std::size_t m_Index;
};

// Bits of |v|; 0 has none.
inline std::size_t BitLength(const mpz_class& v) { return sgn(v) == 0 ? 0 : mpz_sizeinbase(v.get_mpz_t(), 2); }

[[noreturn]] void ThrowTooLarge();

// 0 plus the values of all nodes, left to right.
template <class Items>
void Sum(const Items& items, mpz_class& result) {
    result = 0;
    Scratch scratch;
    mpz_class& term = scratch.Get();
    for (const auto& item : items) {
        item->ValueInto(term);
        result += term;
    }
}

// The values folded left to right; an empty range gives 1.
template <class Items>
void Product(const Items& items, mpz_class& result) {
    auto item = std::begin(items);
    const auto end = std::end(items);
    if (item == end) {
        result = 1;
        return;
    }
    (*item)->ValueInto(result);
    Scratch scratch;
    mpz_class& factor = scratch.Get();
    for (++item; item != end; ++item) {
        (*item)->ValueInto(factor);
        const std::size_t a = BitLength(result);
        const std::size_t b = BitLength(factor);
        // The product has at least a + b - 1 bits when both are non-zero.
        if (a > 0 && b > 0 && a + b - 1 > MaxValueBits) ThrowTooLarge();
        result *= factor;
    }
}

// The first value divided by each further one in turn, truncating toward zero at every step. The
// range holds at least two nodes.
template <class Items>
void Quotient(const Items& items, mpz_class& result) {
    auto item = std::begin(items);
    const auto end = std::end(items);
    (*item)->ValueInto(result);
    Scratch scratch;
    mpz_class& divisor = scratch.Get();
    for (++item; item != end; ++item) {
        (*item)->ValueInto(divisor);
        if (sgn(divisor) == 0) throw std::domain_error("Attempted to divide by zero.");
        mpz_tdiv_q(result.get_mpz_t(), result.get_mpz_t(), divisor.get_mpz_t());
    }
}

// `base` raised to `power`, which must be a non-negative 32-bit signed integer.
void Power(const IValue& base, const IValue& power, mpz_class& result);

// The nodes' texts joined by `separator`.
template <class Items>
std::string Join(const Items& items, const char* separator) {
    std::string text;
    bool first = true;
    for (const auto& item : items) {
        if (!first) text += separator;
        first = false;
        text += item->ToString();
    }
    return text;
}

// The text of the nest of two-operand divisions a chain stands for: ( ( a / b ) / c ).
template <class Items>
std::string QuotientText(const Items& items) {
    auto item = std::begin(items);
    const auto end = std::end(items);
    std::string text;
    for (auto i = std::next(item); i != end; ++i) text += "( ";
    text += (*item)->ToString();
    for (++item; item != end; ++item) text.append(" / ").append((*item)->ToString()).append(" )");
    return text;
}

}  // namespace Core::Utils::Operations
