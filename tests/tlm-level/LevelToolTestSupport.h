#pragma once

// Shared by the level tool's tests: fixture paths and a run of the tool's command line in
// process, with its output and status.

#include <sstream>
#include <string>
#include <vector>

#include "tools/tlm-level/LevelTool.h"

namespace leveltest {

inline std::string fixture(const std::string& name) {
    return std::string(TLM_FIXTURES_DIR) + "/tlm_level/" + name;
}

// The tiny resource root of the fixtures: one sheet with "grass.png" (16 x 8) and "stone.png"
// (10 x 10).
inline std::string resources() {
    return fixture("res");
}

struct Run {
    int status = -1;
    std::string out;
    std::string err;
};

inline Run runTool(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    Run run;
    run.status = LevelTool::run(arguments, "", out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

}  // namespace leveltest
