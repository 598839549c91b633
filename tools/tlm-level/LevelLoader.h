#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/tlm-level/LevelRecord.h"

namespace engine {
class HeadlessHost;
}
class LevelRecordingGameNode;

// Reads level files for the level tool, either as the level reader alone leaves them or into the
// game's real level scene. It sets up what the game would have around a level: a headless
// director (480 x 320), the resource root's search paths and every sprite sheet of its graphics
// directory (so that decoration images resolve), a silent audio player, a settings store in a
// temporary directory of its own (the user's data is never touched) and the game's object names.
// Records it fills must be destroyed before the loader.
class LevelLoader {
  public:
    // `resourcesDir`: a built resource root (res_gfx_s, res_common, ...); empty for none, in
    // which case images name no known frame.
    explicit LevelLoader(const std::string& resourcesDir);
    ~LevelLoader();
    LevelLoader(const LevelLoader&) = delete;
    LevelLoader& operator=(const LevelLoader&) = delete;

    // The reader with the settings the game scene passes and a delegate that only records. False
    // when the file cannot be read (missing, bad gzip, not XML).
    bool loadRaw(const std::string& path, LevelRecord& record);
    // The game's level scene reads the file (objects are made and may change their bodies); the
    // document size and the skipped items come from a raw read of the same file. False when the
    // file cannot be read.
    bool loadInGame(const std::string& path, LevelRecord& record);

    // For a host that runs the game itself (its caches, search paths and settings as they are):
    // the raw read of `path`, and the record of a level scene that has just read it (nothing
    // stepped yet), completed from that raw read. No loader is needed for either.
    static bool readRaw(const std::string& path, const std::string& resourcesDir,
                        LevelRecord& record);
    static bool recordGameScene(LevelRecordingGameNode& node, const std::string& path,
                                const LevelRecord& raw, LevelRecord& record);

    // The headless director the loader set up, for tools that play the level.
    engine::HeadlessHost& getHost() { return *host; }

    // How many sprite sheets were loaded from the resource root: those holding a frame that an
    // image of a level read so far names.
    int getSheetCount() const { return sheetCount; }

  private:
    // A sprite sheet of the resource root and the frames it holds; loaded (with its picture)
    // only when a level needs one of them.
    struct Sheet {
        std::string plist;
        std::vector<std::string> frames;
        bool loaded = false;
    };

    void findSheets(const std::string& resourcesDir);
    void loadSheetsFor(const std::string& levelPath);

    std::vector<Sheet> sheets;
    std::string resourceRoot;
    std::string dataDir;
    std::unique_ptr<engine::HeadlessHost> host;
    int sheetCount = 0;
};
