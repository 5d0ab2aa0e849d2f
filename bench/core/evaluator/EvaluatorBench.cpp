// Parse-and-evaluate cost of long, deeply bracketed and huge-valued expressions.
//
// The first five benchmarks are the texts that compare_python.py also gives to Python's own eval; the
// generators here and there are the same, and each benchmark's label (the text's length and FNV-1a
// hash, the value's bit length and its residue modulo 2^61 - 1) lets the script check that both saw
// the same text and got the same value.
#include "core/evaluator/ExpressionParser.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

using Core::Utils::ExpressionParser;

namespace {

// The 64-bit linear congruential generator of compare_python.py.
class Rng {
public:
    explicit Rng(uint64_t seed) : _state(seed) {}
    uint32_t Below(uint32_t n) {
        _state = _state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<uint32_t>((_state >> 33) % n);
    }

private:
    uint64_t _state;
};

std::string Num(uint32_t n) { return std::to_string(n); }

// `terms` terms joined by " + " and " - ": numbers, products, quotients, powers, a * b / c.
std::string FlatExpression(int terms, uint64_t seed) {
    Rng rng(seed);
    std::string text;
    for (int i = 0; i < terms; ++i) {
        if (i > 0) text += rng.Below(3) == 0 ? " - " : " + ";
        switch (rng.Below(5)) {
            case 0: text += Num(1 + rng.Below(999999)); break;
            case 1: {
                const uint32_t a = 1 + rng.Below(999999);
                text += Num(a) + " * " + Num(1 + rng.Below(999999));
                break;
            }
            case 2: {
                const uint32_t a = 1 + rng.Below(999999);
                text += Num(a) + " / " + Num(1 + rng.Below(99));
                break;
            }
            case 3: {
                const uint32_t a = 1 + rng.Below(9999);
                text += Num(a) + " ^ " + Num(2 + rng.Below(4));
                break;
            }
            default: {
                const uint32_t a = 1 + rng.Below(999999);
                const uint32_t b = 1 + rng.Below(999999);
                text += Num(a) + " * " + Num(b) + " / " + Num(1 + rng.Below(99));
                break;
            }
        }
    }
    return text;
}

// One bracket level per step around a leaf; at most two operator splits lie above each group, so 80
// levels stay within the parser's depth bound.
void Nested(std::string& text, Rng& rng, int depth) {
    if (depth == 0) {
        const uint32_t a = 10 + rng.Below(990);
        const uint32_t b = 1 + rng.Below(999);
        const uint32_t c = 1 + rng.Below(99);
        const uint32_t e = 2 + rng.Below(3);
        text += Num(a) + " * " + Num(b) + " + " + Num(c) + " ^ " + Num(e);
        return;
    }
    const uint32_t shape = rng.Below(5);
    const uint32_t a = 100 + rng.Below(900);
    const uint32_t b = 2 + rng.Below(8);
    const uint32_t c = 1 + rng.Below(99);
    const auto group = [&] {
        text += '(';
        Nested(text, rng, depth - 1);
        text += ')';
    };
    switch (shape) {
        case 0: group(), text += " * " + Num(b) + " + " + Num(a); break;
        case 1: text += Num(a) + " + " + Num(b) + " * ", group(); break;
        case 2: text += Num(a) + " - " + Num(c) + " + ", group(), text += " * " + Num(b); break;
        case 3: group(), text += " / " + Num(c) + " + " + Num(a); break;
        default: text += Num(a) + " * " + Num(b) + " + ", group(), text += " - " + Num(c); break;
    }
}

std::string DeepExpression(int depth, uint64_t seed) {
    Rng rng(seed);
    std::string text;
    Nested(text, rng, depth);
    return text;
}

// `count` bracketed groups, each `depth` brackets deep, joined by " + " and " - ".
std::string GroupsExpression(int count, int depth, uint64_t seed) {
    Rng rng(seed);
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += rng.Below(3) == 0 ? " - " : " + ";
        text += '(';
        Nested(text, rng, depth - 1);
        text += ')';
    }
    return text;
}

// "(1 * 7 / (3 + f(1))) - ..." : `terms` bracketed groups with an unregistered name before a bracket.
std::string BracketedExpression(int terms) {
    std::string text;
    for (int i = 1; i <= terms; ++i) {
        if (i > 1) text += i % 2 ? " + " : " - ";
        text.append("(").append(std::to_string(i)).append(" * 7 / (3 + f(").append(std::to_string(i % 5)).append(")))");
    }
    return text;
}

std::string Label(const std::string& text, const mpz_class& value) {
    uint64_t hash = 0xCBF29CE484222325ULL;
    for (unsigned char c : text) hash = (hash ^ c) * 0x100000001B3ULL;
    const mpz_class modulus = (mpz_class(1) << 61) - 1;
    mpz_class residue;
    mpz_fdiv_r(residue.get_mpz_t(), value.get_mpz_t(), modulus.get_mpz_t());
    const size_t bits = sgn(value) == 0 ? 0 : mpz_sizeinbase(value.get_mpz_t(), 2);
    char head[64];
    std::snprintf(head, sizeof head, "len=%zu fnv=%016llx bits=%zu mod=", text.size(),
                  static_cast<unsigned long long>(hash), bits);
    return head + residue.get_str();
}

void Run(benchmark::State& state, const std::string& text) {
    state.SetLabel(Label(text, ExpressionParser::Eval(text)));
    for (auto _ : state) {
        mpz_class value = ExpressionParser::Eval(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_Flat10000Terms(benchmark::State& state) { Run(state, FlatExpression(10000, 1)); }
BENCHMARK(BM_Flat10000Terms)->Unit(benchmark::kMillisecond);

void BM_Flat100000Terms(benchmark::State& state) { Run(state, FlatExpression(100000, 2)); }
BENCHMARK(BM_Flat100000Terms)->Unit(benchmark::kMillisecond);

// 7 ^ 118329 has exactly 100 000 decimal digits.
void BM_PowerOf100000Digits(benchmark::State& state) { Run(state, "7 ^ 118329 - 1"); }
BENCHMARK(BM_PowerOf100000Digits)->Unit(benchmark::kMillisecond);

void BM_Brackets80Deep(benchmark::State& state) { Run(state, DeepExpression(80, 3)); }
BENCHMARK(BM_Brackets80Deep)->Unit(benchmark::kMicrosecond);

void BM_1000Groups80Deep(benchmark::State& state) { Run(state, GroupsExpression(1000, 80, 4)); }
BENCHMARK(BM_1000Groups80Deep)->Unit(benchmark::kMillisecond);

void BM_EvalBracketedTerms(benchmark::State& state) {
    Run(state, BracketedExpression(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_EvalBracketedTerms)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Two 50 000-digit literals multiplied: parsing the digits and a 100 000-digit product.
void BM_EvalProductOf50000DigitLiterals(benchmark::State& state) {
    const std::string a(50000, '7');
    const std::string b = "1" + std::string(49999, '3');
    Run(state, a + " * " + b + " / 3 + 1");
}
BENCHMARK(BM_EvalProductOf50000DigitLiterals)->Unit(benchmark::kMillisecond);

}  // namespace
