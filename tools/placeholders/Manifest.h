#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/common/PvrCczWriter.h"

namespace restools {

// How a placeholder picture is drawn (see the manifest's "about").
enum class DrawStyle { Box, Ellipse, Ring, Glow, Opaque, Gradient, Tile, Band, Clouds };

// A picture to make, in points at content scale 1: a sheet frame or a plain picture.
struct PictureSpec {
    std::string name;
    double width = 0.0;
    double height = 0.0;
    // The drawn part within the picture, top-left origin.
    double areaX = 0.0;
    double areaY = 0.0;
    double areaWidth = 0.0;
    double areaHeight = 0.0;
    DrawStyle draw = DrawStyle::Box;
    // The number shown on the placeholder, -1 for none; frames of one prefix share a colour key.
    int number = -1;
    std::string colourKey;
    // A short word shown when there is no number.
    std::string label;
    // How a .pvr.ccz picture is stored: the format the game loads it in ("pixels").
    PvrPixels pixels = PvrPixels::Rgba4444;
};

struct SheetSpec {
    std::string name;
    std::vector<PictureSpec> frames;
    // How the sheet's texture is stored ("pixels"): the format the game loads it in.
    PvrPixels pixels = PvrPixels::Rgba4444;
};

struct EmitterSpec {
    std::string name;
    // A picture of the manifest.
    std::string texture;
    nlohmann::json params;
};

struct FontSpec {
    std::string name;
    int pointsPerPixel = 3;
    bool shadow = false;
    // "ascii", "latin", "cyrillic".
    std::vector<std::string> alphabets;
    // Language columns of the texts whose characters the font must hold.
    std::vector<std::string> languages;
    // Installed fonts to bake it from (fontconfig names, best first); none: the pixel font.
    std::vector<std::string> faces;
    // Em size and outline width in points, for fonts baked from `faces`.
    float size = 30.0f;
    float outline = 0.0f;
};

struct SoundSpec {
    std::string name;
    bool loop = false;
};

struct ListSpec {
    std::string name;
    nlohmann::json contents;
};

// A file that the game reads but this pipeline does not make: it comes from assets/.
struct ProvidedSpec {
    std::string dir;
    std::string name;
    // Allowed to be missing for now (its task has not delivered it yet).
    bool pending = false;
};

struct ScaleDir {
    std::string dir;
    int scale = 1;
};

// One file of the built root, for the checks.
struct RootEntry {
    enum class Kind {
        SheetList,
        SheetTexture,
        Picture,
        FontDescription,
        FontPage,
        Emitter,
        Effect,
        Music,
        List,
        Provided
    };
    Kind kind;
    std::string dir;
    std::string name;
    bool pending = false;
};

// The resource manifest (assets/manifest.json): every resource the game names, how to make a
// placeholder for it and where it goes in the resource root.
class Manifest {
  public:
    static constexpr const char* kCommonDir = "res_common";
    static constexpr const char* kSoundDir = "res_snd_ogg";

    // Checks the names (one pattern conversion, no duplicate files, emitters naming manifest
    // pictures) as well as the structure; `error` names the faulty entry.
    static bool parse(const std::string& text, Manifest& out, std::string& error);
    static bool read(const std::string& path, Manifest& out, std::string& error);

    std::vector<RootEntry> listFiles() const;
    const PictureSpec* findPicture(const std::string& name) const;

    std::vector<ScaleDir> scales;
    std::vector<SheetSpec> sheets;
    std::vector<PictureSpec> pictures;
    std::vector<EmitterSpec> emitters;
    std::vector<FontSpec> fonts;
    // The localisation file whose texts the fonts cover (in res_common).
    std::string fontTexts;
    std::vector<SoundSpec> effects;
    std::vector<SoundSpec> music;
    std::vector<ListSpec> lists;
    std::vector<ProvidedSpec> provided;
};

}  // namespace restools
