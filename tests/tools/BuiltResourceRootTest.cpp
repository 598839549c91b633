// Checks the resource root that the build makes (the `resources` target) against the manifest,
// reading every file with the engine's own readers: what passes here loads in the game.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "engine/audio/OggVorbisDecoder.h"
#include "engine/base/Inflater.h"
#include "engine/base/PropertyList.h"
#include "engine/renderer/Image.h"
#include "tools/common/FileIo.h"
#include "tools/placeholders/Manifest.h"
#include "tools/placeholders/TextCharacters.h"

using engine::Image;
using engine::PropertyList;
using engine::Value;
using restools::Manifest;
using restools::RootEntry;

namespace {

namespace fs = std::filesystem;

// The folder is fixed when the test is compiled, so the suite checks the root of the build it
// belongs to.
const std::string kRoot = TLM_BUILT_RESOURCES;

std::string pathOf(const std::string& dir, const std::string& name) {
    return kRoot + "/" + dir + "/" + name;
}

// The texture format a stored format is.
engine::PixelFormat pixelFormatOf(restools::PvrPixels pixels) {
    // There is no default case, so a compiler that warns about unhandled enumerators points here
    // when a format is added. Rgba8888 leaves the switch and takes the return at the end.
    switch (pixels) {
        case restools::PvrPixels::Rgba4444:
            return engine::PixelFormat::RGBA4444;
        case restools::PvrPixels::Rgb565:
            return engine::PixelFormat::RGB565;
        case restools::PvrPixels::Rgba8888:
            break;
    }
    return engine::PixelFormat::RGBA8888;
}

// A whole file of assets/ copied over what the pipeline makes (an artist's or a packer's).
bool isProvided(const std::string& dir, const std::string& name) {
    // Looks in the source assets folder, not in the built root. Callers use it to skip the pixel
    // format check, since the manifest's format describes what the pipeline makes and not a file
    // that was copied in.
    return fs::is_regular_file(fs::path(TLM_ASSETS_DIR) / dir / name);
}

bool endsWith(const std::string& text, const std::string& end) {
    // The length is compared first because the subtraction below is unsigned: with a text shorter
    // than the ending it would wrap round to a huge position.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The numbers of a sheet text such as "{{1,2},{3,4}}".
std::vector<double> numbersOf(const std::string& text) {
    // Everything that can't begin a number (braces, commas, blanks) is skipped, so the nesting is
    // lost: the example above gives 1, 2, 3, 4. Callers check the count to know whether the text
    // had the shape they expect.
    std::vector<double> out;
    const char* p = text.c_str();
    while (*p != '\0') {
        if (*p == '-' || *p == '.' || (*p >= '0' && *p <= '9')) {
            char* end = nullptr;
            // strtod takes the sign, decimals and exponent and sets end to the first character
            // after the number, where the scan goes on.
            out.push_back(std::strtod(p, &end));
            p = end;
        } else {
            ++p;
        }
    }
    return out;
}

// A missing key and a value that isn't a string both give an empty text. The callers notice it
// later, as a name that doesn't match or as a wrong count of numbers.
std::string textOf(const Value& dict, const std::string& key) {
    const Value* v = dict.find(key);
    return v != nullptr && v->isString() ? v->asString() : std::string();
}

bool decodePicture(const std::string& path, Image& image, std::string& error) {
    std::vector<uint8_t> bytes;
    if (!restools::FileIo::readBytes(path, bytes, error)) {
        return false;
    }
    // The loader gets bytes without a file name, so the contents alone decide how the picture is
    // decoded.
    return image.initWithData(bytes.data(), bytes.size(), error);
}

// A frame's rectangle in the texture (pixels, top-left origin), whatever the sheet format.
struct FrameInTexture {
    double x = 0, y = 0, w = 0, h = 0;
    bool rotated = false;
    // Stays false until all four numbers of the rectangle were found, so the zeros above aren't
    // taken for a real frame.
    bool ok = false;
};

// Brings the sheet formats to one shape. Format 0 has four separate number keys, format 3 has
// "textureRect" and "textureRotated", and the others have "frame" and "rotated". The caller must
// have checked that the format lies in 0 to 3.
FrameInTexture frameOf(const Value& frame, int format) {
    FrameInTexture f;
    if (format == 0) {
        auto num = [&](const char* key) {
            const Value* v = frame.find(key);
            // A missing or non-numeric key becomes -1, which the test for ok below rejects
            // together with values that are really negative.
            return v != nullptr && v->isNumber() ? v->asDouble() : -1.0;
        };
        f.x = num("x");
        f.y = num("y");
        f.w = num("width");
        f.h = num("height");
        f.ok = f.x >= 0 && f.y >= 0 && f.w >= 0 && f.h >= 0;
        return f;
    }
    const std::vector<double> r = numbersOf(textOf(frame, format == 3 ? "textureRect" : "frame"));
    const Value* rotated = frame.find(format == 3 ? "textureRotated" : "rotated");
    // A sheet without this key, or with a value of another type, counts as not rotated.
    f.rotated = rotated != nullptr && rotated->isBool() && rotated->asBool();
    if (r.size() == 4) {
        f.x = r[0];
        f.y = r[1];
        // The sheet gives the size of the upright picture, but a rotated frame lies on its side in
        // the texture, so width and height change places. For {{2,3},{10,20}} rotated, the frame
        // covers x 2 to 22 and y 3 to 13.
        f.w = f.rotated ? r[3] : r[2];
        f.h = f.rotated ? r[2] : r[3];
        f.ok = true;
    }
    return f;
}

// Tag → key → value of each line of a text .fnt; char lines by id.
struct FontFile {
    // A later line with the same tag replaces the earlier one, so this suits tags that occur once,
    // such as "common", "page" and "chars".
    std::map<std::string, std::map<std::string, std::string>> tags;
    std::map<long, std::map<std::string, long>> chars;
};

// Splits each line at blanks into a tag and key=value words. It returns false only when the file
// can't be read. Lines of an unexpected form aren't refused but leave entries missing, which the
// font test then notices.
bool readFont(const std::string& path, FontFile& out, std::string& error) {
    std::string text;
    if (!restools::FileIo::readText(path, text, error)) {
        return false;
    }
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string tag, word;
        words >> tag;
        std::map<std::string, std::string> values;
        while (words >> word) {
            // The first "=" divides key from value, and a word without one is dropped. A quoted
            // value with a blank in it is thus cut at the blank, while numbers and names without
            // blanks come through whole.
            const size_t eq = word.find('=');
            if (eq != std::string::npos) {
                values[word.substr(0, eq)] = word.substr(eq + 1);
            }
        }
        // Only the exact tag "char" is a glyph. The "chars" line with the glyph count goes to tags
        // like the rest.
        if (tag == "char") {
            std::map<std::string, long> numbers;
            for (const auto& [k, v] : values) {
                numbers[k] = std::strtol(v.c_str(), nullptr, 10);
            }
            // Two lines with the same id leave one entry, so a duplicate makes the map smaller
            // than the count the file states, and the font test fails on that.
            out.chars[numbers["id"]] = numbers;
        } else if (!tag.empty()) {
            out.tags[tag] = values;
        }
    }
    return true;
}

// The manifest is read once for the whole suite and shared by its tests, which must only read it:
// a change made by one would be seen by those that run after it.
class BuiltResourceRootTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // The outcome is stored instead of asserted, so that SetUp can report it for each test.
        loaded = Manifest::read(TLM_RESOURCE_MANIFEST, manifest, loadError);
    }
    // A fatal failure in SetUp keeps the test body from running, so no test goes through an unread
    // manifest, finds nothing to check and passes.
    void SetUp() override { ASSERT_TRUE(loaded) << loadError; }

    static Manifest manifest;
    static bool loaded;
    static std::string loadError;
};

