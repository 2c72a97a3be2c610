#pragma once
// What starting the program takes that differs between the systems: one source file for each
// (PlatformPosix.cpp, PlatformWindows.cpp).

namespace vondrel {

/// Puts standard output and standard error into the state the command line writes its bytes in:
/// on Windows binary mode, so that no carriage return is added before our line feeds.
void prepareStandardStreams();

/// Loads the window module from beside the program (or from where it is installed) and runs it;
/// says on standard error why it could not, and returns 1 then.
int runWindowModule(int argc, char* argv[]);

} // namespace vondrel
