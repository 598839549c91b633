/*
 * Reports what a level drawing holds that will not show up in play as it looks in the editor.
 * Three of the checks walk the parsed document and its layers, while the floating-body check looks
 * at the Box2D bodies already built from the level. Each check stands alone, keeps no state
 * between calls and returns its own list, so they can run in any order. Every warning carries a
 * source line and a sentence that names the element or the page and, where there is a remedy, says
 * what to do.
 */
#include "tools/tlm-level/DrawingChecks.h"

#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include <cmath>
#include <string>
#include <string_view>

#include "TQGameKit/physics/TQLevelText.h"
#include "tools/tlm-level/LevelNormalizer.h"
#include "tools/tlm-level/PathNormalizer.h"

namespace {

using Warning = LevelChecker::Warning;
using Element = tinyxml2::XMLElement;

// The game's design screen in points; other screen shapes show up to 569 x 360 of it.
constexpr float kScreenWidth = 480.0f;
constexpr float kScreenHeight = 320.0f;

// A text shorter than the prefix is no match, so an element without the attribute asked for simply
// fails the test when its value reads as empty.
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// What to do with an element of a physics layer that the reader does not read.
std::string physicsAdvice(std::string_view tag) {
    // These shapes have an equivalent path, so the advice is a command; the cases below need a
    // manual step in the editor.
    if (tag == "circle" || tag == "ellipse" || tag == "polygon" || tag == "polyline" ||
        tag == "line") {
        return "run `tlm-level normalize IN -o OUT` to make it the path the game reads";
    }
    if (tag == "use") {
        return "a clone is not read: unlink it (Edit > Clone > Unlink Clone)";
    }
    if (tag == "text" || tag == "flowRoot") {
        return "text is not read: turn it into a path (Path > Object to Path) or remove it";
    }
    // Reached for every other tag, so an unfamiliar element still gets a usable sentence.
    return "physics layers read only path and rect elements";
}

}  // namespace

std::vector<Warning> DrawingChecks::checkUnreadElements(const LevelDocument& document) {
    std::vector<Warning> warnings;
    for (const Element* layer : document.getTopLevelGroups()) {
        const std::string_view label = LevelDocument::label(layer);
        const bool physics = startsWith(label, LevelDocument::kPhysicsPrefix);
        const bool gfx = startsWith(label, LevelDocument::kGfxPrefix);
        // Layers with neither prefix are passed over, so notes and guides kept in layers of other
        // names raise no warning.
        if (!physics && !gfx) {
            continue;
        }
        // Only direct children are looked at; nothing here descends into a nested group.
        for (const Element* child = layer->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            const std::string_view tag = child->Name();
            const std::string name = LevelDocument::describe(child);
            const std::string where = " in layer '" + std::string(label) + "'";
            // Groups are the layer checks' business.
            if (tag == "g") {
                continue;
            }
            if (physics && tag != "path" && tag != "rect") {
                warnings.push_back(
                    {child->GetLineNum(),
                     name + where + " is not read by the game: " + physicsAdvice(tag)});
            } else if (gfx && tag != "image") {
                // This test comes before the one for embedded pictures, so that one sees images
                // only and an element gets at most one warning.
                warnings.push_back(
                    {child->GetLineNum(),
                     name + where +
                         " is not read by the game: gfx layers read only images of sprite-sheet "
                         "frames"});
            } else if (gfx && startsWith(LevelDocument::attribute(child, "xlink:href"), "data:")) {
                // A "data:" address means the pixels sit inside the drawing itself, so there is no
                // file name that could lead to a frame of a sheet.
                warnings.push_back(
                    {child->GetLineNum(),
                     name + where +
                         " is a picture embedded in the file, which the game cannot use: link "
                         "the file of a sprite-sheet frame instead (File > Import, Link)"});
            }
        }
    }
    return warnings;
}

