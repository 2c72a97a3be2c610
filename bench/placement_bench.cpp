// The formatter per value and the generator per line.
#include "placement/CoordinateFormat.h"
#include "placement/RowGenerator.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace vondrel;

// The fixed seed gives both formatter benchmarks the same values, so their times can be compared
// directly.
std::vector<double> coordinates()
{
    std::mt19937_64 generator(1);
    std::uniform_real_distribution<double> value(-2000.0, 2000.0);
    // The size must stay a power of two that matches the & 4095 in the loops: index 4096 wraps to
    // 0 there.
    std::vector<double> values(4096);
    for (double& v : values)
        v = value(generator);
    return values;
}

void formatCoordinateFast(benchmark::State& state)
{
    const std::vector<double> values = coordinates();
    char buffer[kMaxCoordinateLength];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(writeCoordinate(buffer, values[i++ & 4095], "."));
        // DoNotOptimize keeps only the returned value alive; this makes the compiler treat the
        // characters written to buffer as read too.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(formatCoordinateFast);

void formatCoordinateExactRoute(benchmark::State& state)
{
    const std::vector<double> values = coordinates();
    char buffer[kMaxCoordinateLength];
    std::size_t i = 0;
    for (auto _ : state) {
        // Calls the exact route directly, whatever writeCoordinate would choose for the value.
        benchmark::DoNotOptimize(detail::writeCoordinateExact(buffer, values[i++ & 4095], "."));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(formatCoordinateExactRoute);

// A million lines with displacement and a list of three names, collected as the window
// collects them: one text.
void generateMillionLines(benchmark::State& state)
{
    RowFields fields;
    // Together with the interval this sets the million lines that both counters below assume, so
    // change them together.
    fields.distTo = "999999";
    fields.interval = "1";
    fields.sideTo = "500";
    fields.displace = true;
    const std::vector<std::string> names = {"pine", "young birch", "oak"};
    // A constant seed source keeps the work repeatable between runs.
    PlacementRandom random([] { return 12345u; });
    std::string text;
    text.reserve(64 << 20); // the generator is measured here, not the growth of the text
    for (auto _ : state) {
        // Keeps the reserved capacity, so later iterations reuse the same memory.
        text.clear();
        generateRow(fields, names, random, ".",
                    [&text](std::string_view line) { text.append(line); });
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * 1'000'000);
    // The rate is inverted into seconds per line: one iteration of 0.1 s gives 1e6 / 0.1 = 1e7,
    // then 1e-7, which the console shows as 100n.
    state.counters["ns_per_line"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 1e6,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(generateMillionLines)->Unit(benchmark::kMillisecond);

} // namespace
