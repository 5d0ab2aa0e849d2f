#!/usr/bin/env python3
"""Times Python's own big-integer eval of the evaluator benchmark's texts, beside our evaluator.

Run by hand (not part of CI), pinned like the benchmark:
    taskset -c 0-2 python3 bench/core/evaluator/compare_python.py \
        --bench build/release/bench/core/evaluator/bench_evaluator

The texts are made by the same generators as EvaluatorBench.cpp; each benchmark's label carries the
text's length and FNV-1a hash and the value's bit length and residue, and this script refuses to
compare when either differs from its own. Python reads "^" as "**", divides with "//" (every dividend
and divisor in these texts is positive, so flooring and truncating agree) and gets explicit brackets
where our grouping of "a * b / c" as a * (b / c) differs from Python's.
"""
import argparse
import json
import statistics
import subprocess
import sys
import threading
import time

MASK = (1 << 64) - 1
RESIDUE_MODULUS = (1 << 61) - 1


class Rng:
    """The 64-bit linear congruential generator of EvaluatorBench.cpp."""

    def __init__(self, seed):
        self.state = seed & MASK

    def below(self, n):
        self.state = (self.state * 6364136223846793005 + 1442695040888963407) & MASK
        return (self.state >> 33) % n


class Text:
    """Our text and Python's text of the same expression, built side by side."""

    def __init__(self):
        self.ours = []
        self.python = []

    def both(self, piece):
        self.ours.append(piece)
        self.python.append(piece)

    def split(self, ours, python):
        self.ours.append(ours)
        self.python.append(python)

    def result(self):
        return "".join(self.ours), "".join(self.python)


def flat(terms, seed):
    rng = Rng(seed)
    t = Text()
    for i in range(terms):
        if i > 0:
            t.both(" - " if rng.below(3) == 0 else " + ")
        shape = rng.below(5)
        if shape == 0:
            t.both(str(1 + rng.below(999999)))
        elif shape == 1:
            t.both(f"{1 + rng.below(999999)} * {1 + rng.below(999999)}")
        elif shape == 2:
            a, b = 1 + rng.below(999999), 1 + rng.below(99)
            t.split(f"{a} / {b}", f"{a} // {b}")
        elif shape == 3:
            a, e = 1 + rng.below(9999), 2 + rng.below(4)
            t.split(f"{a} ^ {e}", f"{a} ** {e}")
        else:
            a, b, c = 1 + rng.below(999999), 1 + rng.below(999999), 1 + rng.below(99)
            t.split(f"{a} * {b} / {c}", f"{a} * ({b} // {c})")
    return t.result()


def nested(t, rng, depth):
    """One bracket level per step around a leaf, at most two operator splits above each group."""
    if depth == 0:
        a, b, c, e = 10 + rng.below(990), 1 + rng.below(999), 1 + rng.below(99), 2 + rng.below(3)
        t.split(f"{a} * {b} + {c} ^ {e}", f"{a} * {b} + {c} ** {e}")
        return
    shape = rng.below(5)
    a, b, c = 100 + rng.below(900), 2 + rng.below(8), 1 + rng.below(99)

    def group():
        t.both("(")
        nested(t, rng, depth - 1)
        t.both(")")

    if shape == 0:
        group(), t.both(f" * {b} + {a}")
    elif shape == 1:
        t.both(f"{a} + {b} * "), group()
    elif shape == 2:
        t.both(f"{a} - {c} + "), group(), t.both(f" * {b}")
    elif shape == 3:
        group(), t.split(f" / {c} + {a}", f" // {c} + {a}")
    else:
        t.both(f"{a} * {b} + "), group(), t.both(f" - {c}")


def deep(depth, seed):
    t = Text()
    nested(t, Rng(seed), depth)
    return t.result()


def groups(count, depth, seed):
    rng = Rng(seed)
    t = Text()
    for i in range(count):
        if i > 0:
            t.both(" - " if rng.below(3) == 0 else " + ")
        t.both("(")
        nested(t, rng, depth - 1)
        t.both(")")
    return t.result()


def power():
    return "7 ^ 118329 - 1", "7 ** 118329 - 1"  # exactly 100 000 digits


# Name of the benchmark in EvaluatorBench.cpp -> texts.
CASES = {
    "BM_Flat10000Terms": lambda: flat(10000, 1),
    "BM_Flat100000Terms": lambda: flat(100000, 2),
    "BM_PowerOf100000Digits": power,
    "BM_Brackets80Deep": lambda: deep(80, 3),
    "BM_1000Groups80Deep": lambda: groups(1000, 80, 4),
}


def fnv1a(text):
    h = 0xCBF29CE484222325
    for byte in text.encode():
        h = ((h ^ byte) * 0x100000001B3) & MASK
    return h


def label(text, value):
    return f"len={len(text)} fnv={fnv1a(text):016x} bits={value.bit_length()} mod={value % RESIDUE_MODULUS}"


def time_python(python_text, repeats):
    code_times = []
    value = None
    for _ in range(repeats):
        start = time.perf_counter()
        value = eval(python_text)
        code_times.append(time.perf_counter() - start)
    return value, code_times


def run_bench(path, repeats, names):
    out = subprocess.run(
        ["taskset", "-c", "0-2", path, f"--benchmark_filter=^({'|'.join(names)})$",
         f"--benchmark_repetitions={repeats}", "--benchmark_format=json"],
        check=True, capture_output=True, text=True).stdout
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
        entry = runs.setdefault(b["run_name"], {"times": [], "label": b.get("label", "")})
        entry["times"].append(b["real_time"] * scale)
    return runs


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--bench", help="path of bench_evaluator (else only Python is timed)")
    parser.add_argument("--repeats", type=int, default=7)
    args = parser.parse_args()

    sys.set_int_max_str_digits(0)
    sys.setrecursionlimit(10**7)  # Python compiles a chain of n operators by n nested calls

    ours = run_bench(args.bench, args.repeats, list(CASES)) if args.bench else {}
    with open("/proc/loadavg") as f:
        print("load average:", f.read().strip())
    print(f"{'text':26} {'python min':>11} {'median':>11} {'ours min':>11} {'median':>11} {'ratio':>7}")
    failed = False
    for name, make in CASES.items():
        ours_text, python_text = make()
        value, times = time_python(python_text, args.repeats)
        expected = label(ours_text, value)
        row = f"{name:26} {min(times) * 1e3:9.3f}ms {statistics.median(times) * 1e3:9.3f}ms"
        if name in ours:
            if ours[name]["label"] != expected:
                failed = True
                row += f"  MISMATCH: ours {ours[name]['label']!r}, python {expected!r}"
            else:
                t = ours[name]["times"]
                row += f" {min(t) * 1e3:9.3f}ms {statistics.median(t) * 1e3:9.3f}ms {min(times) / min(t):6.1f}x"
        print(row, flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    # Deep operator chains need a deep C stack in Python's compiler.
    threading.stack_size(1 << 29)
    result = []
    worker = threading.Thread(target=lambda: result.append(main()))
    worker.start()
    worker.join()
    sys.exit(result[0] if result else 1)
