// tlm-level: inspect and check level files (see LevelTool.h and the README's "Making levels").

#include <iostream>
#include <string>
#include <vector>

#include "tools/tlm-level/LevelTool.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    return LevelTool::run(arguments, TLM_LEVEL_DEFAULT_RESOURCES, std::cout, std::cerr);
}
