/*
 * Turns a parsed emitter property list into an EmitterDescription. readFile resolves and parses
 * the file, then passes its root dictionary and folder to read, which fetches values through
 * KeyReader, checks the ones that need more than a magnitude limit, fills the description and
 * loads the picture last. One error string is shared by these steps: KeyReader keeps the first
 * problem in it, and an empty string means success. Once an error is set, the caller gets a
 * default description.
 */
#include "engine/particles/EmitterReader.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "engine/base/Inflater.h"
#include "engine/base/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

// Values beyond this magnitude are no editor's doing; refusing them keeps the simulation finite.
constexpr double kMaxMagnitude = 1.0e7;

// The whole-number test comes first so that the later cast to uint32_t is exact. 0x0302 passes; 2,
// 0x0309 and 1.5 do not.
bool isBlendFactor(double v) {
    // GL_ZERO, GL_ONE, GL_SRC_COLOR .. GL_SRC_ALPHA_SATURATE.
    return v == std::floor(v) && (v == 0 || v == 1 || (v >= 0x0300 && v <= 0x0308));
}

// Reads the numbers of an emitter dictionary, remembering the first problem.
class KeyReader {
  public:
    // Holds references only, so the dictionary and the error string must outlive the reader. The
    // string must start empty, or ok() is false from the beginning and new problems are not
    // recorded.
    KeyReader(const ValueMap& dict, std::string& error) : dict(dict), error(error) {}

    // Narrowing to float cannot overflow, because read has already limited the magnitude.
    float number(const char* key, float fallback = 0.0f) {
        return static_cast<float>(read(key, fallback));
    }

    // The magnitude limit applies to the degrees, before conversion. 90 in the file becomes about
    // 1.5708.
    float degreesAsRadians(const char* key) { return number(key) * kRadiansPerDegree; }

    // A missing key gives the fallback without an error; a present but unusable one gives the
    // fallback and records a problem. Callers can thus read many keys in a row and test ok() once.
    double read(const char* key, double fallback) {
        auto it = dict.find(key);
        if (it == dict.end()) {
            return fallback;
        }
        const Value& v = it->second;
        double value = 0;
        if (v.isNumber()) {
            value = v.asDouble();
        } else if (v.isString()) {
            // Numbers written as text are accepted too, provided they parse.
            const auto parsed = Value::parseNumberText(v.asString());
            if (!parsed) {
                fail(std::string("'") + key + "' is not a number");
                return fallback;
            }
            value = *parsed;
        } else {
            fail(std::string("'") + key + "' is not a number");
            return fallback;
        }
        // The infinity and NaN test is needed beside the limit because a comparison with NaN is
        // false. Exactly 1e7 still passes, in either sign.
        if (!std::isfinite(value) || std::fabs(value) > kMaxMagnitude) {
            char text[128];
            // snprintf cuts the message to the buffer, so a long key cannot overrun it.
            std::snprintf(text, sizeof(text), "'%s' has an absurd value (%g)", key, value);
            fail(text);
            return fallback;
        }
        return value;
    }

    // Builds four keys from the prefix: "startColor" reads startColorRed, startColorGreen,
    // startColorBlue and startColorAlpha. A missing channel is 0, alpha included.
    Color4F color(const char* prefix) {
        const std::string p(prefix);
        return Color4F(number((p + "Red").c_str()), number((p + "Green").c_str()),
                       number((p + "Blue").c_str()), number((p + "Alpha").c_str()));
    }

    void fail(const std::string& problem) {
        // Later problems are dropped, so the message names the first one met.
        if (error.empty()) {
            error = problem;
        }
    }

    bool ok() const { return error.empty(); }

  private:
    const ValueMap& dict;
    std::string& error;
};

