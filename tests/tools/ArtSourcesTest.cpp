// The drawn art covers the manifest: every frame and picture has an SVG source whose viewBox is
// the size the manifest gives it, so no placeholder is left in the built root.

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

#include "tools/placeholders/Manifest.h"

using restools::Manifest;
using restools::PictureSpec;

namespace {

namespace fs = std::filesystem;

// Cuts at most one known picture extension, so a sheet frame "ui/star.png" maps to
// "/art/svg/ui/star.svg" under the assets directory. A name with neither extension is kept whole.
std::string sourceOf(const std::string& relative) {
    std::string base = relative;
    for (const char* ext : {".pvr.ccz", ".png"}) {
        const std::string e = ext;
        if (base.size() > e.size() && base.compare(base.size() - e.size(), e.size(), e) == 0) {
            base.resize(base.size() - e.size());
            break;
        }
    }
    return std::string(TLM_ASSETS_DIR) + "/art/svg/" + base + ".svg";
}

// An ASSERT leaves just this helper, so an item without a usable source is reported and the test
// goes on with the next one.
void expectSourceFits(const PictureSpec& item, const std::string& relative) {
    const std::string path = sourceOf(relative);
    SCOPED_TRACE(path);
    ASSERT_TRUE(fs::is_regular_file(path)) << "no drawn source: the build uses a placeholder";
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS);
    const tinyxml2::XMLElement* svg = doc.RootElement();
    ASSERT_NE(svg, nullptr);
    const char* viewBox = svg->Attribute("viewBox");
    ASSERT_NE(viewBox, nullptr);
    std::istringstream in(viewBox);
    // An empty viewBox leaves x and y at -1 and fails the origin checks. The numbers must be
    // separated by white space: at a comma the reading stops and w and h stay 0.
    double x = -1, y = -1, w = 0, h = 0;
    in >> x >> y >> w >> h;
    EXPECT_EQ(x, 0.0);
    EXPECT_EQ(y, 0.0);
    EXPECT_NEAR(w, item.width, 1e-3);
    EXPECT_NEAR(h, item.height, 1e-3);
    // With "none" the drawing stretches to fill its target on both axes instead of being
    // letterboxed.
    EXPECT_STREQ(svg->Attribute("preserveAspectRatio"), "none");
}

}  // namespace

TEST(ArtSourcesTest, EveryFrameAndPictureHasASourceOfItsSize) {
    Manifest manifest;
    std::string error;
    ASSERT_TRUE(Manifest::read(TLM_RESOURCE_MANIFEST, manifest, error)) << error;
    size_t checked = 0;
    for (const restools::SheetSpec& sheet : manifest.sheets) {
        for (const PictureSpec& frame : sheet.frames) {
            expectSourceFits(frame, sheet.name + "/" + frame.name);
            ++checked;
        }
    }
    for (const PictureSpec& picture : manifest.pictures) {
        expectSourceFits(picture, picture.name);
        ++checked;
    }
    // Without this a manifest that reads well but holds almost nothing would pass.
    EXPECT_GT(checked, 200u);
}
