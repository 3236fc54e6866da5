// SPDX-License-Identifier: MIT
// Colour core benchmarks. Each conversion runs beside the standard library's
// <charconv> doing the same job on the same inputs; after the run a table
// gives each one's time as a multiple of its baseline.
//
// The baselines build the same kind of result (a std::string, zero-padded
// where ours pads), so the ratio measures the conversion, not the allocation.
// For the Delphi texts the baseline works on the same colours, read or
// written as "$" and eight hexadecimal digits, names included.
#include "core/colorcore.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace huevane;

namespace {

// Five conversions are timed against <charconv> counterparts over shared inputs, and the two times
// are compared at the end. The input lists all derive from Values(), so a conversion and its
// baseline see the same 1024 colours in the same order. The reporter stores CPU times under the
// benchmark names while the run goes on, and main then looks up "BM_" plus a conversion's name,
// with and without "_std". Functions, registrations and the goals table are therefore tied by name
// alone: a mismatch drops that row without an error.
constexpr std::size_t kInputs = 1024;

// A fixed mix: channel values, plain colours, table values, system colours
// and values from the whole 32-bit range.
const std::vector<std::int32_t> &Values()
{
    static const std::vector<std::int32_t> values = [] {
        // The constant seed repeats the engine's sequence on every run. How a distribution maps it
        // to a range is left to the standard library, so another library may give other values.
        std::mt19937 random(12345);
        std::uniform_int_distribution<std::int32_t> any(std::numeric_limits<std::int32_t>::min(),
                                                        std::numeric_limits<std::int32_t>::max());
        std::uniform_int_distribution<std::int32_t> channel(0, 255);
        std::uniform_int_distribution<std::int32_t> plain(0, 0xFFFFFF);
        // Both bounds of this distribution are inclusive, hence the last index and not the size.
        std::uniform_int_distribution<std::size_t> entry(0, NamedColorTable.size() - 1);
        std::vector<std::int32_t> v;
        while (v.size() < kInputs) {
            // The size before the push is the new element's index, so the kinds rotate evenly: of
            // 1024 values the first four kinds get 205 each and the last gets 204.
            switch (v.size() % 5) {
            case 0: v.push_back(channel(random)); break;
            case 1: v.push_back(plain(random)); break;
            case 2: v.push_back(NamedColorTable[entry(random)].value); break;
            // Only some of these have names: 0x80000005 is clWindow, while 0x80000064 is not in
            // the table and is written in hexadecimal.
            case 3: v.push_back(std::int32_t(0x80000000u | std::uint32_t(channel(random)))); break;
            default: v.push_back(any(random)); break;
            }
        }
        return v;
    }();
    return values;
}

// Gives lower-case digits padded on the left with zeros: 0xFF with minDigits 6 becomes "0000ff".
// Eight characters hold any 32-bit value in base 16, so to_chars cannot run out of room.
std::string StdHex(std::uint32_t bits, std::size_t minDigits)
{
    char buffer[8];
    char *end = std::to_chars(buffer, buffer + sizeof buffer, bits, 16).ptr;
    const std::size_t digits = std::size_t(end - buffer);
    // minDigits widens but never cuts: 0x1234567 with 2 keeps its seven digits. Returning here
    // also keeps the unsigned subtraction below from wrapping.
    if (digits >= minDigits)
        return std::string(buffer, end);
    std::string text(minDigits - digits, '0');
    text.append(buffer, end);
    return text;
}

// Texts for ParseInteger: decimal and "$"-prefixed hexadecimal, alternating.
struct IntegerText {
    std::string text;
    // Tells the baseline which from_chars call to make; ParseInteger gets the text alone.
    bool hex;
};

const std::vector<IntegerText> &IntegerTexts()
{
    static const std::vector<IntegerText> texts = [] {
        std::vector<IntegerText> t;
        for (std::size_t i = 0; i < kInputs; ++i) {
            const std::int32_t v = Values()[i];
            // Values() rotates through five kinds, an odd number, so each kind turns up in both
            // notations: index 0 is a channel value in decimal, index 5 one in hexadecimal.
            // Negative values are written as their 32-bit pattern, -1 as "$ffffffff".
            if (i % 2)
                t.push_back({std::string("$").append(StdHex(std::uint32_t(v), 1)), true});
            else
                t.push_back({std::to_string(v), false});
        }
        return t;
    }();
    return texts;
}

const std::vector<std::string> &DelphiTexts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        // Colours in the table become names and the rest "$" texts, so TextToColor is timed both
        // on its name lookup and on its fall-through to ParseInteger.
        for (std::int32_t v : Values())
            t.push_back(ColorToText(v));
        return t;
    }();
    return texts;
}

const std::vector<std::string> &HexTexts()
{
    static const std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        for (std::int32_t v : Values())
            t.push_back(std::string("$").append(StdHex(std::uint32_t(v), 8)));
        return t;
    }();
    return texts;
}

constexpr int kMinDigits[] = {2, 6, 8};

void BM_ParseInteger(benchmark::State &state)
{
    // Fetched before the timed loop, so building the texts is not measured.
    const auto &texts = IntegerTexts();
    for (auto _ : state) {
        for (const IntegerText &t : texts)
            benchmark::DoNotOptimize(ParseInteger(t.text));
    }
    // One iteration is a pass over the whole list; this count lets the library report a rate per
    // text.
    state.SetItemsProcessed(std::int64_t(state.iterations() * texts.size()));
}

