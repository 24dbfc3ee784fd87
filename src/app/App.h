#pragma once
// The application: command line, saved progress, settings, scenes and the main loop.
#include <cstdio>

namespace app {

// Runs castlerun with the given arguments; returns the exit code (0 done, 1 failure, 2 bad
// command line). `out` receives the help, the version and the final state line.
int Run(int argc, const char* const* argv, std::FILE* out = stdout);

}  // namespace app
