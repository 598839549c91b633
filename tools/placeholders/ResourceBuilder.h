#pragma once

#include <string>

namespace restools {

struct BuildOptions {
    std::string manifestPath;
    // The assets/ folder: real art (art/...), whole files (res_*/...), the localisation file.
    std::string assetsDir;
    // The resource root to make.
    std::string outDir;
    // Worker threads; 0 picks the number of processors.
    int threads = 0;
};

struct BuildSummary {
    size_t sheets = 0;
    size_t frames = 0;
    size_t pictures = 0;
    size_t fonts = 0;
    size_t emitters = 0;
    size_t effects = 0;
    size_t music = 0;
    size_t lists = 0;
    // Files of the manifest made from real art, and whole files copied from assets/.
    size_t artFiles = 0;
    size_t copiedFiles = 0;
};

// Makes the whole resource root from the manifest: clears the root's resource directories,
// then draws, packs, bakes and synthesises everything on worker threads (each file is made by
// one job, so the bytes never depend on the scheduling), then copies the whole files of
// assets/ over the result.
class ResourceBuilder {
  public:
    static bool build(const BuildOptions& options, BuildSummary& summary, std::string& error);
};

}  // namespace restools