// The slash is kept so that a file name can be appended directly: "fx/fire.plist" gives "fx/", and
// "fire.plist" gives an empty string.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The picture an emitter names: beside the file, then on the search paths, then the file's
// embedded copy. Gives false (with `error`) only when the keys are not texts.
bool readTexture(const ValueMap& dict, const std::string& directory, RefPtr<Texture2D>& texture,
                 std::string& error) {
    std::string name;
    auto file = dict.find("textureFileName");
    if (file != dict.end()) {
        if (!file->second.isString()) {
            error = "'textureFileName' is not a text";
            return false;
        }
        name = file->second.asString();
    }
    std::string data;
    auto embedded = dict.find("textureImageData");
    if (embedded != dict.end()) {
        if (!embedded->second.isString()) {
            error = "'textureImageData' is not a text";
            return false;
        }
        data = embedded->second.asString();
    }
    FileUtils* files = FileUtils::getInstance();
    TextureCache* cache = TextureCache::getInstance();
    if (!name.empty() && !FileUtils::isConfinedName(name)) {
        // Never looked up: the embedded picture, if any, is used instead.
        if (data.empty()) {
            texture = cache->addFailure(
                name, "the emitter names a picture outside the resource directories");
            return true;
        }
        name.clear();
    }
    if (!name.empty()) {
        // Emitter files name their picture relative to themselves.
        const std::string beside = directory + name;
        // With no directory this path would equal the bare name, which is tried next.
        if (!directory.empty() && files->isFileExist(beside)) {
            texture = cache->addImage(beside);
            return true;
        }
        // A missing file falls through to the embedded data only if there is some. Otherwise the
        // cache is still asked for the name, and what it returns becomes the texture.
        if (files->isFileExist(name) || data.empty()) {
            texture = cache->addImage(name);
            return true;
        }
    }
    if (data.empty()) {
        // No picture at all: the particles are drawn as plain coloured squares.
        texture = nullptr;
        return true;
    }
    const std::string key = name.empty() ? directory + "(embedded picture)" : name;
    if (Texture2D* cached = cache->getTextureForKey(key)) {
        texture = cached;
        return true;
    }
    ValueData compressed;
    std::vector<uint8_t> picture;
    std::string problem;
    // Broken picture data is registered with the cache as a failure and the function still returns
    // true, so the rest of the emitter stays usable.
    if (!PropertyList::decodeBase64(data, compressed)) {
        texture = cache->addFailure(key, "embedded picture: bad base64");
        return true;
    }
    // The data is base64 text around a gzip or zlib stream, which in turn holds an image file. The
    // size cap keeps a small compressed text from growing into an unbounded amount of memory.
    if (!Inflater::inflateGzipOrZlib(compressed.data(), compressed.size(),
                                     EmitterReader::kMaxEmbeddedPictureBytes, picture, problem)) {
        texture = cache->addFailure(key, "embedded picture: " + problem);
        return true;
    }
    texture = cache->addImageFromData(picture.data(), picture.size(), key);
    return true;
}

}  // namespace

EmitterReadResult EmitterReader::readFile(const std::string& name) {
    EmitterReadResult result;
    const std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        result.error = "'" + name + "' not found";
        return result;
    }
    const PlistResult plist = PropertyList::readFile(path);
    if (!plist.ok()) {
        result.error = plist.error;
        return result;
    }
    if (!plist.value.isDictionary()) {
        result.error = "'" + path + "': root is not a dictionary";
        return result;
    }
    // The folder comes from the resolved path and not from the name passed in, so a picture beside
    // the file is found even when the file came from a search path.
    result = read(plist.value.asValueMap(), directoryOf(path));
    if (!result.ok()) {
        // read knows nothing of the file, so its errors get the path in front here.
        result.error = "'" + path + "': " + result.error;
    }
    return result;
}