// Static members that aren't inline need one definition outside the class.
Manifest BuiltResourceRootTest::manifest;
bool BuiltResourceRootTest::loaded = false;
std::string BuiltResourceRootTest::loadError;

}  // namespace

TEST_F(BuiltResourceRootTest, EveryFileOfTheManifestIsInTheRoot) {
    size_t pending = 0;
    for (const RootEntry& e : manifest.listFiles()) {
        const bool present = fs::is_regular_file(pathOf(e.dir, e.name));
        // A pending file may be absent: it is noted and counted, and the test still passes. If it
        // is present, it isn't checked further here.
        if (e.pending) {
            if (!present) {
                ++pending;
                std::printf("note: %s/%s is not delivered yet (pending in the manifest)\n",
                            e.dir.c_str(), e.name.c_str());
            }
            continue;
        }
        EXPECT_TRUE(present) << e.dir << "/" << e.name;
        // EXPECT_TRUE doesn't stop the test, and file_size throws for a file that doesn't exist,
        // hence the second look at present.
        if (present) {
            EXPECT_GT(fs::file_size(pathOf(e.dir, e.name)), 0u) << e.dir << "/" << e.name;
        }
    }
    // Puts the number into the test report, where it can be followed although the test passes.
    RecordProperty("pending_files", static_cast<int>(pending));
}

