#pragma once
// What the commands that write placement lines share: the names from --name or an objects list
// file, and the output that takes the lines as they are made.

#include "core/OutputFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vondrel {

/// The lines' names as the window's list gives them, from the given names (at most the 50 the
/// objects list holds, else ListError) or, when listPath is not empty, from that objects list file
/// ("-" for the standard input).
std::vector<std::string> namesFor(const std::vector<std::string>& names,
                                  const std::string& listPath);

/// Hands the lines to an output file, which writes them while the next are made; a file is
/// created on the first line or at the end, whichever comes first. Its errors name the file, or
/// the standard output.
class LineOutput {
public:
    /// path: empty for the standard output.
    LineOutput(std::string path, bool lineFeedOnly);

    /// A line followed by CR LF, as the generators hand it over.
    void add(std::string_view line);
    void close();

private:
    OutputFile& file();
    /// What the output's errors are about.
    std::string outputName() const;

    std::string m_path;
    bool m_lineFeedOnly;
    /// Going away without close, as on an error's way out, it still writes the lines it holds.
    std::optional<OutputFile> m_file;
};

} // namespace vondrel
