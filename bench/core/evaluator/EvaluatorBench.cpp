// Parse-and-evaluate cost of long and of huge-valued expressions.
#include "core/evaluator/ExpressionParser.h"

#include <benchmark/benchmark.h>

#include <string>

using Core::Utils::ExpressionParser;

namespace {

// "1 * 3 + 2 / 7 - 3 ^ 2 + ..." : `terms` operands mixing every operator, no brackets.
std::string FlatExpression(int terms) {
    static const char* const kOperators[] = {" + ", " * ", " - ", " / ", " + ", " ^ "};
    std::string text;
    for (int i = 1; i <= terms; ++i) {
        if (i > 1) text += kOperators[i % 6];
        text += std::to_string(i % 6 == 5 ? 2 : i);  // small exponents keep the values small
    }
    return text;
}

// "(1 * 7 / 3) + (2 * 7 / 3) - ..." : `terms` bracketed groups, one remembered substring each.
std::string BracketedExpression(int terms) {
    std::string text;
    for (int i = 1; i <= terms; ++i) {
        if (i > 1) text += i % 2 ? " + " : " - ";
        text.append("(").append(std::to_string(i)).append(" * 7 / (3 + f(").append(std::to_string(i % 5)).append(")))");
    }
    return text;
}

void Run(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        mpz_class value = ExpressionParser::Eval(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}

void BM_EvalFlatTerms(benchmark::State& state) { Run(state, FlatExpression(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_EvalFlatTerms)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_EvalBracketedTerms(benchmark::State& state) {
    Run(state, BracketedExpression(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_EvalBracketedTerms)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// 7 ^ 118329 has exactly 100 000 decimal digits.
void BM_EvalPowerOf100000Digits(benchmark::State& state) { Run(state, "7 ^ 118329 - 1"); }
BENCHMARK(BM_EvalPowerOf100000Digits)->Unit(benchmark::kMillisecond);

// Two 50 000-digit literals multiplied: parsing the digits and a 100 000-digit product.
void BM_EvalProductOf50000DigitLiterals(benchmark::State& state) {
    const std::string a(50000, '7');
    const std::string b = "1" + std::string(49999, '3');
    Run(state, a + " * " + b + " / 3 + 1");
}
BENCHMARK(BM_EvalProductOf50000DigitLiterals)->Unit(benchmark::kMillisecond);

}  // namespace
