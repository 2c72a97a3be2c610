// A wall file of any bytes, cleared as a whole (its lines scanned in the reader's buffer, runs
// that go out unchanged appended as one piece), and cleared from a file in pieces of a size the
// first byte chooses, against the line-by-line reading: each line as the reader splits it through
// clearWallLine, up to the first that fails. The outputs and the errors must be the same.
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

std::string fuzzFile(const std::string& name)
{
    return (std::filesystem::temp_directory_path() /
            ("wall_file_fuzz." + std::to_string(getpid()) + name))
        .string();
}

const std::string kOutput = fuzzFile(".out");
const std::string kInput = fuzzFile(".in");
const std::string kPiecesOutput = fuzzFile(".pieces");

/// Removes the files when the fuzzer ends.
struct RemoveFiles {
    ~RemoveFiles()
    {
        std::error_code ignored;
        for (const std::string& path : {kOutput, kInput, kPiecesOutput})
            std::filesystem::remove(path, ignored);
    }
} removeFiles;

std::string contentsOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), {}};
}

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
    whole.bytes = contentsOf(kOutput);
    const Outcome expected = lineByLine(input);
    if (!(whole == expected))
        std::abort();

    Outcome inPieces;
    std::ofstream(kInput, std::ios::binary | std::ios::trunc) << input;
    try {
        TextReader reader(kInput);
        clearWalls(reader, kPiecesOutput, 1 + (size > 0 ? data[0] : 0));
    } catch (const CommandError& error) {
        inPieces.error = error.what();
    }
    inPieces.bytes = contentsOf(kPiecesOutput);
    if (!(inPieces == expected))
        std::abort();
    return 0;
}
