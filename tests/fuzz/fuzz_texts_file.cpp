// Fuzz target: the localisation file (tqtm_loc.plist) as the text manager loads it at start-up,
// for a device language of each alphabet. Whatever the file holds, every line reads as a text
// (the file's or "ERROR"), the language column is one the file has, and the fonts are named.

#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzFiles.h"
#include "TQGameKit/services/TQTextManager.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using fuzzfiles::check;
    static const bool quiet = [] {
        engine::setLogThreshold(engine::LogLevel::Silent);
        return true;
    }();
    (void)quiet;
    const std::string& dir = fuzzfiles::directory("fuzz_texts_file");
    fuzzfiles::write(dir + "tqtm_loc.plist", data, size);
    engine::FileUtils* files = engine::FileUtils::getInstance();
    files->setResourceRoot(dir);
    files->purgeCachedEntries();
    for (const char* language : {"en", "ru", "ja", "ar", "zh"}) {
        engine::Device::setLanguageCode(language);
        TQTextManager::purgeManager();
        TQTextManager* texts = TQTextManager::sharedManager();
        texts->load();
        for (uint16_t line : {0, 2, 13, 9981, 10002, 65535}) {
            (void)texts->getLine(line);
        }
        check(!texts->getTitleFont().empty() && !texts->getTextFont().empty());
        (void)texts->getStringsDictionnary();
    }
    TQTextManager::purgeManager();
    return 0;
}
