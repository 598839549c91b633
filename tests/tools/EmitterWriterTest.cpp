/*
 * Turns emitter specs into property list dictionaries with EmitterWriter and checks the result.
 * emitterItem() wraps a test's parameters in a spec and tinyPng() supplies a real PNG to embed;
 * toDictionary() joins the two or refuses with an error text. One test looks at the dictionary
 * itself, and another sends it through the XML writer and the engine's own reader, so that both
 * sides have to agree on the format. The rest cover refused parameters and the base64 encoding
 * that the embedded picture relies on.
 */
#include "tools/placeholders/EmitterWriter.h"

#include <gtest/gtest.h>

#include "engine/base/Inflater.h"
#include "engine/base/PropertyList.h"
#include "engine/renderer/PngCodec.h"
#include "tools/common/PlistWriter.h"
#include "tools/common/PngFile.h"

using nlohmann::json;
using restools::EmitterSpec;
using restools::EmitterWriter;

namespace {

// Encodes a 2 by 2 white picture, about half transparent, in memory. EXPECT is used because an
// ASSERT cannot stand in a function that returns a value.
std::vector<uint8_t> tinyPng() {
    restools::Raster r(2, 2, restools::Rgba{255, 255, 255, 128});
    std::vector<uint8_t> png;
    std::string error;
    EXPECT_TRUE(restools::PngFile::encode(r, png, error)) << error;
    return png;
}

// Only the parameters differ between tests; the file and texture names are fixed, and the first
// test expects this texture name in the dictionary.
EmitterSpec emitterItem(json params) {
    EmitterSpec e;
    e.name = "tlm_em_test.plist";
    e.texture = "tlm_em_test.png";
    e.params = std::move(params);
    return e;
}

}  // namespace

TEST(EmitterWriterTest, WritesEveryKeyWithTheManifestsValuesOverTheDefaults) {
    json dict;
    std::string error;
    // The parameters cover four kinds: a whole number, a real, a whole number for a key that is
    // real, and a colour given as one array.
    ASSERT_TRUE(EmitterWriter::toDictionary(emitterItem({{"maxParticles", 12},
                                                         {"duration", 0.5},
                                                         {"gravityy", -100},
                                                         {"startColor", {0.1, 0.2, 0.3, 0.4}}}),
                                            tinyPng(), dict, error))
        << error;
    // Every key of the emitter format is present.
    for (const char* key : {"emitterType",
                            "duration",
                            "maxParticles",
                            "particleLifespan",
                            "particleLifespanVariance",
                            "angle",
                            "angleVariance",
                            "speed",
                            "speedVariance",
                            "gravityx",
                            "gravityy",
                            "radialAcceleration",
                            "radialAccelVariance",
                            "tangentialAcceleration",
                            "tangentialAccelVariance",
                            "sourcePositionx",
                            "sourcePositiony",
                            "sourcePositionVariancex",
                            "sourcePositionVariancey",
                            "startParticleSize",
                            "startParticleSizeVariance",
                            "finishParticleSize",
                            "finishParticleSizeVariance",
                            "startColorRed",
                            "startColorGreen",
                            "startColorBlue",
                            "startColorAlpha",
                            "startColorVarianceRed",
                            "finishColorRed",
                            "finishColorAlpha",
                            "finishColorVarianceAlpha",
                            "rotationStart",
                            "rotationStartVariance",
                            "rotationEnd",
                            "rotationEndVariance",
                            "blendFuncSource",
                            "blendFuncDestination",
                            "textureFileName",
                            "textureImageData",
                            "maxRadius",
                            "maxRadiusVariance",
                            "minRadius",
                            "rotatePerSecond",
                            "rotatePerSecondVariance"}) {
        EXPECT_TRUE(dict.contains(key)) << key;
    }
    EXPECT_EQ(dict["maxParticles"], 12);
    // Property lists have separate elements for integers and reals, so the type is checked as well
    // as the value.
    EXPECT_TRUE(dict["maxParticles"].is_number_integer());
    EXPECT_DOUBLE_EQ(dict["duration"].get<double>(), 0.5);
    // A whole number given for a real key stays a real.
    EXPECT_TRUE(dict["gravityy"].is_number_float());
    // The one "startColor" array is spread over four keys in the order red, green, blue, alpha, so
    // 0.1 lands in the red key and 0.4 in the alpha key.
    EXPECT_DOUBLE_EQ(dict["startColorRed"].get<double>(), 0.1);
    EXPECT_DOUBLE_EQ(dict["startColorAlpha"].get<double>(), 0.4);
    // finishColor was not given, so its channels show the defaults: full value and no variance.
    EXPECT_DOUBLE_EQ(dict["finishColorRed"].get<double>(), 1.0);
    EXPECT_DOUBLE_EQ(dict["finishColorVarianceRed"].get<double>(), 0.0);
    EXPECT_EQ(dict["textureFileName"], "tlm_em_test.png");
}