EmitterReadResult EmitterReader::read(const ValueMap& dict, const std::string& directory) {
    EmitterReadResult result;
    std::string& error = result.error;
    KeyReader r(dict, error);
    // The values that need checks of their own are read first and kept as doubles where they will
    // be cast to integers. The description stays untouched until all these checks have passed.
    const double maxParticles = r.read("maxParticles", 0);
    const double type = r.read("emitterType", 0);
    // A default BlendFunc supplies the factors for keys the file leaves out.
    const BlendFunc fileBlend;
    const double source = r.read("blendFuncSource", fileBlend.src);
    const double destination = r.read("blendFuncDestination", fileBlend.dst);
    const float duration = r.number("duration", EmitterSettings::kDurationInfinity);
    const float life = r.number("particleLifespan");
    if (!r.ok()) {
        return result;
    }
    // A fraction such as 2.5 is refused here and not cut down by the cast to unsigned below.
    if (maxParticles < 0 || maxParticles != std::floor(maxParticles)) {
        error = "'maxParticles' must be a count (" + Value::formatReal(maxParticles) + ")";
        return result;
    }
    // The limit itself is allowed: 65536 / 4 = 16384 passes and 16385 is refused.
    if (maxParticles > EmitterSettings::kMaxParticles) {
        error = "'maxParticles' is " + Value::formatReal(maxParticles) + ", at most " +
                std::to_string(EmitterSettings::kMaxParticles);
        return result;
    }
    if (type != 0 && type != 1) {
        error = "unknown 'emitterType' " + Value::formatReal(type);
        return result;
    }
    if (!isBlendFactor(source) || !isBlendFactor(destination)) {
        error = "blend factors " + Value::formatReal(source) + " / " +
                Value::formatReal(destination) + " are not OpenGL blend factors";
        return result;
    }
    // Only exactly -1 means endless; -2 or -0.5 is an error.
    if (duration < 0 && duration != EmitterSettings::kDurationInfinity) {
        error = "negative 'duration' " + Value::formatReal(duration);
        return result;
    }
    // Zero is allowed and handled where the emission rate is worked out.
    if (life < 0) {
        error = "negative 'particleLifespan' " + Value::formatReal(life);
        return result;
    }

    EmitterDescription& d = result.description;
    d.mode = type == 1 ? EmitterSettings::Mode::Radius : EmitterSettings::Mode::Gravity;
    d.duration = duration;
    d.totalParticles = static_cast<unsigned>(maxParticles);
    d.life = life;
    d.lifeVar = r.number("particleLifespanVariance");
    // 100 particles living 2 seconds give 50 births per second, which keeps about 100 alive. The
    // variance is not taken into account. A lifespan of 0 gives a rate of 0 and avoids dividing by
    // zero.
    d.emissionRate = life > 0 ? static_cast<float>(d.totalParticles) / life : 0.0f;
    d.angleRadians = r.degreesAsRadians("angle");
    d.angleVarRadians = r.degreesAsRadians("angleVariance");
    // The file's source position places the emitter; particles leave from its origin.
    d.position = Vec2(r.number("sourcePositionx"), r.number("sourcePositiony"));
    d.sourcePosition = Vec2();
    d.posVar = Vec2(r.number("sourcePositionVariancex"), r.number("sourcePositionVariancey"));
    d.startSize = r.number("startParticleSize");
    d.startSizeVar = r.number("startParticleSizeVariance");
    // A file may hold -1 here, which equals kStartSizeEqualToEndSize and is passed on as it is. A
    // missing key gives 0, not that marker.
    d.endSize = r.number("finishParticleSize");
    d.endSizeVar = r.number("finishParticleSizeVariance");
    d.startColor = r.color("startColor");
    d.startColorVar = r.color("startColorVariance");
    d.endColor = r.color("finishColor");
    d.endColorVar = r.color("finishColorVariance");
    d.startSpinRadians = r.degreesAsRadians("rotationStart");
    d.startSpinVarRadians = r.degreesAsRadians("rotationStartVariance");
    d.endSpinRadians = r.degreesAsRadians("rotationEnd");
    d.endSpinVarRadians = r.degreesAsRadians("rotationEndVariance");
    d.gravity = Vec2(r.number("gravityx"), r.number("gravityy"));
    d.speed = r.number("speed");
    d.speedVar = r.number("speedVariance");
    d.radialAccel = r.number("radialAcceleration");
    d.radialAccelVar = r.number("radialAccelVariance");
    d.tangentialAccel = r.number("tangentialAcceleration");
    d.tangentialAccelVar = r.number("tangentialAccelVariance");
    auto dir = dict.find("rotationIsDir");
    // Read as a boolean straight from the dictionary, so KeyReader's number checks do not apply to
    // it.
    d.rotationIsDir = dir != dict.end() && dir->second.asBool();
    // The file's maximum radius is the distance at birth and its minimum the distance at death.
    // They are not compared, so a file may also make the radius grow.
    d.startRadius = r.number("maxRadius");
    d.startRadiusVar = r.number("maxRadiusVariance");
    d.endRadius = r.number("minRadius");
    d.endRadiusVar = r.number("minRadiusVariance");
    d.rotatePerSecondRadians = r.degreesAsRadians("rotatePerSecond");
    d.rotatePerSecondVarRadians = r.degreesAsRadians("rotatePerSecondVariance");
    d.blendFunc = BlendFunc{static_cast<uint32_t>(source), static_cast<uint32_t>(destination)};
    // The picture comes last, and only if every number was good, so a refused description loads
    // nothing into the texture cache. On failure the half-filled description is replaced by the
    // defaults while the error stays in the result.
    if (!r.ok() || !readTexture(dict, directory, d.texture, error)) {
        result.description = EmitterDescription();
    }
    return result;
}

}  // namespace engine