TEST_F(BuiltResourceRootTest, SheetsParseAndTheirFramesLieInsideTheirTextures) {
    for (const restools::ScaleDir& s : manifest.scales) {
        // Starts anew for each scale, because the same frame names are expected at every scale and
        // only a repeat among the sheets of one scale is wrong.
        std::set<std::string> namesAtScale;
        for (const restools::SheetSpec& sheet : manifest.sheets) {
            SCOPED_TRACE(s.dir + "/" + sheet.name);
            const auto plist = PropertyList::readFile(pathOf(s.dir, sheet.name + ".plist"));
            ASSERT_TRUE(plist.ok()) << plist.error;
            const Value* frames = plist.value.find("frames");
            const Value* metadata = plist.value.find("metadata");
            // These have to be fatal checks: the lines that follow use both pointers without
            // testing them.
            ASSERT_TRUE(frames != nullptr && frames->isDictionary());
            ASSERT_TRUE(metadata != nullptr && metadata->isDictionary());
            const Value* formatValue = metadata->find("format");
            ASSERT_TRUE(formatValue != nullptr && formatValue->isNumber());
            const int format = formatValue->asInt();
            // frameOf treats any value other than 0 and 3 as the format of 1 and 2, so an unknown
            // number must stop here.
            ASSERT_TRUE(format >= 0 && format <= 3) << format;
            const std::string textureName = textOf(*metadata, "textureFileName");
            EXPECT_EQ(textureName, sheet.name + ".pvr.ccz");

            Image texture;
            std::string error;
            ASSERT_TRUE(decodePicture(pathOf(s.dir, textureName), texture, error)) << error;
            if (!isProvided(s.dir, textureName)) {
                EXPECT_EQ(texture.getPixelFormat(), pixelFormatOf(sheet.pixels));
            }
            const std::vector<double> size = numbersOf(textOf(*metadata, "size"));
            // The size may be missing from the metadata, but if it is there it must be two numbers
            // that match the decoded texture.
            if (!size.empty()) {
                ASSERT_EQ(size.size(), 2u);
                EXPECT_EQ(size[0], texture.getWidth());
                EXPECT_EQ(size[1], texture.getHeight());
            }
            for (const auto& [name, frame] : frames->asValueMap()) {
                SCOPED_TRACE(name);
                ASSERT_TRUE(frame.isDictionary());
                const FrameInTexture f = frameOf(frame, format);
                ASSERT_TRUE(f.ok);
                EXPECT_GE(f.x, 0);
                EXPECT_GE(f.y, 0);
                // w and h are already swapped for rotated frames, so this is the area covered in
                // the texture. A frame that ends exactly at the edge is allowed.
                EXPECT_LE(f.x + f.w, texture.getWidth());
                EXPECT_LE(f.y + f.h, texture.getHeight());
                // In these formats the trimmed part must fit in the untrimmed picture. With a
                // source size of {16,16}, the rectangle {{3,4},{10,12}} ends at 13 and 16 and just
                // fits.
                if (format == 1 || format == 2) {
                    const std::vector<double> source = numbersOf(textOf(frame, "sourceSize"));
                    const std::vector<double> colour = numbersOf(textOf(frame, "sourceColorRect"));
                    ASSERT_EQ(source.size(), 2u);
                    ASSERT_EQ(colour.size(), 4u);
                    EXPECT_LE(colour[0] + colour[2], source[0]);
                    EXPECT_LE(colour[1] + colour[3], source[1]);
                }
                // The frame cache keeps the first frame of a name: a name on two sheets of the
                // same scale would show the wrong picture.
                EXPECT_TRUE(namesAtScale.insert(name).second) << "frame on two sheets";
            }
            // The loop above goes through what the sheet holds, this one through what the manifest
            // asks for. Frames beyond the manifest's are allowed, missing ones aren't.
            for (const restools::PictureSpec& f : sheet.frames) {
                EXPECT_NE(frames->find(f.name), nullptr) << "missing frame " << f.name;
            }
        }
    }
}

