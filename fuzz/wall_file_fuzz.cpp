// A wall file of any bytes, cleared as a whole (its lines scanned in the reader's buffer, runs
// that go out unchanged appended as one piece) against the line-by-line reading: each line as the
// reader splits it through clearWallLine, up to the first that fails. The output and the error
// must be the same.
#include "core/Errors.h"
#include "core/OutputFile.h"
#include "core/TextReader.h"
#include "wall/WallClearer.h"

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

using namespace vondrel;

/// The output's bytes, and the message of the error that ended it.
struct Outcome {
    std::string bytes;
    std::string error;
    bool operator==(const Outcome&) const = default;
};

Outcome lineByLine(std::string_view input)
{
    TextReader reader = TextReader::fromBytes(input);
    reader.limitLines(kWallLineLimit, "wall file");
    Outcome outcome;
    std::string storage;
    std::string_view line;
    try {
        for (std::size_t number = 1; reader.nextLine(line, storage); ++number) {
            std::string converted;
            clearWallLine(line, number, converted);
            outcome.bytes += converted + "\r\n";
        }
    } catch (const CommandError& error) {
        outcome.error = error.what();
    }
    return outcome;
}

const std::string kOutput =
    (std::filesystem::temp_directory_path() / ("wall_file_fuzz." + std::to_string(getpid())))
        .string();

/// Removes the output file when the fuzzer ends.
struct RemoveOutput {
    ~RemoveOutput()
    {
        std::error_code ignored;
        std::filesystem::remove(kOutput, ignored);
    }
} removeOutput;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    Outcome whole;
    try {
        TextReader reader = TextReader::fromBytes(input);
        OutputFile output(kOutput);
        clearWalls(reader, output);
    } catch (const CommandError& error) {
        whole.error = error.what();
    }
    std::ifstream written(kOutput, std::ios::binary);
    whole.bytes.assign(std::istreambuf_iterator<char>(written), {});
    if (!(whole == lineByLine(input)))
        std::abort();
    return 0;
}
