#pragma once
// The program's command line. The program runs one of its commands without a display when its
// first argument names one, or asks for help or the version; anything else (no argument, a file
// to open, Qt's own options) opens the window:
//
//   vondrel row [options]               one row's placement lines (see writeRow)
//   vondrel walls FILE [--output OUT]   the wall clearer, into wall2.txt beside FILE or into OUT
//   vondrel --help | --version
//
// Option values are the texts typed into the window's fields. Exit status 0 on success; 1 when
// the command ends with an error, whose message goes to standard error as the error box shows
// it, after the output made before it; 2 for a command line that cannot be run (an unknown
// option, a missing value, options that exclude each other, a seed or separator out of range),
// with a short usage line.

#include <string>
#include <vector>

namespace vondrel {

/// True when the arguments ask for the command line rather than the window.
bool wantsCommandLine(int argc, char* argv[]);

/// Runs the command line on the program's arguments, its name first, in UTF-8 where the system
/// hands over UTF-16 (see argumentsOf in app/Platform.h).
int runCommandLine(std::vector<std::string> arguments);

} // namespace vondrel