TEST_F(BuiltResourceRootTest, PicturesDecodeWithTheEnginesLoader) {
    for (const restools::ScaleDir& s : manifest.scales) {
        for (const restools::PictureSpec& p : manifest.pictures) {
            SCOPED_TRACE(s.dir + "/" + p.name);
            std::vector<uint8_t> bytes;
            std::string error;
            ASSERT_TRUE(restools::FileIo::readBytes(pathOf(s.dir, p.name), bytes, error)) << error;
            // The type found in the contents must agree with the name: a name in ".pvr.ccz" must
            // hold that container, and any other picture of the manifest must be a PNG.
            EXPECT_EQ(Image::detectFileType(bytes.data(), bytes.size()),
                      endsWith(p.name, ".pvr.ccz") ? Image::FileType::Ccz : Image::FileType::Png);
            Image image;
            ASSERT_TRUE(image.initWithData(bytes.data(), bytes.size(), error)) << error;
            EXPECT_GT(image.getWidth(), 0u);
            if (endsWith(p.name, ".pvr.ccz") && !isProvided(s.dir, p.name)) {
                // Stored as the game loads it: no conversion at load.
                EXPECT_EQ(image.getPixelFormat(), pixelFormatOf(p.pixels));
            }
        }
    }
}

TEST_F(BuiltResourceRootTest, FontsHoldEveryCharacterOfTheirLanguagesInsideTheirPage) {
    restools::TextCharacters::ByLanguage texts;
    // Without a localisation file the table stays empty, and the fonts are still checked for their
    // layout and the ASCII characters.
    if (!manifest.fontTexts.empty()) {
        std::string error;
        ASSERT_TRUE(restools::TextCharacters::readLocalisation(
            pathOf(Manifest::kCommonDir, manifest.fontTexts), texts, error))
            << error;
    }
    for (const restools::ScaleDir& s : manifest.scales) {
        for (const restools::FontSpec& fontItem : manifest.fonts) {
            SCOPED_TRACE(s.dir + "/" + fontItem.name);
            FontFile font;
            std::string error;
            ASSERT_TRUE(readFont(pathOf(s.dir, fontItem.name + ".fnt"), font, error)) << error;
            // Checked before the lookups below, since operator[] on a map would quietly add an
            // empty entry for a missing tag.
            ASSERT_EQ(font.tags.count("common"), 1u);
            ASSERT_EQ(font.tags.count("page"), 1u);
            std::string page = font.tags["page"]["file"];
            // The file name may be written in quotes, which the reader keeps as part of the value.
            // The first and last characters are cut off then.
            if (page.size() >= 2 && page.front() == '"') {
                page = page.substr(1, page.size() - 2);
            }
            Image picture;
            ASSERT_TRUE(decodePicture(pathOf(s.dir, page), picture, error)) << error;
            const long scaleW = std::strtol(font.tags["common"]["scaleW"].c_str(), nullptr, 10);
            const long scaleH = std::strtol(font.tags["common"]["scaleH"].c_str(), nullptr, 10);
            // The glyph rectangles below are compared with these two numbers, so they must first
            // be shown to be the real size of the picture.
            EXPECT_EQ(scaleW, static_cast<long>(picture.getWidth()));
            EXPECT_EQ(scaleH, static_cast<long>(picture.getHeight()));
            EXPECT_GT(std::strtol(font.tags["common"]["lineHeight"].c_str(), nullptr, 10), 0);
            EXPECT_EQ(std::strtol(font.tags["chars"]["count"].c_str(), nullptr, 10),
                      static_cast<long>(font.chars.size()));
            for (const auto& [id, c] : font.chars) {
                // at throws when a char line lacks the key, so an incomplete line fails the test
                // where operator[] would have read it as 0.
                EXPECT_GE(c.at("x"), 0) << id;
                EXPECT_GE(c.at("y"), 0) << id;
                EXPECT_LE(c.at("x") + c.at("width"), scaleW) << id;
                EXPECT_LE(c.at("y") + c.at("height"), scaleH) << id;
                EXPECT_GT(c.at("xadvance"), 0) << id;
            }
            // Runs from the space to "~" (0x7E), the 95 printable ASCII characters. Every font
            // needs them, whatever its languages.
            for (char32_t ascii = 0x20; ascii < 0x7F; ++ascii) {
                EXPECT_EQ(font.chars.count(static_cast<long>(ascii)), 1u) << ascii;
            }
            std::vector<std::string> languages = fontItem.languages;
            // The entry "*" is asked for only if the font names languages. A font without any is
            // held to ASCII alone.
            if (!languages.empty()) {
                languages.push_back("*");
            }
            for (const std::string& language : languages) {
                for (char32_t c : texts[language]) {
                    EXPECT_EQ(font.chars.count(static_cast<long>(c)), 1u)
                        << language << " needs U+" << std::hex << static_cast<uint32_t>(c);
                }
            }
        }
    }
}

