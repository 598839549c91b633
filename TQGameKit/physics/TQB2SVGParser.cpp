/*
 * Turns an SVG level into Box2D bodies and sprites and hands them to a delegate. Loading finds the
 * file, checks its size, inflates it if compressed and passes the bytes to unpackSVGData, which
 * parses them, measures the whole document against fixed limits and then walks the labelled layers
 * under the root. The attributes of the element being read are shared between methods as views
 * into the XML text, so they are filled before an element is handled and emptied after it. A
 * failure stops the load with one reason in error, whereas a faulty item is noted in skippedItems
 * and the walk goes on.
 */
#include "TQGameKit/physics/TQB2SVGParser.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_world.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "TQGameKit/physics/TQB2SVGParserDelegateProtocol.h"
#include "TQGameKit/physics/TQB2Units.h"
#include "TQGameKit/physics/TQLevelText.h"
#include "engine/base/Inflater.h"
#include "engine/platform/FileUtils.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

constexpr float kDegreesPerRadian = tqb2::kDegreesPerRadian;

bool endsWith(std::string_view text, std::string_view suffix) {
    // The size test has to come first: with a suffix longer than the text, the unsigned
    // subtraction would wrap round.
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// A missing attribute and an empty one both give an empty view. The view points into the
// document's own text, so it must not outlive the document.
std::string_view attribute(const tinyxml2::XMLElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

bool isFinite(float value) {
    return std::isfinite(value);
}

}  // namespace

std::string TQB2SVGParser::describeXmlError(const tinyxml2::XMLDocument& document) {
    std::string what;
    switch (document.ErrorID()) {
        case tinyxml2::XML_ERROR_EMPTY_DOCUMENT:
            return "the file is empty: it holds no XML element";
        case tinyxml2::XML_ERROR_MISMATCHED_ELEMENT:
            what = "an element is closed by the end tag of another";
            break;
        case tinyxml2::XML_ERROR_PARSING_ELEMENT:
            what = "an element is not closed or its tag is damaged";
            break;
        case tinyxml2::XML_ERROR_PARSING_ATTRIBUTE:
            what = "an attribute is damaged (a missing quote or '=')";
            break;
        case tinyxml2::XML_ERROR_PARSING_TEXT:
        case tinyxml2::XML_ERROR_PARSING:
            what = "it holds text that is not XML";
            break;
        case tinyxml2::XML_ERROR_PARSING_COMMENT:
            what = "a comment is not closed";
            break;
        case tinyxml2::XML_ERROR_PARSING_DECLARATION:
        case tinyxml2::XML_ERROR_PARSING_UNKNOWN:
            what = "a declaration (<?...?> or <!...>) is damaged";
            break;
        case tinyxml2::XML_ERROR_PARSING_CDATA:
            what = "a CDATA section is not closed";
            break;
        case tinyxml2::XML_ELEMENT_DEPTH_EXCEEDED:
            what = "its elements are nested too deeply";
            break;
        default:
            what = "it cannot be read as XML";
            break;
    }
    return "not an XML document: " + what + " (line " + std::to_string(document.ErrorLineNum()) +
           ")";
}

// The reservations only spare early reallocations. The one for curves uses the default settings,
// since loadSVGFilename may replace them later.
TQB2SVGParser::TQB2SVGParser() {
    edges.reserve(64);
    outline.reserve(64);
    bezierPoints.reserve(settings.curveSegments);
}

TQB2SVGParser::~TQB2SVGParser() = default;

// --- Loading ----------------------------------------------------------------------------------

bool TQB2SVGParser::loadSVGFilename(const std::string& filename, b2World* newWorld,
                                    const TQB2SVGParserSettings* newSettings,
                                    TQB2SVGParserDelegateProtocol* newDelegate) {
    // A null argument keeps the value from an earlier call, so one reader can load several files
    // with the same world, settings and delegate.
    if (newSettings != nullptr) {
        settings = *newSettings;
    }
    if (newDelegate != nullptr) {
        delegate = newDelegate;
    }
    if (newWorld != nullptr) {
        world = newWorld;
    }
    resetTransformStack();

    // Cleared here as well as in unpackSVGData, because the file checks below can fail before that
    // method is reached and must not leave the last load's results behind.
    error.clear();
    skippedItems.clear();
    const engine::FileUtils* files = engine::FileUtils::getInstance();
    std::string path = filename.empty() ? std::string() : files->fullPathForFilename(filename);
    // Dropping the last letter turns "cave.svgz" into "cave.svg".
    if (path.empty() && endsWith(filename, ".svgz")) {
        // A level saved uncompressed but asked for by its compressed name.
        path = files->fullPathForFilename(filename.substr(0, filename.size() - 1));
    }
    if (path.empty()) {
        // A directory or a device is never found as a file: say which it is.
        const std::string why = engine::FileUtils::whyNotARegularFile(filename);
        return fail(why.empty() ? std::string("no such file") : why);
    }
    if (const std::string why = engine::FileUtils::whyNotARegularFile(path); !why.empty()) {
        return fail(why);
    }
    // With an error code passed in, file_size reports a failure through it instead of throwing.
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    if (sizeError) {
        return fail("cannot read the file");
    }
    // Tested before the contents are read, so an oversized file is never brought into memory. The
    // shift by 20 turns bytes into the megabytes of the message.
    if (size > kMaxDocumentBytes) {
        return fail("the file is larger than " + std::to_string(kMaxDocumentBytes >> 20) +
                    " MB, too large to be a level");
    }
    std::string bytes;
    if (!files->getContents(path, bytes)) {
        return fail("cannot read the file");
    }
    // The path that was found decides, not the name asked for: after the fallback above, the name
    // still ends in .svgz but the file is plain text.
    if (endsWith(path, ".svgz")) {
        std::vector<uint8_t> inflated;
        std::string inflateError;
        // The size limit is applied again to the output, since a small compressed file can expand
        // to many times its length.
        if (!engine::Inflater::inflateGzipOrZlib(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                 bytes.size(), kMaxDocumentBytes, inflated,
                                                 inflateError)) {
            return fail("cannot inflate the .svgz file: " + inflateError);
        }
        // Swapping with an empty string releases the compressed bytes before parsing, whereas
        // clear() would normally keep the memory allocated.
        std::string().swap(bytes);
        return unpackSVGData(reinterpret_cast<const char*>(inflated.data()), inflated.size());
    }
    return unpackSVGData(bytes.data(), bytes.size());
}

// NaN and infinity are refused throughout. Restitution, friction and density must lie between 0
// and kMaxMaterialValue; the gravity scale may also be negative, within the same magnitude.
// unitsPerMetre must be above 0 because the coordinate limits are multiplied by it.
bool TQB2SVGParser::settingsAreUsable() const {
    const auto material = [](float value) {
        return std::isfinite(value) && value >= 0.0f && value <= kMaxMaterialValue;
    };
    return material(settings.restitution) && material(settings.friction) &&
           material(settings.density) && std::isfinite(settings.gravityScale) &&
           std::fabs(settings.gravityScale) <= kMaxMaterialValue &&
           std::isfinite(settings.unitsPerMetre) && settings.unitsPerMetre > 0.0f;
}

// --- Walking the document ---------------------------------------------------------------------

bool TQB2SVGParser::fail(std::string reason) {
    // Returns false so that a caller can record the reason and leave in a single statement.
    error = std::move(reason);
    return false;
}

// Every failure returns before the first delegate call made here, so a false result means that the
// delegate received no parameters, bodies or sprites from this document. True means the walk was
// completed, even if some items were skipped.
bool TQB2SVGParser::unpackSVGData(const char* data, size_t length) {
    skippedItems.clear();
    error.clear();
    // A locked world is in the middle of its step, and Box2D does not allow bodies to be created
    // then.
    if (data == nullptr || world == nullptr || delegate == nullptr || world->IsLocked() ||
        !settingsAreUsable()) {
        return fail("the reader has no world, delegate or usable settings");
    }
    if (length > kMaxDocumentBytes) {
        return fail("the document is too large to be a level");
    }
    // Owns the text that the current attribute views point into. It is destroyed on return, which
    // is why the walk below ends each round by clearing them.
    tinyxml2::XMLDocument document;
    if (document.Parse(data, length) != tinyxml2::XML_SUCCESS) {
        return fail(describeXmlError(document));
    }
    const tinyxml2::XMLElement* root = document.RootElement();
    // Parsing can succeed without a root, for instance when the text holds nothing but a comment.
    if (root == nullptr) {
        return fail("the file is empty: it holds no XML element");
    }
    documentSize = engine::Size(TQLevelText::readFloat(attribute(root, "width")),
                                TQLevelText::readFloat(attribute(root, "height")));
    // kMaxCoordinate is scaled by unitsPerMetre because width, height and image positions are
    // compared in document units.
    const float sizeLimit = kMaxCoordinate * settings.unitsPerMetre;
    if (!isFinite(documentSize.width) || !isFinite(documentSize.height) ||
        std::fabs(documentSize.width) > sizeLimit || std::fabs(documentSize.height) > sizeLimit) {
        return fail("the document's width and height are not usable numbers");
    }
    resetTransformStack();
    clearAttributes();
    // A full measuring pass runs before anything is built, so a level that is too large is refused
    // whole instead of being left half made. The resets on both sides give the building pass a
    // fresh start.
    if (!isWithinLimits(root)) {
        return false;
    }
    resetTransformStack();
    clearAttributes();

    // Sent before the layers are walked, so the delegate knows the level's parameters when the
    // first body or sprite arrives. If a key is repeated, the later value replaces the earlier
    // one.
    if (const char* config = root->Attribute("game_config")) {
        engine::ValueMap parameters;
        TQLevelText::forEachPair(config, ',', [&](std::string_view key, std::string_view value) {
            parameters[std::string(key)] = engine::Value(value);
        });
        delegate->svgSetGlobalParameters(parameters);
    }

    // Only groups directly under the root count as layers, and the label's prefix picks the
    // reader; a group with another label builds nothing. The push and the pop enclose the layer's
    // elements, so its transform does not carry over to the next layer.
    for (const tinyxml2::XMLElement* child = root->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement()) {
        readAttributes(child);
        if (std::strcmp(child->Name(), "g") == 0) {
            pushTransformMatrix();
            const std::string_view label = attribute(child, "inkscape:label");
            if (startsWith(label, "physics:")) {
                readPhysicsLayer(child);
            } else if (startsWith(label, "gfx:")) {
                readGfxLayer(child);
            }
            popTransformMatrix();
        }
        clearAttributes();
    }
    return true;
}

// Counts what the walk in unpackSVGData would read, using the same label and element tests, so a
// change to one must be matched in the other. The limits are inclusive: exactly
// kMaxBodiesPerDocument bodies pass and one more fails. Counting stops at the first limit
// exceeded.
bool TQB2SVGParser::isWithinLimits(const tinyxml2::XMLElement* root) {
    size_t bodies = 0;
    size_t sprites = 0;
    size_t totalEdges = 0;
    for (const tinyxml2::XMLElement* layer = root->FirstChildElement(); layer != nullptr;
         layer = layer->NextSiblingElement()) {
        if (std::strcmp(layer->Name(), "g") != 0) {
            continue;
        }
        const std::string_view label = attribute(layer, "inkscape:label");
        const bool physics = startsWith(label, "physics:");
        const bool gfx = startsWith(label, "gfx:");
        for (const tinyxml2::XMLElement* element = layer->FirstChildElement();
             element != nullptr && (physics || gfx); element = element->NextSiblingElement()) {
            const bool isPath = std::strcmp(element->Name(), "path") == 0;
            if (gfx) {
                sprites += std::strcmp(element->Name(), "image") == 0 ? 1 : 0;
            } else if (isPath || std::strcmp(element->Name(), "rect") == 0) {
                ++bodies;
            }
            if (bodies > kMaxBodiesPerDocument) {
                return fail("more than " + std::to_string(kMaxBodiesPerDocument) +
                            " bodies in the physics layers: too many for a level");
            }
            if (sprites > kMaxSpritesPerDocument) {
                return fail("more than " + std::to_string(kMaxSpritesPerDocument) +
                            " images in the gfx layers: too many for a level");
            }
            if (!physics) {
                continue;
            }
            // Stays null for anything but a path, and for a path without a "d" attribute, so
            // neither reaches the path reader.
            const char* data = isPath ? element->Attribute("d") : nullptr;
            if (data == nullptr || attribute(element, "sodipodi:type") == "arc") {
                // A rectangle's four edges at most (a box, a circle: one shape).
                totalEdges += 4;
                continue;
            }
            // The real path reader is used for measuring, so curves count as the edges they are
            // split into. It leaves its result in the shared edges and pathTooLong members, which
            // the lines below read.
            normalizePath(data);
            readPathEdges();
            if (pathTooLong) {
                return fail("the path on line " + std::to_string(element->GetLineNum()) +
                            " has more than " + std::to_string(kMaxEdgesPerPath) +
                            " edges: too many for a body");
            }
            totalEdges += edges.size();
            if (totalEdges > kMaxEdgesPerDocument) {
                return fail("more than " + std::to_string(kMaxEdgesPerDocument) +
                            " edges in the physics layers: too many for a level");
            }
        }
    }
    // One long path may have made this buffer grow far beyond the usual need. The memory is given
    // back and the starting capacity restored before building begins.
    edges.clear();
    edges.shrink_to_fit();
    edges.reserve(64);
    return true;
}

void TQB2SVGParser::readAttributes(const tinyxml2::XMLElement* element) {
    currentTransform = attribute(element, "transform");
    currentPhysics = attribute(element, "physics");
    const char* gameData = element->Attribute("gd");
    // "gd" takes precedence: "game_data" is looked up only when "gd" is absent, so an empty "gd"
    // still hides it.
    if (gameData == nullptr) {
        gameData = element->Attribute("game_data");
    }
    currentGameData = gameData != nullptr ? std::string_view(gameData) : std::string_view();
    if (!currentTransform.empty()) {
        // The matrix is thrown away: this trial parse only serves to report a bad transform once,
        // with its element. The element itself is still processed.
        engine::AffineTransform ignored;
        if (!parseTransform(currentTransform, ignored)) {
            skip(element, "transform '" + std::string(currentTransform) +
                              "' is not one of translate, scale, rotate, matrix, skewX, skewY: "
                              "the unknown part counts as the identity");
        }
    }
}

void TQB2SVGParser::clearAttributes() {
    currentTransform = std::string_view();
    currentPhysics = std::string_view();
    currentGameData = std::string_view();
}

void TQB2SVGParser::readPhysicsLayer(const tinyxml2::XMLElement* layer) {
    for (const tinyxml2::XMLElement* element = layer->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        readAttributes(element);
        b2Body* body = nullptr;
        if (std::strcmp(element->Name(), "path") == 0) {
            body = parsePath(element);
        } else if (std::strcmp(element->Name(), "rect") == 0) {
            body = parseRect(element);
        }
        if (body != nullptr) {
            // The delegate runs first and the level's physics keys afterwards, so where both set
            // the same property, the value written in the level wins. A body without game data is
            // not announced but still gets its keys.
            if (!currentGameData.empty()) {
                delegate->svgPhysicsCallbackWithBody(body, std::string(currentGameData));
            }
            applyPhysicsKeys(body, element);
        }
        clearAttributes();
    }
}

void TQB2SVGParser::readGfxLayer(const tinyxml2::XMLElement* layer) {
    for (const tinyxml2::XMLElement* element = layer->FirstChildElement(); element != nullptr;
         element = element->NextSiblingElement()) {
        readAttributes(element);
        if (std::strcmp(element->Name(), "image") == 0) {
            readImage(element);
        }
        clearAttributes();
    }
}

// --- "physics" keys ---------------------------------------------------------------------------

void TQB2SVGParser::applyPhysicsKeys(b2Body* body, const tinyxml2::XMLElement* element) {
    // The fixture list is read afresh for each key, so fixtures replaced by the delegate are the
    // ones changed. Unknown keys are ignored without a note.
    TQLevelText::forEachPair(
        currentPhysics, ',', [&](std::string_view key, std::string_view value) {
            // Fixture keys act on the first fixture of the list, the one created last.
            b2Fixture* fixture = body->GetFixtureList();
            // Reads the value into out and tells whether it may be applied, noting a skipped item
            // if not. For example, -1 passes for gravityScale but is refused for friction.
            const auto number = [&](bool allowNegative, float& out) {
                out = TQLevelText::readFloat(value);
                const bool usable = std::isfinite(out) && std::fabs(out) <= kMaxMaterialValue &&
                                    (allowNegative || out >= 0.0f);
                if (!usable) {
                    skip(element, "physics key '" + std::string(key) +
                                      "' has the unusable value '" + std::string(value) +
                                      "': not applied");
                }
                return usable;
            };
            float amount = 0.0f;
            if (key == "gravityScale") {
                if (number(true, amount)) {
                    body->SetGravityScale(amount);
                }
            } else if (key == "isSensor") {
                if (fixture != nullptr) {
                    // On a body made of several fixtures, the others keep their own sensor
                    // setting.
                    fixture->SetSensor(TQLevelText::readBool(value));
                }
            } else if (key == "fixedRotation") {
                // When the flag really changes, Box2D also stops the body's spin and recomputes
                // its mass data, so a density set by an earlier key is taken into account here.
                body->SetFixedRotation(TQLevelText::readBool(value));
            } else if (key == "restitution") {
                // number() stands first in the condition so that an unusable value is reported
                // even when the body has no fixture.
                if (number(false, amount) && fixture != nullptr) {
                    fixture->SetRestitution(amount);
                }
            } else if (key == "density") {
                // The mass is not recomputed: it follows the density only when the type changes.
                if (number(false, amount) && fixture != nullptr) {
                    fixture->SetDensity(amount);
                }
            } else if (key == "friction") {
                if (number(false, amount) && fixture != nullptr) {
                    fixture->SetFriction(amount);
                }
            } else if (key == "type") {
                // Order matters: a density key handled before a change of type enters the new
                // mass, one handled after it does not. An unrecognised type leaves the body as it
                // was.
                if (value == "static") {
                    body->SetType(b2_staticBody);
                } else if (value == "dynamic") {
                    body->SetType(b2_dynamicBody);
                } else if (value == "kinematic") {
                    body->SetType(b2_kinematicBody);
                }
            }
        });
}

// --- Decoration images ------------------------------------------------------------------------

void TQB2SVGParser::readImage(const tinyxml2::XMLElement* element) {
    const std::string_view href = attribute(element, "xlink:href");
    // Keeps what follows the last slash of either kind, so "art/trees/oak.png" becomes "oak.png".
    // A reference ending in a slash leaves no name and is skipped.
    const size_t slash = href.find_last_of("/\\");
    const std::string name(slash == std::string_view::npos ? href : href.substr(slash + 1));
    if (name.empty()) {
        skip(element, "image without a picture name in xlink:href");
        return;
    }
    engine::SpriteFrame* frame =
        engine::SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
    if (frame == nullptr) {
        skip(element, "image '" + name + "' is not a frame of a loaded sprite sheet");
        return;
    }

    const engine::AffineTransform m = currentMatrix();
    const float x = TQLevelText::readFloat(attribute(element, "x"));
    const float y = TQLevelText::readFloat(attribute(element, "y"));
    const float width = TQLevelText::readFloat(attribute(element, "width"));
    const float height = TQLevelText::readFloat(attribute(element, "height"));
    // Anchored at its bottom centre.
    const engine::Vec2 anchor = m.apply(engine::Vec2(x + width / 2.0f, y + height));
    // SVG's y axis points down and the scene's points up, hence the flip against the document
    // height. With no transform, an image at (100, 50) sized 40 by 30 has its bottom centre at
    // (120, 80); in a document 320 high the sprite goes to (120, 240).
    const engine::Vec2 position(anchor.x, documentSize.height - anchor.y);
    // For rotate(30), SVG's matrix has a = cos 30 and c = -sin 30, so atan2 gives -30 degrees and
    // the minus sign turns it into 30, clockwise as the sprite expects. An equal positive scale on
    // both axes cancels out.
    const float rotation = -std::atan2(m.c, m.a) * kDegreesPerRadian;
    const float limit = kMaxCoordinate * settings.unitsPerMetre;
    // The finite tests are needed beside the range tests, because every comparison with NaN is
    // false and would let it through. A width or height of 0 is accepted and gives a scale of 0.
    if (!isFinite(width) || !isFinite(height) || width < 0.0f || height < 0.0f || width > limit ||
        height > limit) {
        skip(element, "image '" + name + "' has no usable width and height");
        return;
    }
    if (!isFinite(position.x) || !isFinite(position.y) || std::fabs(position.x) > limit ||
        std::fabs(position.y) > limit || !isFinite(rotation)) {
        skip(element, "image '" + name + "' has no usable position or transform");
        return;
    }

    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
    if (sprite == nullptr) {
        skip(element, "image '" + name + "': the sprite cannot be made");
        return;
    }
    const engine::Size content = sprite->getContentSize();
    // Written as "not greater than 0" so that NaN is caught too; both values are divisors below.
    if (!(content.width > 0.0f) || !(content.height > 0.0f)) {
        skip(element, "image '" + name + "': its frame has no size");
        return;
    }
    // Must match the bottom centre used for the position above, so that rotation and scaling leave
    // that point in place.
    sprite->setAnchorPoint(engine::Vec2(0.5f, 0.0f));
    sprite->setPosition(position);
    sprite->setRotation(rotation);
    // The size comes from the attributes; the transform's own scale does not enter.
    sprite->setScaleX(width / content.width);
    // An image 80 high whose frame is 40 high gets a scale of 2.
    sprite->setScaleY(height / content.height);

    if (const char* color = element->Attribute("color")) {
        // Channels that are not given stay at 255, so "10" alone yields (10, 255, 255). Pieces
        // after the third are ignored.
        uint8_t channels[3] = {255, 255, 255};
        size_t count = 0;
        TQLevelText::forEachPiece(color, ',', [&](std::string_view piece) {
            if (count < 3) {
                const int64_t channel = TQLevelText::readInteger(piece);
                // Clamped while still a wide integer, because a direct cast would wrap 300 round
                // to 44. "300,-5,128" becomes (255, 0, 128).
                channels[count++] = static_cast<uint8_t>(std::clamp<int64_t>(channel, 0, 255));
            }
        });
        sprite->setColor(engine::Color3B{channels[0], channels[1], channels[2]});
    }
    // The sprite is complete by now, but it has not been added to any parent here; placing it in
    // the scene is left to the delegate.
    delegate->svgGfxCallbackWithSprite(sprite, name);
}

// --- Skipped items ----------------------------------------------------------------------------

void TQB2SVGParser::skip(const tinyxml2::XMLElement* element, std::string reason) {
    SkippedItem item;
    item.line = element->GetLineNum();
    item.element = element->Name();
    if (const char* id = element->Attribute("id")) {
        item.element += " id=\"";
        item.element += id;
        item.element += "\"";
    }
    item.reason = std::move(reason);
    skippedItems.push_back(std::move(item));
}
