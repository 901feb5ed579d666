#pragma once
// Starts the game from a command line: builds the engine with its services and the game's
// scenes, then runs it.

#include <string>
#include <vector>

namespace tovarin::app {

/// Runs the program; returns the process exit code (0 success, 1 a scenario run failed or hit
/// its frame limit, 2 bad command line, set-up or scenario file).
int RunGame(const std::vector<std::string>& args, const std::string& executablePath);

}  // namespace tovarin::app