TEST_F(BuiltResourceRootTest, EmittersHaveEveryKeyAndAPictureAtEveryScale) {
    const char* const kKeys[] = {"emitterType",
                                 "duration",
                                 "maxParticles",
                                 "particleLifespan",
                                 "angle",
                                 "angleVariance",
                                 "speed",
                                 "speedVariance",
                                 "gravityx",
                                 "gravityy",
                                 "sourcePositionVariancex",
                                 "sourcePositionVariancey",
                                 "startParticleSize",
                                 "finishParticleSize",
                                 "startColorRed",
                                 "startColorGreen",
                                 "startColorBlue",
                                 "startColorAlpha",
                                 "finishColorRed",
                                 "finishColorGreen",
                                 "finishColorBlue",
                                 "finishColorAlpha",
                                 "blendFuncSource",
                                 "blendFuncDestination",
                                 "textureFileName"};
    for (const restools::EmitterSpec& e : manifest.emitters) {
        SCOPED_TRACE(e.name);
        const auto plist = PropertyList::readFile(pathOf(Manifest::kCommonDir, e.name));
        ASSERT_TRUE(plist.ok()) << plist.error;
        ASSERT_TRUE(plist.value.isDictionary());
        for (const char* key : kKeys) {
            EXPECT_NE(plist.value.find(key), nullptr) << key;
        }
        EXPECT_GT(plist.value.find("maxParticles")->asInt(), 0);
        EXPECT_GT(plist.value.find("particleLifespan")->asDouble(), 0.0);
        const int type = plist.value.find("emitterType")->asInt();
        EXPECT_TRUE(type == 0 || type == 1);
        const std::string texture = textOf(plist.value, "textureFileName");
        // The emitter is stored once in the common folder, but it names a picture that has to
        // decode from the folder of each scale.
        for (const restools::ScaleDir& s : manifest.scales) {
            Image picture;
            std::string error;
            EXPECT_TRUE(decodePicture(pathOf(s.dir, texture), picture, error))
                << s.dir << ": " << error;
        }
        // The embedded picture is optional. If present, it is unpacked in the reverse order of its
        // packing: base64 text to bytes, those inflated, and the result decoded as a picture.
        if (const Value* data = plist.value.find("textureImageData")) {
            engine::ValueData packed;
            std::vector<uint8_t> png;
            std::string error;
            ASSERT_TRUE(PropertyList::decodeBase64(data->asString(), packed));
            ASSERT_TRUE(engine::Inflater::inflateGzipOrZlib(packed.data(), packed.size(), 1 << 24,
                                                            png, error))
                << error;
            Image picture;
            EXPECT_TRUE(picture.initWithData(png.data(), png.size(), error)) << error;
        }
    }
}

TEST_F(BuiltResourceRootTest, SoundsDecodeWithTheEnginesDecoder) {
    // Holds pointers into the manifest's own lists, which outlive the test and don't change. The
    // loops below must keep taking their elements by reference, as the address of a loop copy
    // would be dead after its round.
    std::vector<const restools::SoundSpec*> sounds;
    for (const auto& s : manifest.effects) {
        sounds.push_back(&s);
    }
    for (const auto& s : manifest.music) {
        sounds.push_back(&s);
    }
    for (const restools::SoundSpec* s : sounds) {
        SCOPED_TRACE(s->name);
        std::vector<int16_t> samples;
        int rate = 0;
        std::string error;
        ASSERT_TRUE(engine::OggVorbisDecoder::decodeMono(
            pathOf(Manifest::kSoundDir, s->name + ".ogg"), samples, rate, error))
            << error;
        EXPECT_GT(rate, 0);
        // At 44100 samples a second, for example, a sound needs more than 2205 samples. The
        // decoder gives a single channel, so the number of samples divided by the rate is the
        // length in seconds.
        EXPECT_GT(samples.size(), static_cast<size_t>(rate) / 20);  // at least 50 ms
    }
}