void BM_ParseInteger_std(benchmark::State &state)
{
    const auto &texts = IntegerTexts();
    for (auto _ : state) {
        for (const IntegerText &t : texts) {
            const char *begin = t.text.data();
            const char *end = begin + t.text.size();
            if (t.hex) {
                // Unsigned, because "ffffffff" is out of range for std::int32_t and from_chars
                // would then leave the variable unchanged.
                std::uint32_t bits = 0;
                // from_chars accepts no prefix, so the "$" is stepped over.
                std::from_chars(begin + 1, end, bits, 16);
                benchmark::DoNotOptimize(bits);
            } else {
                std::int32_t value = 0;
                std::from_chars(begin, end, value);
                benchmark::DoNotOptimize(value);
            }
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * texts.size()));
}

void BM_FormatDecimal(benchmark::State &state)
{
    for (auto _ : state) {
        for (std::int32_t v : Values())
            benchmark::DoNotOptimize(FormatDecimal(v));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * kInputs));
}

void BM_FormatDecimal_std(benchmark::State &state)
{
    for (auto _ : state) {
        for (std::int32_t v : Values()) {
            // Eleven characters fit the longest result, "-2147483648"; no terminator is written or
            // needed.
            char buffer[11];
            char *end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
            benchmark::DoNotOptimize(std::string(buffer, end));
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * kInputs));
}

void BM_FormatHex(benchmark::State &state)
{
    for (auto _ : state) {
        // Restarts with each pass, as in the baseline, so a given value is paired with the same
        // width in both.
        std::size_t i = 0;
        for (std::int32_t v : Values())
            benchmark::DoNotOptimize(FormatHex(v, kMinDigits[i++ % 3]));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * kInputs));
}

void BM_FormatHex_std(benchmark::State &state)
{
    for (auto _ : state) {
        std::size_t i = 0;
        for (std::int32_t v : Values())
            benchmark::DoNotOptimize(StdHex(std::uint32_t(v), std::size_t(kMinDigits[i++ % 3])));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * kInputs));
}

void BM_ColorToText(benchmark::State &state)
{
    for (auto _ : state) {
        for (std::int32_t v : Values())
            benchmark::DoNotOptimize(ColorToText(v));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * kInputs));
}

void BM_ColorToText_std(benchmark::State &state)
{
    for (auto _ : state) {
        for (std::int32_t v : Values()) {
            char buffer[9] = {'$', '0', '0', '0', '0', '0', '0', '0', '0'};
            char digits[8];
            char *end = std::to_chars(digits, digits + 8, std::uint32_t(v), 16).ptr;
            const std::size_t n = std::size_t(end - digits);
            // Right-aligns the digits over the zeros: 0xFF has n = 2, lands at buffer + 7 and
            // gives "$000000ff". As n is at most 8, the "$" is never overwritten.
            std::copy(digits, digits + n, buffer + 9 - n);
            benchmark::DoNotOptimize(std::string(buffer, 9));
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * kInputs));
}

void BM_TextToColor(benchmark::State &state)
{
    const auto &texts = DelphiTexts();
    for (auto _ : state) {
        for (const std::string &t : texts)
            benchmark::DoNotOptimize(TextToColor(t));
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * texts.size()));
}

void BM_TextToColor_std(benchmark::State &state)
{
    // from_chars cannot read a name such as "clRed", so the baseline takes the same colours from
    // the list that is all hexadecimal.
    const auto &texts = HexTexts();
    for (auto _ : state) {
        for (const std::string &t : texts) {
            std::uint32_t bits = 0;
            std::from_chars(t.data() + 1, t.data() + t.size(), bits, 16);
            benchmark::DoNotOptimize(bits);
        }
    }
    state.SetItemsProcessed(std::int64_t(state.iterations() * texts.size()));
}

// The macro registers each function under its own name, which is the key main searches for.
BENCHMARK(BM_ParseInteger);
BENCHMARK(BM_ParseInteger_std);
BENCHMARK(BM_FormatHex);
BENCHMARK(BM_FormatHex_std);
BENCHMARK(BM_FormatDecimal);
BENCHMARK(BM_FormatDecimal_std);
BENCHMARK(BM_ColorToText);
BENCHMARK(BM_ColorToText_std);
BENCHMARK(BM_TextToColor);
BENCHMARK(BM_TextToColor_std);

// Prints as usual and keeps each benchmark's CPU time per iteration.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            // Leaves out failed runs and aggregate rows such as means. When a benchmark is
            // repeated, the last repetition's time replaces the earlier ones.
            if (run.run_type == Run::RT_Iteration && run.error_message.empty())
                times[run.benchmark_name()] = run.GetAdjustedCPUTime();
        }
    }
    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char **argv)
{
    // Removes the flags it recognises from argv, so whatever is left for the next check is an
    // error.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const struct {
        const char *name;
        double goal;
    } goals[] = {
        {"ParseInteger", 1.5}, {"FormatHex", 1.5},   {"FormatDecimal", 1.5},
        {"ColorToText", 2.0},  {"TextToColor", 2.0},
    };
    std::printf("\n%-15s %10s %6s\n", "conversion", "x std", "goal");
    for (const auto &g : goals) {
        const auto ours = reporter.times.find(std::string("BM_") + g.name);
        const auto base = reporter.times.find(std::string("BM_") + g.name + "_std");
        // A row needs both times; a filter on the command line can leave one out. The last test
        // prevents division by zero.
        if (ours == reporter.times.end() || base == reporter.times.end() || base->second <= 0)
            continue;
        // Compared unrounded: 1.504 against a goal of 1.5 prints as 1.50 yet counts as missed.
        const double ratio = ours->second / base->second;
        std::printf("%-15s %10.2f %6.1f %s\n", g.name, ratio, g.goal,
                    ratio <= g.goal ? "met" : "MISSED");
    }
    // A missed goal does not change the exit code, so a script has to read the table.
    return 0;
}
