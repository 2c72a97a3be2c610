#pragma once
// What starting the program takes that differs between the systems: one source file for each
// (PlatformPosix.cpp, PlatformWindows.cpp).

#include <string>
#include <vector>

namespace vondrel {

/// Puts standard output and standard error into the state the command line writes its bytes in:
/// on Windows binary mode, so that no carriage return is added before our line feeds.
void prepareStandardStreams();

/// The program's arguments, its name first, as the command line reads them: the bytes the system
/// handed over, and on Windows the UTF-8 of its UTF-16 command line, of which argv is a copy in
/// the ANSI code page that loses every other letter.
std::vector<std::string> argumentsOf(int argc, char* argv[]);

/// Loads the window module from beside the program (or from where it is installed) and runs it;
/// says on standard error why it could not, and returns 1 then.
int runWindowModule(int argc, char* argv[]);

} // namespace vondrel