// Compares in both directions: each listed name must have a file and not be music, and each sound
// file that isn't music must be listed.
TEST_F(BuiltResourceRootTest, ThePreloadListNamesEveryEffectFile) {
    const auto plist =
        PropertyList::readFile(pathOf(Manifest::kCommonDir, "tqae_fx_preload.plist"));
    ASSERT_TRUE(plist.ok()) << plist.error;
    ASSERT_TRUE(plist.value.isArray());
    std::set<std::string> listed;
    for (const Value& v : plist.value.asValueVector()) {
        ASSERT_TRUE(v.isString());
        // insert reports false for a name that is already in the set, which is how a double entry
        // shows.
        EXPECT_TRUE(listed.insert(v.asString()).second) << "twice: " << v.asString();
        EXPECT_TRUE(fs::is_regular_file(pathOf(Manifest::kSoundDir, v.asString() + ".ogg")))
            << v.asString();
    }
    std::set<std::string> music;
    for (const auto& m : manifest.music) {
        music.insert(m.name);
        EXPECT_EQ(listed.count(m.name), 0u) << "music in the effect list: " << m.name;
    }
    // Every sound file of the root that is not music, including ones copied from assets/.
    size_t effects = 0;
    // Goes through the folder itself and not the manifest, so that a file the manifest doesn't
    // know is seen too.
    for (const auto& entry : fs::directory_iterator(kRoot + "/" + Manifest::kSoundDir)) {
        const std::string file = entry.path().filename().string();
        if (!endsWith(file, ".ogg")) {
            continue;
        }
        // Cuts off the four characters of ".ogg", since the list and the manifest give names
        // without the ending.
        const std::string name = file.substr(0, file.size() - 4);
        if (music.count(name) == 0) {
            ++effects;
            EXPECT_EQ(listed.count(name), 1u) << "not preloaded: " << name;
        }
    }
    // Catches a file that is in the folder and in the preload list but not among the manifest's
    // effects, which the checks above let through.
    EXPECT_EQ(effects, manifest.effects.size());
}

TEST_F(BuiltResourceRootTest, ListsParseAndTheAchievementsHaveTheirPictures) {
    for (const restools::ListSpec& l : manifest.lists) {
        const auto plist = PropertyList::readFile(pathOf(Manifest::kCommonDir, l.name));
        EXPECT_TRUE(plist.ok()) << l.name << ": " << plist.error;
    }
    for (const restools::ProvidedSpec& p : manifest.provided) {
        const std::string path = pathOf(p.dir, p.name);
        // Provided files of other kinds, and those not in the root, are passed over here.
        if (endsWith(p.name, ".plist") && fs::is_regular_file(path)) {
            const auto plist = PropertyList::readFile(path);
            EXPECT_TRUE(plist.ok()) << p.name << ": " << plist.error;
        }
    }
    const auto list = PropertyList::readFile(pathOf(Manifest::kCommonDir, "tqsgm_ach_list.plist"));
    ASSERT_TRUE(list.ok()) << list.error;
    ASSERT_TRUE(list.value.isArray());
    // The number is fixed, so adding or removing an achievement means changing it here as well.
    EXPECT_EQ(list.value.asValueVector().size(), 14u);
    for (const restools::ScaleDir& s : manifest.scales) {
        const auto sheet = PropertyList::readFile(pathOf(s.dir, "tlm_ach.plist"));
        ASSERT_TRUE(sheet.ok()) << sheet.error;
        for (const Value& id : list.value.asValueVector()) {
            ASSERT_TRUE(id.isString());
            // The picture of an achievement is named by its identifier from the first "0".
            const std::string text = id.asString();
            // An identifier such as "ach_012" gives the frame name "012.png". The part before the
            // number therefore must not contain a "0" itself, or the cut would come too early.
            const size_t zero = text.find('0');
            ASSERT_NE(zero, std::string::npos) << text;
            EXPECT_NE(sheet.value.find("frames")->find(text.substr(zero) + ".png"), nullptr)
                << s.dir << ": " << text;
        }
    }
}
