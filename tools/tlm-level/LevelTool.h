#pragma once

#include <ostream>
#include <string>
#include <vector>

// The level tool's command line, apart from main() so that tests can run it in-process:
//   tlm-level dump FILE [--raw] [--resources DIR]
//   tlm-level check FILE [--strict] [--resources DIR]
//   tlm-level render FILE -o OUT.png [--size WxH] [--debug-draw] [--resources DIR]
// `dump` prints the level as one JSON document; `check` prints a one-line summary and one line
// per warning ("FILE:LINE: warning: ..."). Exit status: 0 done, 1 a file that cannot be read (or,
// with --strict, warnings), 2 a usage error.
class LevelTool {
  public:
    static constexpr int kExitOk = 0;
    static constexpr int kExitFailed = 1;
    static constexpr int kExitUsage = 2;

    // `arguments` without the program name. `defaultResources` is the resource root used when
    // no --resources is given ("" for none).
    static int run(const std::vector<std::string>& arguments, const std::string& defaultResources,
                   std::ostream& out, std::ostream& err);

    static const char* usage();
};
