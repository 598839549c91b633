/*
 * Builds one flat JSON dictionary for a particle emitter by writing layers in a fixed order:
 * defaults, neutral colour channels, then the entry's own params. The order matters because the
 * keys put in by the first two layers also decide which param keys are accepted. The texture name
 * and the compressed, base64-encoded picture go in last, so a param with either of those names is
 * rejected as unknown. Nothing is kept between calls, and after a false return the output may be
 * partly filled.
 */
#include "tools/placeholders/EmitterWriter.h"

#include <zlib.h>

namespace restools {

namespace {

using nlohmann::json;

// The number type of each default matters as much as its value: toDictionary keeps a param an
// integer only where the default here is one. A new scalar param has to be added here before a
// manifest may use it.
json defaults() {
    return json{
        {"emitterType", 0},
        {"duration", -1.0},
        {"maxParticles", 20},
        {"particleLifespan", 1.0},
        {"particleLifespanVariance", 0.0},
        {"angle", 90.0},
        {"angleVariance", 10.0},
        {"speed", 30.0},
        {"speedVariance", 5.0},
        {"gravityx", 0.0},
        {"gravityy", 0.0},
        {"radialAcceleration", 0.0},
        {"radialAccelVariance", 0.0},
        {"tangentialAcceleration", 0.0},
        {"tangentialAccelVariance", 0.0},
        {"sourcePositionx", 0.0},
        {"sourcePositiony", 0.0},
        {"sourcePositionVariancex", 0.0},
        {"sourcePositionVariancey", 0.0},
        {"startParticleSize", 8.0},
        {"startParticleSizeVariance", 0.0},
        {"finishParticleSize", -1.0},
        {"finishParticleSizeVariance", 0.0},
        {"rotationStart", 0.0},
        {"rotationStartVariance", 0.0},
        {"rotationEnd", 0.0},
        {"rotationEndVariance", 0.0},
        {"blendFuncSource", 770},
        {"blendFuncDestination", 771},
        {"maxRadius", 0.0},
        {"maxRadiusVariance", 0.0},
        {"minRadius", 0.0},
        {"rotatePerSecond", 0.0},
        {"rotatePerSecondVariance", 0.0},
    };
}

// Joined with kChannels these give keys such as "startColorRed". The word "Variance" in a name is
// what makes its channels default to 0.
const char* const kColourLists[] = {"startColor", "startColorVariance", "finishColor",
                                    "finishColorVariance"};
// The order matches the positions in the manifest's four-number list: index 0 is red, index 3 is
// alpha.
const char* const kChannels[] = {"Red", "Green", "Blue", "Alpha"};

bool zlibCompress(const std::vector<uint8_t>& data, std::vector<uint8_t>& out) {
    // compressBound gives the worst-case size, so the buffer cannot be too small. compress2 reads
    // `bound` as the capacity and replaces it with the real length, which the second resize needs.
    uLongf bound = compressBound(static_cast<uLong>(data.size()));
    out.resize(bound);
    if (compress2(out.data(), &bound, data.data(), static_cast<uLong>(data.size()),
                  Z_BEST_COMPRESSION) != Z_OK) {
        return false;
    }
    out.resize(bound);
    return true;
}

}  // namespace

std::string EmitterWriter::base64(const std::vector<uint8_t>& data) {
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    // Three bytes form 24 bits, cut into four 6-bit indexes. A lone last byte 77 gives v =
    // 0x4D0000, indexes 19 and 16, and so "TQ==".
    for (size_t i = 0; i < data.size(); i += 3) {
        const uint32_t a = data[i];
        const uint32_t b = i + 1 < data.size() ? data[i + 1] : 0;
        const uint32_t c = i + 2 < data.size() ? data[i + 2] : 0;
        const uint32_t v = (a << 16) | (b << 8) | c;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < data.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += i + 2 < data.size() ? kAlphabet[v & 63] : '=';
    }
    return out;
}

bool EmitterWriter::toDictionary(const EmitterSpec& item, const std::vector<uint8_t>& texturePng,
                                 json& out, std::string& error) {
    out = defaults();
    for (const char* list : kColourLists) {
        // White and opaque unless given; variances 0.
        const bool variance = std::string(list).find("Variance") != std::string::npos;
        for (int c = 0; c < 4; ++c) {
            out[std::string(list) + kChannels[c]] = variance ? 0.0 : 1.0;
        }
    }
    for (auto it = item.params.begin(); it != item.params.end(); ++it) {
        // A list name such as "startColor" is not itself a key of `out`, so without this flag the
        // lookup further down would reject it as unknown.
        bool colour = false;
        for (const char* list : kColourLists) {
            if (it.key() != list) {
                continue;
            }
            colour = true;
            if (!it.value().is_array() || it.value().size() != 4) {
                error = item.name + ": '" + it.key() + "' must be [red, green, blue, alpha]";
                return false;
            }
            for (int c = 0; c < 4; ++c) {
                const json& v = it.value()[static_cast<size_t>(c)];
                // The type test comes first because get<double>() throws on a value that is not a
                // number.
                if (!v.is_number() || v.get<double>() < 0.0 || v.get<double>() > 1.0) {
                    error = item.name + ": '" + it.key() + "' channels are numbers from 0 to 1";
                    return false;
                }
                out[std::string(list) + kChannels[c]] = v.get<double>();
            }
        }
        if (colour) {
            continue;
        }
        // Single channel keys such as "startColorRed" pass too, as they are already in `out`.
        if (!out.contains(it.key())) {
            error = item.name + ": unknown emitter key '" + it.key() + "'";
            return false;
        }
        if (!it.value().is_number()) {
            error = item.name + ": '" + it.key() + "' must be a number";
            return false;
        }
        // Keep integers as integers and the rest as reals, as editors write them.
        out[it.key()] = out[it.key()].is_number_integer() && it.value().is_number_integer()
                            ? json(it.value().get<long long>())
                            : json(it.value().get<double>());
    }
    out["textureFileName"] = item.texture;
    std::vector<uint8_t> packed;
    if (!zlibCompress(texturePng, packed)) {
        error = item.name + ": cannot compress the embedded picture";
        return false;
    }
    out["textureImageData"] = base64(packed);
    return true;
}

}  // namespace restools
