#pragma once
// The window lives in a module of its own, loaded only when the program opens it, so that the
// command line starts without loading the GUI libraries.

namespace vondrel {

/// The module's file name, and the one function it exports: runs the window until it is closed
/// and returns the exit status.
#ifdef _WIN32
inline constexpr const char* kWindowModule = "vondrel_window.dll";
#define VONDREL_WINDOW_EXPORT __declspec(dllexport)
#else
inline constexpr const char* kWindowModule = "vondrel_window.so";
#define VONDREL_WINDOW_EXPORT __attribute__((visibility("default")))
#endif
inline constexpr const char* kRunWindow = "vondrelRunWindow";
using RunWindow = int (*)(int argc, char* argv[]);

} // namespace vondrel