std::vector<Warning> DrawingChecks::checkPage(const LevelDocument& document) {
    std::vector<Warning> warnings;
    const Element* root = document.getRoot();
    if (root == nullptr) {
        return warnings;
    }
    const float width = TQLevelText::readFloat(LevelDocument::attribute(root, "width"));
    const float height = TQLevelText::readFloat(LevelDocument::attribute(root, "height"));
    // One side over the limit is enough, and a page of exactly 480 x 320 passes. A wide page such
    // as 569 x 320 is still reported, because the comparison is with the design screen and the
    // larger area appears only in the text.
    if (width > kScreenWidth || height > kScreenHeight) {
        warnings.push_back(
            {root->GetLineNum(),
             "the page is " + PathNormalizer::formatNumber(width) + " x " +
                 PathNormalizer::formatNumber(height) +
                 " points, larger than the game's screen of 480 x 320 (569 x 360 at most on "
                 "other screen shapes): what lies outside it is never seen"});
    }
    return warnings;
}

std::vector<Warning> DrawingChecks::checkFloatingBodies(const LevelRecord& level) {
    std::vector<Warning> warnings;
    for (size_t i = 0; i < level.bodies.size(); ++i) {
        const b2Body* body = level.bodies[i].body;
        // The null test must stay first because the others dereference the body. Static and
        // kinematic bodies are not moved by gravity, and in a world with zero gravity every body
        // floats whatever its scale, so none of these is worth a warning.
        if (body == nullptr || body->GetType() != b2_dynamicBody ||
            body->GetGravityScale() != 0.0f ||
            body->GetWorld()->GetGravity().LengthSquared() == 0) {
            continue;
        }
        const LevelRecord::Body& entry = level.bodies[i];
        // Named by its element; by its place among the bodies only when the shapes could not
        // be matched.
        std::string message =
            entry.element.empty() ? "body " + std::to_string(i) : std::string(entry.element);
        // The object name is preferred, and the raw game data is only a fallback when no name is
        // known. An unmatched fourth body of kind Box is thus called "body 3 (Box)", since the
        // index counts from 0.
        if (!entry.objectName.empty()) {
            message += " (" + entry.objectName + ")";
        } else if (entry.gameData) {
            message += " (game data '" + *entry.gameData + "')";
        }
        warnings.push_back(
            {entry.line, message +
                             " is dynamic but floats: the level reader gives every body a gravity "
                             "scale of 0; add gravityScale=1 to its physics attribute "
                             "(physics=\"type=dynamic,gravityScale=1\")"});
    }
    return warnings;
}

std::vector<Warning> DrawingChecks::checkTurnedCircles(const LevelDocument& document) {
    std::vector<Warning> warnings;
    for (const Element* layer : document.getTopLevelGroups()) {
        if (!startsWith(LevelDocument::label(layer), LevelDocument::kPhysicsPrefix)) {
            continue;
        }
        for (const Element* child = layer->FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement()) {
            // The normalizer decides what counts as a turned circle, so this check and the rewrite
            // it recommends rest on the same code. An empty result means the element needs no
            // warning.
            const std::optional<LevelNormalizer::TurnedCircle> circle =
                LevelNormalizer::turnedCircle(layer, child);
            if (!circle) {
                continue;
            }
            const std::string drawn = PathNormalizer::formatNumber(circle->radius);
            // Single-precision noise of a quarter turn is no radius.
            const double readRadius = std::round(circle->readRadius * 1e4) / 1e4;
            // Rounding to four decimals can leave a negative zero: -0.00001 becomes -0.0, which
            // equals 0 and is replaced here by a plain 0, so that the message does not print a
            // minus sign.
            const std::string read = PathNormalizer::formatNumber(readRadius == 0 ? 0 : readRadius);
            // The rounded radius also picks the wording. A leftover of 0.00003 rounds to 0 and is
            // reported as no body at all, where the unrounded value would have been described as a
            // tiny circle.
            const std::string outcome =
                readRadius <= 0
                    ? "the game makes no body of it (its radius comes out at " + read + ")"
                    : "the game makes it a circle of radius " + read +
                          " where it looks like one of " + drawn;
            warnings.push_back(
                {child->GetLineNum(),
                 LevelDocument::describe(child) +
                     ": a circle under a rotation or a mirror (the reader sizes a circle by the "
                     "transform's a and d, which a turn shrinks and a mirror cancels): " +
                     outcome +
                     ": run `tlm-level normalize IN -o OUT` to rewrite it as the unturned circle "
                     "it looks like"});
        }
    }
    return warnings;
}
