/*
 * Hands the arguments after the program name to RunChartTool, with an empty path if the
 * executable's folder is unknown.
 */
#include <iostream>
#include <string>
#include <vector>

#include "ChartTool.h"
#include "engine/storage/ContentStore.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto folder = engine::ExecutableFolder();
    return tovarin::charttool::RunChartTool(args, std::cout, std::cerr, folder ? *folder : std::filesystem::path{});
}
