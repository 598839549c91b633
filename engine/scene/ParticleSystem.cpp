/*
 * Simulates a particle emitter and draws its living particles as one batch of quads. An emitter
 * file or dictionary is checked and copied into the settings, the arrays are sized, the per-frame
 * update is scheduled and a texture is chosen. From then on update emits new particles from
 * elapsed time, moves the living ones and removes the dead, and draw turns what is left into
 * vertices. Living particles stay packed in the first particleCount slots, and emission, removal
 * and drawing all rely on this. Texture and blend function depend on each other, so a change to
 * either adjusts the blending again.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/base/Inflater.h"
#include "engine/base/Log.h"
#include "engine/base/PropertyList.h"
#include "engine/platform/FileUtils.h"
#include "engine/renderer/TextureCache.h"

namespace engine {

namespace {

// Values beyond this magnitude are no editor's doing; refusing them keeps the simulation finite.
constexpr double kMaxMagnitude = 1.0e7;

// The C library's 48-bit generator: uniform in [0, 1) and in [-1, 1).
float random01() {
    // lrand48 returns 0 to 2^31 - 1, hence the divisor. Its state is shared by the whole process:
    // srand48 makes a run repeat, and any other caller of lrand48 in between shifts the sequence.
    return static_cast<float>(static_cast<double>(lrand48()) / 2147483648.0);
}

float randomMinus1To1() {
    return random01() * 2.0f - 1.0f;
}

float clamp01(float v) {
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

bool isBlendFactor(int64_t v) {
    // GL_ZERO, GL_ONE, GL_SRC_COLOR .. GL_SRC_ALPHA_SATURATE.
    return v == 0 || v == 1 || (v >= 0x0300 && v <= 0x0308);
}

// Reads the numbers of an emitter dictionary, remembering the first problem.
class EmitterReader {
  public:
    // Both arguments are kept by reference, so the dictionary and the error text must outlive the
    // reader. The error must start empty, as ok() judges by that text alone.
    EmitterReader(const ValueMap& dict, std::string& error) : dict(dict), error(error) {}

    float number(const char* key, float fallback = 0.0f) {
        const double value = read(key, fallback);
        return static_cast<float>(value);
    }

    double read(const char* key, double fallback) {
        auto it = dict.find(key);
        // A missing key is not an error: the caller's fallback stands in, so an emitter file may
        // leave settings out.
        if (it == dict.end()) {
            return fallback;
        }
        const Value& v = it->second;
        double value = 0;
        if (v.isNumber()) {
            value = v.asDouble();
        } else if (v.isString()) {
            // Numbers written as text are accepted too, provided that the text parses as a number.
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
        // The bound also keeps the callers' later conversions to integer types within range.
        if (!std::isfinite(value) || std::fabs(value) > kMaxMagnitude) {
            char text[128];
            std::snprintf(text, sizeof(text), "'%s' has an absurd value (%g)", key, value);
            fail(text);
            return fallback;
        }
        return value;
    }

    Color4F color(const char* prefix) {
        const std::string p(prefix);
        return Color4F(number((p + "Red").c_str()), number((p + "Green").c_str()),
                       number((p + "Blue").c_str()), number((p + "Alpha").c_str()));
    }

    void fail(const std::string& problem) {
        // Only the first problem is kept, and reads go on returning fallbacks after it. A caller
        // can therefore read a whole group of settings and test ok() once at the end.
        if (error.empty()) {
            error = problem;
        }
    }

    bool ok() const { return error.empty(); }

  private:
    const ValueMap& dict;
    std::string& error;
};

// Keeps the trailing slash so that a file name can be appended directly: "fx/fire.plist" gives
// "fx/", while "fire.plist" gives an empty text.
std::string directoryOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

ParticleSystem* ParticleSystem::create(const std::string& plist) {
    return createAutoreleased(new ParticleSystem(),
                              [&](ParticleSystem* system) { return system->initWithFile(plist); });
}

ParticleSystem* ParticleSystem::createWithTotalParticles(unsigned count) {
    return createAutoreleased(new ParticleSystem(), [&](ParticleSystem* system) {
        return system->initWithTotalParticles(count);
    });
}

// Each failure is logged here and reported as false. The directory handed on comes from the
// resolved path, not from the name passed in, so that a picture beside the file is found wherever
// the file was located.
bool ParticleSystem::initWithFile(const std::string& plist) {
    const std::string path = FileUtils::getInstance()->fullPathForFilename(plist);
    if (path.empty()) {
        log(LogLevel::Warning, "engine: ParticleSystem: '%s' not found", plist.c_str());
        return false;
    }
    const PlistResult read = PropertyList::readFile(path);
    if (!read.ok()) {
        log(LogLevel::Warning, "engine: ParticleSystem: %s", read.error.c_str());
        return false;
    }
    if (!read.value.isDictionary()) {
        log(LogLevel::Warning, "engine: ParticleSystem: '%s': root is not a dictionary",
            path.c_str());
        return false;
    }
    std::string error;
    if (!initWithDictionary(read.value.asValueMap(), directoryOf(path), error)) {
        log(LogLevel::Warning, "engine: ParticleSystem: '%s': %s", path.c_str(), error.c_str());
        return false;
    }
    return true;
}

// The count is checked before anything is changed. The arrays must be sized before totalParticles
// is raised, because emission fills slots up to that number.
bool ParticleSystem::initWithTotalParticles(unsigned count) {
    if (count > kMaxParticles) {
        log(LogLevel::Warning, "engine: ParticleSystem: %u particles, at most %u", count,
            kMaxParticles);
        return false;
    }
    if (!Node::init()) {
        return false;
    }
    allocate(count);
    totalParticles = count;
    particleCount = 0;
    emitCounter = 0;
    elapsed = 0;
    active = true;
    // After the game's own updates (priority 0), as emitters follow the objects they belong to.
    scheduleUpdateWithPriority(1);
    return true;
}

// Works in two stages: the settings with limits of their own are read and checked first, and only
// then is the node initialised and the rest copied in. Without 'maxParticles' the emitter is valid
// but has no room for a particle.
bool ParticleSystem::initWithDictionary(const ValueMap& dict, const std::string& directory,
                                        std::string& error) {
    error.clear();
    EmitterReader r(dict, error);
    const double maxParticles = r.read("maxParticles", 0);
    const double type = r.read("emitterType", 0);
    const double source = r.read("blendFuncSource", 1);
    const double destination = r.read("blendFuncDestination", 0x0303);
    const float fileDuration = r.number("duration", kDurationInfinity);
    const float fileLife = r.number("particleLifespan");
    // One test covers all the reads above, since the reader remembers the first problem.
    if (!r.ok()) {
        return false;
    }
    // The value is still a double here, so a fraction such as 50.5 is refused instead of being cut
    // to 50. The sign and upper limit are also tested before the conversion to unsigned, which is
    // undefined for values that do not fit.
    if (maxParticles < 0 || maxParticles != std::floor(maxParticles)) {
        error = "'maxParticles' must be a count (" + Value::formatReal(maxParticles) + ")";
        return false;
    }
    if (maxParticles > kMaxParticles) {
        error = "'maxParticles' is " + Value::formatReal(maxParticles) + ", at most " +
                std::to_string(kMaxParticles);
        return false;
    }
    if (type != 0 && type != 1) {
        error = "unknown 'emitterType' " + Value::formatReal(type);
        return false;
    }
    // The conversion drops fractions, so 770.5 would pass as 770 (0x0302); the comparison with
    // floor refuses it.
    if (!isBlendFactor(static_cast<int64_t>(source)) || source != std::floor(source) ||
        !isBlendFactor(static_cast<int64_t>(destination)) ||
        destination != std::floor(destination)) {
        error = "blend factors " + Value::formatReal(source) + " / " +
                Value::formatReal(destination) + " are not OpenGL blend factors";
        return false;
    }
    // The marker for an endless emitter is let through before negative durations are refused.
    if (fileDuration < 0 && fileDuration != kDurationInfinity) {
        error = "negative 'duration' " + Value::formatReal(fileDuration);
        return false;
    }
    if (fileLife < 0) {
        error = "negative 'particleLifespan' " + Value::formatReal(fileLife);
        return false;
    }

    if (!initWithTotalParticles(static_cast<unsigned>(maxParticles))) {
        error = "cannot allocate the particles";
        return false;
    }
    duration = fileDuration;
    life = fileLife;
    lifeVar = r.number("particleLifespanVariance");
    // At this rate births balance deaths when the emitter is full: 100 particles living 2 seconds
    // give 50 per second. A zero life gives a zero rate, which avoids the division and emits
    // nothing.
    emissionRate = life > 0 ? static_cast<float>(totalParticles) / life : 0.0f;
    angle = r.number("angle");
    angleVar = r.number("angleVariance");
    mode = type == 1 ? Mode::Radius : Mode::Gravity;
    // The position in the file places the node itself. The offset inside the node is therefore
    // zeroed below; otherwise the same distance would count twice.
    setPosition(r.number("sourcePositionx"), r.number("sourcePositiony"));
    sourcePosition = Vec2();
    posVar = Vec2(r.number("sourcePositionVariancex"), r.number("sourcePositionVariancey"));
    startSize = r.number("startParticleSize");
    startSizeVar = r.number("startParticleSizeVariance");
    endSize = r.number("finishParticleSize");
    endSizeVar = r.number("finishParticleSizeVariance");
    startColor = r.color("startColor");
    startColorVar = r.color("startColorVariance");
    endColor = r.color("finishColor");
    endColorVar = r.color("finishColorVariance");
    startSpin = r.number("rotationStart");
    startSpinVar = r.number("rotationStartVariance");
    endSpin = r.number("rotationEnd");
    endSpinVar = r.number("rotationEndVariance");
    gravity = Vec2(r.number("gravityx"), r.number("gravityy"));
    speed = r.number("speed");
    speedVar = r.number("speedVariance");
    radialAccel = r.number("radialAcceleration");
    radialAccelVar = r.number("radialAccelVariance");
    tangentialAccel = r.number("tangentialAcceleration");
    tangentialAccelVar = r.number("tangentialAccelVariance");
    // Read without the number reader, as this is a truth value; a missing key means false.
    auto dir = dict.find("rotationIsDir");
    rotationIsDir = dir != dict.end() && dir->second.asBool();
    // The file's maximum is the radius at birth and its minimum the radius at death, so particles
    // of a typical radius emitter move inwards.
    startRadius = r.number("maxRadius");
    startRadiusVar = r.number("maxRadiusVariance");
    endRadius = r.number("minRadius");
    endRadiusVar = r.number("minRadiusVariance");
    rotatePerSecond = r.number("rotatePerSecond");
    rotatePerSecondVar = r.number("rotatePerSecondVariance");
    // Catches bad numbers among the settings copied above. The node is already initialised and
    // partly filled by then, so after false the object is not fit for use.
    if (!r.ok()) {
        return false;
    }
    // Stored before the texture is loaded, because setting the texture adapts this function to the
    // kind of alpha the picture has.
    blendFunc = BlendFunc{static_cast<uint32_t>(source), static_cast<uint32_t>(destination)};
    return loadTexture(dict, directory, error);
}

// Tries the named picture beside the emitter file, then the name by itself, then the picture
// embedded in the file. Only a key of the wrong type returns false; a picture that cannot be found
// or decoded is recorded with the cache and the emitter still works.
bool ParticleSystem::loadTexture(const ValueMap& dict, const std::string& directory,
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
            setTexture(cache->addFailure(
                name, "the emitter names a picture outside the resource directories"));
            return true;
        }
        // An empty name skips the file lookups below and leads straight to the embedded data.
        name.clear();
    }
    if (!name.empty()) {
        // Emitter files name their picture relative to themselves.
        const std::string beside = directory + name;
        if (!directory.empty() && files->isFileExist(beside)) {
            setTexture(cache->addImage(beside));
            return true;
        }
        // The name is also passed on when no such file exists but there is no embedded data to
        // fall back on, so the cache deals with the missing picture under its name.
        if (files->isFileExist(name) || data.empty()) {
            setTexture(cache->addImage(name));
            return true;
        }
    }
    if (data.empty()) {
        // No picture at all: the particles are drawn as plain coloured squares.
        setTexture(nullptr);
        return true;
    }
    const std::string key = name.empty() ? directory + "(embedded picture)" : name;
    // Asked before decoding, so a picture already in the cache costs no base64 or decompression
    // work.
    if (Texture2D* cached = cache->getTextureForKey(key)) {
        setTexture(cached);
        return true;
    }
    ValueData compressed;
    std::vector<uint8_t> picture;
    std::string problem;
    if (!PropertyList::decodeBase64(data, compressed)) {
        setTexture(cache->addFailure(key, "embedded picture: bad base64"));
        return true;
    }
    // The size limit bounds the memory that a small compressed text can expand to.
    if (!Inflater::inflateGzipOrZlib(compressed.data(), compressed.size(), kMaxEmbeddedPictureBytes,
                                     picture, problem)) {
        setTexture(cache->addFailure(key, "embedded picture: " + problem));
        return true;
    }
    setTexture(cache->addImageFromData(picture.data(), picture.size(), key));
    return true;
}

// Only grows: a smaller count leaves the arrays alone and living particles keep their slots.
// Indices and texture coordinates never change for a slot, so they are written once here and draw
// fills in only positions and colours.
void ParticleSystem::allocate(unsigned count) {
    if (count <= allocatedParticles) {
        return;
    }
    particles.resize(count);
    vertices.resize(static_cast<size_t>(count) * 4);
    indices.resize(static_cast<size_t>(count) * 6);
    for (unsigned i = allocatedParticles; i < count; ++i) {
        // Quad i uses four vertices and six indices: for i = 2, vertices 8 to 11 and indices 12 to
        // 17.
        writeQuadIndices(&indices[static_cast<size_t>(i) * 6], i);
    }
    // Vertex corners keep their texture coordinates: the whole picture, v = 0 at the top.
    for (size_t i = static_cast<size_t>(allocatedParticles) * 4; i < vertices.size(); i += 4) {
        vertices[i].u = 0;
        vertices[i].v = 1;
        vertices[i + 1].u = 1;
        vertices[i + 1].v = 1;
        vertices[i + 2].u = 0;
        vertices[i + 2].v = 0;
        vertices[i + 3].u = 1;
        vertices[i + 3].v = 0;
    }
    // Updated last, because both loops above start from the old count.
    allocatedParticles = count;
}

// Lowering the count kills nothing: surplus particles live out their time, and emission waits
// until fewer than the new total remain. The emission rate is not recomputed. Negative counts are
// caught before the cast, which would turn them into huge numbers.
void ParticleSystem::setTotalParticles(int count) {
    const unsigned clamped =
        count <= 0 ? 0u : std::min(static_cast<unsigned>(count), kMaxParticles);
    allocate(clamped);
    totalParticles = clamped;
}

// --- Simulation -------------------------------------------------------------------------------

Vec2 ParticleSystem::currentEmitterPosition() const {
    // The result is stored in a particle at birth and compared with a fresh one on later updates,
    // so both must be in the same space: world space for Free, the parent's space for Relative.
    // Grouped particles move with the node and need no reference, hence zero.
    switch (positionType) {
        case PositionType::Free:
            return convertToWorldSpace(Vec2());
        case PositionType::Relative:
            return getPosition();
        case PositionType::Grouped:
            break;
    }
    return Vec2();
}

bool ParticleSystem::addParticle() {
    // The second test protects the array index itself, whatever the first one answers.
    if (isFull() || particleCount >= allocatedParticles) {
        return false;
    }
    initParticle(particles[particleCount]);
    ++particleCount;
    return true;
}

// Fills a slot completely, since it may still hold the data of a dead particle. Each varied
// setting is its base plus or minus up to its variance, and changes over life are stored as rates
// per second.
void ParticleSystem::initParticle(Particle& p) {
    // The order of the random draws is part of the behaviour: seeded runs must repeat.
    p.timeToLive = std::max(0.0f, life + lifeVar * randomMinus1To1());
    // Relative to the emitter, not to the parent or the world.
    p.pos.x = sourcePosition.x + posVar.x * randomMinus1To1();
    p.pos.y = sourcePosition.y + posVar.y * randomMinus1To1();

    Color4F start;
    start.r = clamp01(startColor.r + startColorVar.r * randomMinus1To1());
    start.g = clamp01(startColor.g + startColorVar.g * randomMinus1To1());
    start.b = clamp01(startColor.b + startColorVar.b * randomMinus1To1());
    start.a = clamp01(startColor.a + startColorVar.a * randomMinus1To1());
    Color4F end;
    end.r = clamp01(endColor.r + endColorVar.r * randomMinus1To1());
    end.g = clamp01(endColor.g + endColorVar.g * randomMinus1To1());
    end.b = clamp01(endColor.b + endColorVar.b * randomMinus1To1());
    end.a = clamp01(endColor.a + endColorVar.a * randomMinus1To1());
    // A particle born dead changes nothing before it is removed.
    const float perSecond = p.timeToLive > 0 ? 1.0f / p.timeToLive : 0.0f;
    p.color = start;
    // The rate leads from the start to the end value exactly over the lifetime: red going from 1
    // to 0.5 in 2 seconds changes by -0.25 per second.
    p.deltaColor = Color4F((end.r - start.r) * perSecond, (end.g - start.g) * perSecond,
                           (end.b - start.b) * perSecond, (end.a - start.a) * perSecond);

    const float startS = std::max(0.0f, startSize + startSizeVar * randomMinus1To1());
    p.size = startS;
    // The marker is compared with the setting before any variance is applied. In this case the end
    // size takes no random draw, so the draws that follow shift by one compared with an ordinary
    // end size.
    if (endSize == kStartSizeEqualToEndSize) {
        p.deltaSize = 0;
    } else {
        const float endS = std::max(0.0f, endSize + endSizeVar * randomMinus1To1());
        p.deltaSize = (endS - startS) * perSecond;
    }

    const float startA = startSpin + startSpinVar * randomMinus1To1();
    const float endA = endSpin + endSpinVar * randomMinus1To1();
    p.rotation = startA;
    p.deltaRotation = (endA - startA) * perSecond;

    // Where the emitter was at birth; update uses it to cancel the emitter's later movement.
    p.startPos = currentEmitterPosition();
    p.drawPos = p.pos;

    const float a = (angle + angleVar * randomMinus1To1()) * kRadiansPerDegree;
    if (mode == Mode::Gravity) {
        const float s = speed + speedVar * randomMinus1To1();
        p.dir = Vec2(std::cos(a), std::sin(a)) * s;
        p.radialAccel = radialAccel + radialAccelVar * randomMinus1To1();
        p.tangentialAccel = tangentialAccel + tangentialAccelVar * randomMinus1To1();
        if (rotationIsDir) {
            // Rotation is clockwise and atan2 counter-clockwise, hence the minus: a particle
            // flying straight up gets -90 degrees. This is set at birth only; later changes of
            // direction do not turn the particle, while its spin rate still does.
            p.rotation = -std::atan2(p.dir.y, p.dir.x) / kRadiansPerDegree;
        }
    } else {
        const float startR = startRadius + startRadiusVar * randomMinus1To1();
        const float endR = endRadius + endRadiusVar * randomMinus1To1();
        p.radius = startR;
        // Unlike the end size, the end radius takes its random draw even when the marker makes it
        // unused.
        p.deltaRadius =
            endRadius == kStartRadiusEqualToEndRadius ? 0.0f : (endR - startR) * perSecond;
        p.angle = a;
        p.radiansPerSecond =
            (rotatePerSecond + rotatePerSecondVar * randomMinus1To1()) * kRadiansPerDegree;
    }
}

// Ends emission only; living particles carry on until their time runs out. Calling it also lets
// the removal on finish in update take effect, as that requires an inactive system.
void ParticleSystem::stopSystem() {
    active = false;
    elapsed = duration;
    emitCounter = 0;
}

// Restarts emission and marks the living particles as dead. They keep their slots until the next
// update of a visible emitter sweeps them out, and as the system is active again, that sweep does
// not trigger the removal on finish.
void ParticleSystem::resetSystem() {
    active = true;
    elapsed = 0;
    for (unsigned i = 0; i < particleCount; ++i) {
        particles[i].timeToLive = 0;
    }
}

// Emits first and then ages everything, so in a visible emitter a particle born in this call is
// already moved by the full dt.
void ParticleSystem::update(float dt) {
    if (active && emissionRate > 0) {
        // Seconds between two births, despite the name.
        const float rate = 1.0f / emissionRate;
        // Time is not collected while the emitter is full; otherwise a long full spell would be
        // followed by a burst.
        if (particleCount < totalParticles) {
            emitCounter += dt;
        }
        // The remainder carries over, which keeps the average rate independent of the frame rate:
        // at 50 per second the interval is 0.02, so a frame of 0.05 emits two particles and leaves
        // about 0.01.
        while (particleCount < totalParticles && emitCounter > rate) {
            addParticle();
            emitCounter -= rate;
        }
        elapsed += dt;
        if (duration != kDurationInfinity && duration < elapsed) {
            stopSystem();
        }
    }
    // A hidden emitter's particles neither age nor move until it is shown again.
    if (!isVisible()) {
        return;
    }
    const Vec2 current = currentEmitterPosition();
    unsigned index = 0;
    while (index < particleCount) {
        Particle& p = particles[index];
        p.timeToLive -= dt;
        if (p.timeToLive > 0) {
            if (mode == Mode::Gravity) {
                Vec2 radial;
                // At the emitter's centre there is no direction outwards. The radial vector then
                // stays zero, which avoids dividing by a zero length, and only gravity acts.
                if (p.pos.x != 0 || p.pos.y != 0) {
                    radial = p.pos / p.pos.length();
                }
                // The tangent turns the radial direction a quarter turn counter-clockwise.
                Vec2 tangential(-radial.y, radial.x);
                radial = radial * p.radialAccel;
                tangential = tangential * p.tangentialAccel;
                const Vec2 acceleration = radial + tangential + gravity;
                // The velocity is updated before the position, so the new velocity already counts
                // in this step.
                p.dir += acceleration * dt;
                p.pos += p.dir * dt;
            } else {
                p.angle += p.radiansPerSecond * dt;
                p.radius += p.deltaRadius * dt;
                // The negative signs put the particle opposite its angle: angle 0 with radius 100
                // gives (-100, 0). The position drawn at birth, with its variance, is replaced
                // here on the first update.
                p.pos.x = -std::cos(p.angle) * p.radius;
                p.pos.y = -std::sin(p.angle) * p.radius;
            }
            p.color.r += p.deltaColor.r * dt;
            p.color.g += p.deltaColor.g * dt;
            p.color.b += p.deltaColor.b * dt;
            p.color.a += p.deltaColor.a * dt;
            p.size = std::max(0.0f, p.size + p.deltaSize * dt);
            p.rotation += p.deltaRotation * dt;
            // Subtracting the emitter's movement since birth leaves a free or relative particle
            // where it was when the node moves. Born at emitter x = 100 with local x = 5, it is
            // drawn at 5 - 30 = -25 once the emitter is at 130, which is again 105 outside.
            p.drawPos =
                positionType == PositionType::Grouped ? p.pos : p.pos - (current - p.startPos);
            ++index;
        } else {
            // The last particle fills the gap and the index stays, because that particle has not
            // been updated in this frame yet. With five alive and slot 1 dying, slot 4 is copied
            // to slot 1, the count drops to four and slot 1 is visited again. Drawing order is
            // therefore not the order of birth.
            if (index != particleCount - 1) {
                particles[index] = particles[particleCount - 1];
            }
            --particleCount;
            if (particleCount == 0 && !active && autoRemoveOnFinish) {
                unscheduleUpdate();
                if (getParent()) {
                    // Alive until the end of the frame: we are inside our own update.
                    retain();
                    // Balances the retain later, through the autorelease pool, so that the
                    // parent's release during the removal is not the last one.
                    autorelease();
                    removeFromParentAndCleanup(true);
                }
                return;
            }
        }
    }
}

// --- Looks ------------------------------------------------------------------------------------

void ParticleSystem::setTexture(Texture2D* value) {
    texture = value;
    updateBlendFunc();
}

// The stored function can differ from the one passed in, since it is adapted to the current
// texture at once.
void ParticleSystem::setBlendFunc(const BlendFunc& value) {
    blendFunc = value;
    updateBlendFunc();
}

// Editors preview particles on straight-alpha pictures. Our PNGs are premultiplied, so a
// function that multiplies by the source alpha becomes GL_ONE with premultiplied vertex colours:
// the same pixels as the editor shows. A straight-alpha texture asked to blend premultiplied
// gets the straight function instead.
void ParticleSystem::updateBlendFunc() {
    constexpr uint32_t kOne = 1;
    constexpr uint32_t kSrcAlpha = 0x0302;
    constexpr uint32_t kOneMinusSrcAlpha = 0x0303;
    // Starts from false so that an emitter without a texture keeps its function and plain vertex
    // colours.
    opacityModifyRGB = false;
    if (!texture) {
        return;
    }
    if (texture->hasPremultipliedAlpha()) {
        if (blendFunc.src == kSrcAlpha) {
            blendFunc.src = kOne;
        }
        // With a source factor of GL_ONE the blending no longer multiplies by alpha, so draw must
        // do it in the vertex colours or fading particles would stay bright.
        opacityModifyRGB = blendFunc.src == kOne;
    } else if (blendFunc.src == kOne && blendFunc.dst == kOneMinusSrcAlpha) {
        blendFunc.src = kSrcAlpha;
    }
}

// --- Drawing ----------------------------------------------------------------------------------

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (particleCount == 0) {
        return;
    }
    for (unsigned i = 0; i < particleCount; ++i) {
        const Particle& p = particles[i];
        // The colour drifts by small steps and can leave the range 0 to 1, so it is clamped before
        // the cast to a byte. Adding 0.5 rounds to the nearest value: 0.5 becomes 128.
        Color4B color(static_cast<uint8_t>(clamp01(p.color.r) * 255.0f + 0.5f),
                      static_cast<uint8_t>(clamp01(p.color.g) * 255.0f + 0.5f),
                      static_cast<uint8_t>(clamp01(p.color.b) * 255.0f + 0.5f),
                      static_cast<uint8_t>(clamp01(p.color.a) * 255.0f + 0.5f));
        if (opacityModifyRGB) {
            const float a = clamp01(p.color.a);
            // Computed again from the float values rather than from the bytes above, which avoids
            // rounding twice. Full red at alpha 0.5 gives 128.
            color.r = static_cast<uint8_t>(clamp01(p.color.r) * a * 255.0f + 0.5f);
            color.g = static_cast<uint8_t>(clamp01(p.color.g) * a * 255.0f + 0.5f);
            color.b = static_cast<uint8_t>(clamp01(p.color.b) * a * 255.0f + 0.5f);
        }
        const float half = p.size * 0.5f;
        // Corners bottom-left, bottom-right, top-left, top-right about the particle, turned
        // clockwise by its spin.
        Vec2 corners[4] = {Vec2(-half, -half), Vec2(half, -half), Vec2(-half, half),
                           Vec2(half, half)};
        if (p.rotation != 0) {
            // The formula below turns counter-clockwise for positive angles, so the clockwise spin
            // is negated.
            const float r = -p.rotation * kRadiansPerDegree;
            const float c = std::cos(r);
            const float s = std::sin(r);
            for (Vec2& corner : corners) {
                corner = Vec2(corner.x * c - corner.y * s, corner.x * s + corner.y * c);
            }
        }
        Vertex* quad = &vertices[static_cast<size_t>(i) * 4];
        for (int k = 0; k < 4; ++k) {
            // The corners are added in node space and transformed afterwards, so the node's own
            // scale and rotation also affect the size and tilt of the quads.
            quad[k].position = nodeToWorld.apply(p.drawPos + corners[k]);
            quad[k].color = color;
        }
    }
    DrawCommand command;
    command.primitive = Primitive::Triangles;
    command.texture = texture.get();
    command.blend = true;
    command.blendFunc = blendFunc;
    // The command refers to the system's own arrays, and the counts limit it to the living
    // particles: three of them use 12 vertices and 18 indices, however large the arrays are.
    command.vertices = vertices.data();
    command.vertexCount = static_cast<size_t>(particleCount) * 4;
    command.indices = indices.data();
    command.indexCount = static_cast<size_t>(particleCount) * 6;
    renderer.submit(command);
}

}  // namespace engine