TEST(EmitterWriterTest, EmbedsThePictureAsBase64OfZlibCompressedPng) {
    json dict;
    std::string error;
    const std::vector<uint8_t> png = tinyPng();
    // An empty parameter object is valid: the dictionary then consists of the defaults and the
    // picture.
    ASSERT_TRUE(EmitterWriter::toDictionary(emitterItem(json::object()), png, dict, error))
        << error;
    // Read back the way the engine reads an emitter file.
    const auto parsed = engine::PropertyList::parse(restools::PlistWriter::toXml(dict));
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    engine::ValueData packed;
    ASSERT_TRUE(engine::PropertyList::decodeBase64(
        parsed.value.find("textureImageData")->asString(), packed));
    std::vector<uint8_t> unpacked;
    ASSERT_TRUE(
        engine::Inflater::inflateGzipOrZlib(packed.data(), packed.size(), 1 << 20, unpacked, error))
        << error;
    // The whole file must come back byte for byte. The next check makes sure that it is a PNG file
    // and not bare pixels.
    EXPECT_EQ(unpacked, png);
    EXPECT_TRUE(engine::PngCodec::isPng(unpacked.data(), unpacked.size()));
}

// Each case has a single wrong parameter and must give both a false result and an error that names
// the reason. The reason is searched for as a part of the message, so the words around it may
// change.
TEST(EmitterWriterTest, RefusesUnknownKeysAndBadValues) {
    struct Case {
        const char* name;
        json params;
        const char* reason;
    };
    // A misspelt key has to be refused: if it were ignored, the emitter would quietly run with the
    // default speed. The last case has one channel at 2 among channels at 1, so one bad channel is
    // enough.
    const Case kCases[] = {
        {"unknown key", {{"sped", 3}}, "unknown emitter key 'sped'"},
        {"text for a number", {{"speed", "fast"}}, "must be a number"},
        {"colour of three channels", {{"startColor", {1, 1, 1}}}, "[red, green, blue, alpha]"},
        {"colour above 1", {{"finishColor", {1, 2, 1, 1}}}, "from 0 to 1"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        json dict;
        std::string error;
        EXPECT_FALSE(EmitterWriter::toDictionary(emitterItem(c.params), tinyPng(), dict, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Three bytes make four characters. One byte left over needs two '=' and two bytes need one, so
// the inputs of 0 to 3 bytes go through each padding.
TEST(EmitterWriterTest, Base64PadsLikeTheStandardAlphabet) {
    EXPECT_EQ(EmitterWriter::base64({}), "");
    EXPECT_EQ(EmitterWriter::base64({'f'}), "Zg==");
    EXPECT_EQ(EmitterWriter::base64({'f', 'o'}), "Zm8=");
    EXPECT_EQ(EmitterWriter::base64({'f', 'o', 'o'}), "Zm9v");
    // The bits 11111011 11111111 split into 62, 63 and, filled up with two zeros, 60, which are
    // '+', '/' and '8'. This covers the two characters in which the URL alphabet differs, and
    // bytes above 127.
    EXPECT_EQ(EmitterWriter::base64({0xFB, 0xFF}), "+/8=");
}
