// The wall clearer over generated 200 MB wall files: bytes per second, and the peak resident
// memory, which must not grow with the file. Run with --benchmark_repetitions for medians.
#include "wall/WallClearer.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

const std::filesystem::path kFolder = std::filesystem::temp_directory_path() / "vondrel-wall-bench";
constexpr std::size_t kFileBytes = 200u << 20;

/// Records like the ones level editors write: numbers and a name, a fifth of them walls that the
/// rule may change. nameLength sets the line's length: 6 gives about 51 bytes, 36 about 81.
std::string makeWallFile(const std::string& name, std::size_t nameLength)
{
    std::filesystem::create_directories(kFolder);
    const std::string path = (kFolder / name).string();
    if (std::filesystem::exists(path) && std::filesystem::file_size(path) >= kFileBytes)
        return path;
    std::mt19937 generator(3);
    std::uniform_int_distribution<int> coordinate(-50000, 50000);
    std::uniform_int_distribution<int> pick(0, 9);
    const std::string namePrefix = std::string(nameLength - 1, 'w').replace(0, 5, "wall_");
    std::ofstream out(path, std::ios::binary);
    std::string line;
    for (std::size_t written = 0; written < kFileBytes; written += line.size()) {
        const int kind = pick(generator) < 2 ? 2049 : 2000 + pick(generator);
        line = std::to_string(written % 9973) + "," + std::to_string(coordinate(generator)) + "," +
               std::to_string(coordinate(generator)) + "," + std::to_string(kind) + "," +
               std::to_string(pick(generator)) + "," + namePrefix +
               std::to_string(pick(generator)) + "," + std::to_string(coordinate(generator)) +
               ",0,128,1," + (pick(generator) < 5 ? "0" : std::to_string(coordinate(generator))) +
               "\r\n";
        out << line;
    }
    return path;
}

void clearWallFile(benchmark::State& state, const std::string& name, std::size_t nameLength)
{
    const std::string input = makeWallFile(name, nameLength);
    const std::string output = (kFolder / "wall2.txt").string();
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(input));
    for (auto _ : state)
        vondrel::clearWalls(input, output);
    state.SetBytesProcessed(state.iterations() * bytes);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}
BENCHMARK_CAPTURE(clearWallFile, short_records, std::string("walls.txt"), 6)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(clearWallFile, long_records, std::string("long-walls.txt"), 36)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
