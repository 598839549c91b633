#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/PngCodec.h"
#include "engine/text/BMFontConfiguration.h"

namespace engine::test {

// The tiny bitmap font of the fixtures ("A", "V", "i", space; kerning A-V of -2; line height
// 10) next to its page, a 32x16 picture whose glyph cells are opaque white, written into a
// fresh directory that is the only search root.
class TinyFontDirectory {
  public:
    TinyFontDirectory() {
        writeText(dir / "tiny.fnt", readText(std::string(TLM_FIXTURES_DIR) + "/fonts/tiny.fnt"));
        std::vector<uint8_t> pixels(32 * 16 * 4, 0);
        const int cells[3][4] = {{0, 0, 6, 8}, {8, 0, 6, 8}, {16, 0, 2, 8}};
        for (const auto& c : cells) {
            for (int y = c[1]; y < c[1] + c[3]; ++y) {
                for (int x = c[0]; x < c[0] + c[2]; ++x) {
                    std::fill_n(pixels.begin() + (y * 32 + x) * 4, 4, uint8_t{255});
                }
            }
        }
        std::vector<uint8_t> png;
        std::string error;
        EXPECT_TRUE(PngCodec::encodeRgba(pixels.data(), 32, 16, png, error)) << error;
        writeText(dir / "tiny.png", std::string(png.begin(), png.end()));
        FileUtils::getInstance()->setSearchPaths({dir.getPath()});
        BMFontConfiguration::purgeCache();
    }
    ~TinyFontDirectory() {
        BMFontConfiguration::purgeCache();
        FileUtils::getInstance()->setSearchPaths({});
    }

    TempDirectory dir;
};

}  // namespace engine::test
