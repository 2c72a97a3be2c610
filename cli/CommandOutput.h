#pragma once
// What the commands that write placement lines share: the names from --name or an objects list
// file, the generator, and the output that takes the lines as they are made.

#include "core/OutputFile.h"
#include "placement/Lines.h"
#include "placement/PlacementRandom.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vondrel {

/// Receives a warning: what it is about, and its text. The command still goes on.
using Warn = std::function<void(const std::string& subject, const std::string& text)>;

/// Where the names of the lines come from, as every command that writes lines takes them.
struct NamesSource {
    std::vector<std::string> names; ///< the objects list, in order
    /// An objects list file to read the names from instead; "-" for the standard input, which
    /// is read by the same rules and line bound, whatever kind of file it is.
    std::string listPath;
    std::string listName; ///< the list file as messages name it
};

/// The lines' names as the window's list gives them, from the given names (at most the 50 the
/// objects list holds, else ListError about --name) or from the list file (its errors about the
/// file, and a warning about a file of line feeds without a carriage return).
std::vector<std::string> namesFor(const NamesSource& source, const Warn& warn);

/// Hands the lines to an output file, which writes them while the next are made; a file is
/// created on the first line or at the end, whichever comes first. Its errors name the file, or
/// the standard output.
class LineOutput {
public:
    /// path: empty for the standard output; name: the file as messages name it.
    LineOutput(std::string path, std::string name, bool lineFeedOnly);

    /// A line followed by CR LF, as the generators hand it over.
    void add(std::string_view line);
    /// How the lines handed over whole by addBlock must end.
    LineEnd lineEnd() const { return m_lineFeedOnly ? LineEnd::lf : LineEnd::crLf; }
    /// Whole lines, each ended as lineEnd says, written as they are.
    void addBlock(std::string_view lines);
    void close();

private:
    OutputFile& file();
    /// What the output's errors are about.
    std::string outputName() const;

    std::string m_path;
    std::string m_name;
    bool m_lineFeedOnly;
    /// Going away without close, as on an error's way out, it still writes the lines it holds.
    std::optional<OutputFile> m_file;
};

/// What every command that writes placement lines takes besides its own values.
struct LinesRequest {
    std::vector<std::string> names;
    std::string listPath; ///< "-": the standard input
    std::string listName; ///< the list file as messages name it
    std::optional<std::uint32_t> seed;
    std::string decimalSeparator = ".";
    bool lineFeedOnly = false;
    std::string outputPath; ///< empty: the standard output
    std::string outputName; ///< the output file as messages name it
    /// Receives a warning: what it is about, and its text. The lines are still written: a list
    /// file of line feeds without a carriage return, no names at all, a --count that does not fit.
    Warn warn;
};

/// The generator of a command: started from --seed, else from the clock as "Make" starts it.
PlacementRandom randomFor(std::optional<std::uint32_t> seed);

/// Makes a command's lines: reads the names, then hands them, the generator and the output's sink
/// to `place`, and closes the output. Lines made before an error are written out before it
/// leaves. Returns the names, for what the command says about them.
using PlaceLines =
    std::function<void(std::span<const std::string> names, PlacementRandom&, const LineSink&)>;
std::vector<std::string> writeLines(const LinesRequest& request, const PlaceLines& place);

/// writeLines for a maker that hands its lines over in blocks, each line ended as lineEnd says.
using PlaceLineBlocks = std::function<void(std::span<const std::string> names, PlacementRandom&,
                                           LineEnd lineEnd, const BlockSink&)>;
std::vector<std::string> writeLineBlocks(const LinesRequest& request, const PlaceLineBlocks& place);

} // namespace vondrel
