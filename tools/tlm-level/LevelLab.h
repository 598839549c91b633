#pragma once

#include <ostream>
#include <string>
#include <vector>

// tlm-level lab: plays a level headless many times and reports how it behaves for a designer
// (solutions, robustness, trivial play, framing, dead ends, difficulty, likeness, stars,
// tutorial), and with --strict fails when one of the level standards of assets/levels/README.md
// fails. `--world tlm_wN.plist` does so for every level of a world with its committed replays
// and adds the world's figures.
//   tlm-level lab FILE [--replay R]... [--runs N] [--drags N] [--seed S] [--json] [--strict]
//                 [--no-windows] [--workers N] [--out DIR] [--replays DIR]...
//   tlm-level lab --world tlm_wN.plist [the same options but --replay]
// Exit status: 0 done (and every standard met with --strict), 1 a standard failed (--strict),
// 2 a bad level file, a missing replay, a malformed replay line or a usage error.
class LevelLab {
  public:
    static int run(const std::vector<std::string>& arguments, const std::string& resources,
                   std::ostream& out, std::ostream& err);
    static const char* usage();
};
