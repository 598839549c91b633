/*
 * Looks for likely mistakes in a level's objects, from two sides. The parameter, partner and
 * ground checks read the drawing through objectsOf(), which turns the game data of its shapes into
 * a list of DocumentObject. The geyser and made-object checks measure the Box2D bodies of a loaded
 * LevelRecord instead. Each check gathers its own warnings and returns them in the order found,
 * and none of them changes the document or the level. The helpers before them read values, measure
 * fixtures and word the messages.
 */
#include "tools/tlm-level/ObjectChecks.h"

#include <box2d/b2_body.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

#include "TQGameKit/physics/StringToTQB2NodeConverter.h"
#include "TQGameKit/physics/TQB2ContactListener.h"
#include "TQGameKit/physics/TQB2Node.h"
#include "TQGameKit/physics/TQLevelText.h"
#include "game/objects/Flute.h"
#include "game/objects/Geyser.h"
#include "tools/tlm-level/GameDataText.h"
#include "tools/tlm-level/ResourceChecks.h"

namespace {

using Warning = ObjectChecks::Warning;
using Element = tinyxml2::XMLElement;

// Integer and Orientation share the whole-number test in readsAs(), and Orientation then narrows
// it. A new kind needs its rule there and its words in kindText().
enum class Kind { Integer, Orientation, Number, Bool };

struct Parameter {
    std::string_view name;
    Kind kind;
};

// The one list behind both checkParameters() and parametersOf(): a parameter missing here is
// reported as one its object does not read. An object without an entry counts as reading none, and
// names are compared with their case. The table is built at the first call and kept, so references
// into it stay valid.
const std::map<std::string, std::vector<Parameter>>& parameterTable() {
    static const std::map<std::string, std::vector<Parameter>> table = {
        {"Chicken", {{"facingLeft", Kind::Bool}}},
        {"Ground", {{"delta", Kind::Number}}},
        {"Wood", {{"style", Kind::Integer}}},
        {"Gate", {{"number", Kind::Integer}, {"tX", Kind::Number}, {"tY", Kind::Number}}},
        {"Button", {{"target", Kind::Integer}, {"orientation", Kind::Orientation}}},
        {"Flute",
         {{"number", Kind::Integer},
          {"target", Kind::Integer},
          {"orientation", Kind::Orientation},
          {"flip", Kind::Bool},
          {"canFlipChicken", Kind::Bool},
          {"miniVelX", Kind::Number}}},
    };
    return table;
}

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        // The cast to unsigned char is needed: std::tolower is undefined for negative values other
        // than EOF, and a plain char can be negative for a byte of a non-ASCII letter.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

// Without an element the line is 0, which the tool's output leaves out.
void add(std::vector<Warning>& warnings, const Element* element, std::string message) {
    warnings.push_back({element != nullptr ? element->GetLineNum() : 0, std::move(message)});
}

// Whether the whole of `text` reads as the kind (a number must be all number; a bool is any
// text, as the game reads one).
bool readsAs(std::string_view text, Kind kind) {
    if (kind == Kind::Bool) {
        return true;
    }
    size_t consumed = 0;
    const double value = TQLevelText::readNumber(text, &consumed);
    // Comparing `consumed` with the length refuses text after the number: in "12px" only 2 of 4
    // characters belong to it. An empty value is refused as well, and so is an infinite result or
    // NaN.
    if (consumed == 0 || consumed != text.size() || !std::isfinite(value)) {
        return false;
    }
    if (kind == Kind::Number) {
        return true;
    }
    // 2.5 fails because its floor is 2, and -1 and 70000 fail by the range.
    if (value != std::floor(value) || value < 0 || value > 65535) {
        return false;
    }
    // Only an orientation has a further limit: 4 is fine as an Integer but not as an Orientation.
    return kind != Kind::Orientation || value <= 3;
}

const char* kindText(Kind kind) {
    switch (kind) {
        case Kind::Integer:
            return "a whole number from 0 to 65535";
        case Kind::Orientation:
            return "an orientation 0, 1, 2 or 3";
        case Kind::Number:
            return "a number";
        // Left for Bool, which readsAs() never refuses, so checkParameters() has no cause to print
        // it.
        default:
            return "a flag";
    }
}

// An object of the document: its name, its parameters (those of the "set" after its "obj") and
// where it is.
struct DocumentObject {
    // Points into the LevelDocument and is valid only while that lives. objectsOf() also compares
    // it to tell whether a "set" belongs to the same shape.
    const Element* element = nullptr;
    std::string name;
    LevelRecord::Texts parameters;
    // The keys as they were written, repeated ones included, while `parameters` holds one value
    // per key. checkParameters() walks this list, so its warnings follow the order of the drawing.
    std::vector<std::string> parameterOrder;
};

// A shape gives one entry for each "obj" in its game data, so several entries may share an
// element. Unknown names are kept too; each check picks out the names it deals with.
std::vector<DocumentObject> objectsOf(const LevelDocument& document) {
    std::vector<DocumentObject> objects;
    for (const Element* shape :
         document.getLayerChildren(LevelDocument::kPhysicsPrefix, {"path", "rect"})) {
        const char* text = LevelDocument::gameData(shape);
        if (text == nullptr) {
            continue;
        }
        for (const GameDataText::Pair& pair : GameDataText::readPairs(text)) {
            if (pair.key == "obj") {
                objects.push_back({shape, GameDataText::objectName(pair.value), {}, {}});
            } else if (pair.key == "set" && !objects.empty() && objects.back().element == shape) {
                // The test on `element` above keeps a "set" that comes before any "obj" of its own
                // shape from landing on the last object of the shape before.
                DocumentObject& object = objects.back();
                for (const auto& [key, value] : GameDataText::readParameters(pair.value)) {
                    // A later "set" of the same object adds its keys and overwrites the ones
                    // already there.
                    object.parameters[key] = value;
                }
                TQLevelText::forEachPiece(pair.value, ';', [&](std::string_view parameter) {
                    // For "number:2;target:1" the list gets "number" and then "target". A piece
                    // without a colon goes in whole, because substr() takes npos as everything up
                    // to the end.
                    const size_t colon = parameter.find(':');
                    object.parameterOrder.emplace_back(parameter.substr(0, colon));
                });
            }
        }
    }
    return objects;
}

// A parameter that is not written counts as 0, so the partner check cannot tell it from a written
// 0, nor does it need to.
int integerOf(const DocumentObject& object, const char* key) {
    const auto it = object.parameters.find(key);
    return it == object.parameters.end() ? 0
                                         : static_cast<int>(TQLevelText::readInteger(it->second));
}

// The size (metres) of a body's first fixture as read, and its centre.
std::optional<b2AABB> boxOf(const b2Body* body) {
    const b2Fixture* fixture = body != nullptr ? body->GetFixtureList() : nullptr;
    if (fixture == nullptr) {
        return std::nullopt;
    }
    b2AABB box;
    const b2Shape* shape = fixture->GetShape();
    // Uses the body's transform, so the box is in world coordinates and boxes of different bodies
    // can be compared.
    shape->ComputeAABB(&box, body->GetTransform(), 0);
    if (shape->GetType() == b2Shape::e_polygon) {
        // Box2D widens a polygon's box by m_radius on every side, and taking that off gives back
        // the drawn edges. This is for polygons only: a circle's m_radius is its real radius, and
        // without it the box would shrink to a point.
        const b2Vec2 skin(shape->m_radius, shape->m_radius);
        box.lowerBound += skin;
        box.upperBound -= skin;
    }
    return box;
}

std::string place(const b2AABB& box) {
    const b2Vec2 centre = box.GetCenter();
    char text[64];
    std::snprintf(text, sizeof text, "(%.2f, %.2f) m", centre.x, centre.y);
    return text;
}

std::string metres(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f m", value);
    return text;
}

// How a body's element is named in a warning: by the element, or by its place when the bodies
// could not be matched to the document's shapes.
std::string nameOf(const LevelRecord::Body& body, const char* what,
                   const std::optional<b2AABB>& box) {
    // The element's own description is preferred since it can be found in the drawing; the place
    // is the fallback, and it too is left out when the body has no fixture to measure.
    if (!body.element.empty()) {
        return body.element;
    }
    return std::string(what) + (box ? " at " + place(*box) : std::string());
}

// The width and height (metres) of a body's first fixture in its own frame, as the game sizes an
// object (a polygon's skin not counted); none for an edge, a chain or no fixture.
std::optional<b2Vec2> boxSize(const b2Body* body) {
    const b2Fixture* fixture = body != nullptr ? body->GetFixtureList() : nullptr;
    if (fixture == nullptr || fixture->GetShape()->GetType() != b2Shape::e_polygon) {
        return std::nullopt;
    }
    b2AABB box;
    b2Transform identity;
    // Under the identity transform a turned body keeps its drawn size. A square of 1 m turned by
    // 45 degrees measures 1 m here, but about 1.41 m in boxOf().
    identity.SetIdentity();
    fixture->GetShape()->ComputeAABB(&box, identity, 0);
    // The skin lies on both sides, hence twice the radius: with Box2D's usual polygon radius of
    // 0.01 m, a box measured as 1.02 m is 1.00 m wide.
    const float skin = 2 * fixture->GetShape()->m_radius;
    return b2Vec2(box.upperBound.x - box.lowerBound.x - skin,
                  box.upperBound.y - box.lowerBound.y - skin);
}

// What a body was drawn as, for the advice to draw it as a rectangle.
std::string drawnAs(const b2Body* body) {
    const b2Fixture* fixture = body != nullptr ? body->GetFixtureList() : nullptr;
    if (fixture == nullptr) {
        return "a shape without fixtures";
    }
    // A polygon does not get here from refusal(), because boxSize() has a size for it; besides a
    // circle that leaves edges and chains, which come from paths.
    return fixture->GetShape()->GetType() == b2Shape::e_circle ? "an ellipse" : "a path";
}

// Why the game made no `object` on `body` (a body the game's making of the object left without
// it), in words with the fix.
std::string refusal(const std::string& object, const b2Body* body) {
    // The order of the tests matters: `size` may be read only once it is known to be there, and
    // the rules of single objects have to come before the general answer at the end, which fits
    // whatever is left.
    const std::optional<b2Vec2> size = boxSize(body);
    if (!size) {
        return "a " + object + " is made from a rectangle, and this is drawn as " + drawnAs(body) +
               ": draw it as a rect";
    }
    if (object == "Flute" && !Flute::fitsBox(size->x, size->y)) {
        // The shorter side counts as the width, whichever way the flute lies: 0.5 by 2 m and 2 by
        // 0.5 m both give a width of 0.5 m and a length of 2 m.
        const float width = std::min(size->x, size->y);
        const float length = std::max(size->x, size->y);
        // fitsBox() has already said no at this point. If the length is not the cause, the walls
        // are, so the line after this block needs no test of its own.
        if (length <= Flute::kCupDepth) {
            return "it is " + metres(length) + " long, not longer than its " +
                   metres(Flute::kCupDepth) + " cup: make the rectangle longer than " +
                   std::to_string(static_cast<int>(Flute::kCupDepth * TQB2Node::kPointsPerMetre)) +
                   " points";
        }
        return "it is " + metres(width) + " wide, too thin for its walls: make it wider";
    }
    if (object == "Geyser" && !Geyser::isTallEnough(size->y)) {
        return "it is " + metres(size->y) +
               " high, 1 m or less, with no room for its column: make it more than " +
               std::to_string(static_cast<int>(TQB2Node::kPointsPerMetre)) + " points high";
    }
    return "it is " + metres(size->x) + " by " + metres(size->y) +
           ", too small for its shape: draw it larger";
}

// The objects whose size, picture and fixtures come from their body's rectangle: on a path the
// game measures them 0 and leaves the path's edges in place.
bool isSizedByItsBox(const std::string& object) {
    // Used for bodies made of edges only: an object outside this list can be drawn as a path
    // without a warning from checkMadeObjects().
    for (const char* name :
         {"Box", "Magicbox", "Button", "Chicken", "Gate", "Geysersource", "Tolmo"}) {
        if (object == name) {
            return true;
        }
    }
    return false;
}

}  // namespace

// Returns a reference to static data, so callers may keep it, and the views in it point at the
// string literals of parameterTable(). An object that reads no parameters and a name that is no
// object both give the same empty list.
const std::vector<std::string_view>& ObjectChecks::parametersOf(const std::string& object) {
    static const std::map<std::string, std::vector<std::string_view>> names = [] {
        std::map<std::string, std::vector<std::string_view>> result;
        for (const auto& [name, parameters] : parameterTable()) {
            for (const Parameter& parameter : parameters) {
                result[name].push_back(parameter.name);
            }
        }
        return result;
    }();
    static const std::vector<std::string_view> none;
    const auto it = names.find(object);
    return it == names.end() ? none : it->second;
}

std::vector<Warning> ObjectChecks::checkParameters(const LevelDocument& document) {
    std::vector<Warning> warnings;
    const std::vector<std::string>& known = LevelChecker::getGameObjectNames();
    for (const DocumentObject& object : objectsOf(document)) {
        if (std::find(known.begin(), known.end(), object.name) == known.end()) {
            continue;  // an unknown object is reported by the game data check
        }
        // A known object may have no entry in the table. `parameter` then stays null below, and
        // each of its parameters is reported.
        const auto table = parameterTable().find(object.name);
        const std::string name = LevelDocument::describe(object.element);
        for (const std::string& key : object.parameterOrder) {
            const Parameter* parameter = nullptr;
            if (table != parameterTable().end()) {
                for (const Parameter& p : table->second) {
                    parameter = p.name == key ? &p : parameter;
                }
            }
            if (parameter == nullptr) {
                std::string message =
                    name + ": " + object.name + " does not read the parameter " + quoted(key);
                const std::vector<std::string_view>& names = parametersOf(object.name);
                std::string close;
                for (std::string_view candidate : names) {
                    // Both names are put in lower case first, so one that is wrong only in its
                    // case is 0 edits away: "facingleft" brings up "facingLeft". The search takes
                    // the first candidate within 2 edits, in the table's order.
                    if (LevelChecker::editDistance(lowerCase(key), lowerCase(candidate)) <= 2) {
                        close = std::string(candidate);
                        break;
                    }
                }
                if (!close.empty()) {
                    message += " (did you mean " + quoted(close) + "? names are case-sensitive)";
                } else if (names.empty()) {
                    // Said only for objects that read nothing at all; when there are names but
                    // none is close, the message ends without a hint.
                    message += " (it reads none)";
                }
                add(warnings, object.element, message);
                continue;
            }
            const auto value = object.parameters.find(key);
            // The keys were split from the text separately from the values, so a key is not taken
            // to have a value without looking. A key written twice is judged both times by the one
            // value that was kept.
            if (value != object.parameters.end() && !readsAs(value->second, parameter->kind)) {
                add(warnings, object.element,
                    name + ": " + object.name + " parameter " + quoted(key) + " is " +
                        quoted(value->second) + ", not " + kindText(parameter->kind));
            }
        }
    }
    return warnings;
}

std::vector<Warning> ObjectChecks::checkPartners(const LevelDocument& document) {
    std::vector<Warning> warnings;
    // Must stay alive and unchanged to the end of the method, since the three lists below hold
    // pointers into it.
    const std::vector<DocumentObject> objects = objectsOf(document);
    std::vector<const DocumentObject*> gates;
    std::vector<const DocumentObject*> buttons;
    std::vector<const DocumentObject*> flutes;
    for (const DocumentObject& object : objects) {
        if (object.name == "Gate") {
            gates.push_back(&object);
        } else if (object.name == "Button") {
            buttons.push_back(&object);
        } else if (object.name == "Flute") {
            flutes.push_back(&object);
        }
    }
    // A button drives the first gate of its number, or the level's first gate for target 0.
    std::vector<bool> driven(gates.size(), false);
    for (const DocumentObject* button : buttons) {
        const int target = integerOf(*button, "target");
        bool found = false;
        // Stops at the first match: of two gates with the number 2, a button with target 2 drives
        // only the first, and the second gets the warning further down.
        for (size_t g = 0; g < gates.size() && !found; ++g) {
            // Target 0 matches at once whatever the number of the first gate is, so it stays
            // unfound only in a level without gates.
            if (target == 0 || integerOf(*gates[g], "number") == target) {
                driven[g] = true;
                found = true;
            }
        }
        if (!found) {
            add(warnings, button->element,
                LevelDocument::describe(button->element) + ": the button's target gate " +
                    (target == 0 ? std::string("(the first gate)")
                                 : "number " + std::to_string(target)) +
                    " does not exist: pressing it does nothing");
        }
    }
    for (size_t g = 0; g < gates.size(); ++g) {
        if (!driven[g]) {
            add(warnings, gates[g]->element,
                LevelDocument::describe(gates[g]->element) +
                    ": no button drives this gate (number " +
                    std::to_string(integerOf(*gates[g], "number")) + "): it never moves");
        }
    }
    for (const DocumentObject* flute : flutes) {
        const int target = integerOf(*flute, "target");
        // The flute itself is among those searched, so a target equal to its own number counts as
        // existing. A missing number and a missing target are both 0 and match each other.
        const bool exists = std::any_of(flutes.begin(), flutes.end(), [&](const auto* other) {
            return integerOf(*other, "number") == target;
        });
        if (!exists) {
            add(warnings, flute->element,
                LevelDocument::describe(flute->element) + ": no flute has the number " +
                    std::to_string(target) +
                    " this flute sends to: it does nothing, and bodies sink through its cup");
        }
    }
    return warnings;
}

std::vector<Warning> ObjectChecks::checkGeysers(const LevelRecord& level) {
    struct Placed {
        b2AABB box;
        // Points into level.bodies, which stays as it is during the check.
        const LevelRecord::Body* body;
    };
    std::vector<Placed> geysers;
    std::vector<Placed> sources;
    // Goes by the game data and not by the objects made, so the check does not depend on the level
    // having been built in the game's scene.
    for (const LevelRecord::Body& body : level.bodies) {
        if (!body.gameData) {
            continue;
        }
        std::string object;
        for (const GameDataText::Pair& pair : GameDataText::readPairs(*body.gameData)) {
            if (pair.key == "obj") {
                // Each "obj" overwrites the one before, so the last one decides what the body
                // counts as.
                object = GameDataText::objectName(pair.value);
            }
        }
        const std::optional<b2AABB> box = boxOf(body.body);
        if (!box) {
            continue;
        }
        // A geyser too low to be made is reported as refused (checkMadeObjects).
        if (object == "Geyser" && Geyser::isTallEnough(box->upperBound.y - box->lowerBound.y)) {
            geysers.push_back({*box, &body});
        } else if (object == "Geysersource") {
            sources.push_back({*box, &body});
        }
    }
    std::vector<Warning> warnings;
    std::vector<bool> woken(geysers.size(), false);
    for (const Placed& source : sources) {
        const float bottom = source.box.lowerBound.y;
        const float x = source.box.GetCenter().x;
        bool found = false;
        // As the stone looks for its geyser: its bottom at most 0.05 m below the geyser's, its
        // centre within the geyser's full width of the geyser's centre; the first one wins.
        for (size_t g = 0; g < geysers.size() && !found; ++g) {
            // A geyser from x = 4 to 6 m with its bottom at 1.00 m has its centre at 5 and a width
            // of 2. It takes a source centred between 3 and 7 m whose bottom is no lower than
            // about 0.95 m.
            const b2AABB& geyser = geysers[g].box;
            const float width = geyser.upperBound.x - geyser.lowerBound.x;
            if (bottom >= geyser.lowerBound.y - 0.05f &&
                std::fabs(x - geyser.GetCenter().x) <= width) {
                woken[g] = true;
                // Ends the search, so a source wakes one geyser at most; a second geyser that also
                // fits needs another source that reaches it first.
                found = true;
            }
        }
        if (!found) {
            warnings.push_back(
                {source.body->line, nameOf(*source.body, "a geyser source", source.box) +
                                        ": the geyser source at " + place(source.box) +
                                        " has no geyser standing over it: it cracks but never "
                                        "bursts"});
        }
    }
    for (size_t g = 0; g < geysers.size(); ++g) {
        if (!woken[g]) {
            const b2AABB& geyser = geysers[g].box;
            warnings.push_back(
                {geysers[g].body->line, nameOf(*geysers[g].body, "a geyser", geyser) +
                                            ": no geyser source stands under the geyser at " +
                                            place(geyser) + ": it never wakes"});
        }
    }
    return warnings;
}

std::vector<Warning> ObjectChecks::checkMadeObjects(const LevelRecord& level) {
    std::vector<Warning> warnings;
    // An empty objectName tells of a refusal only where the game's scene had the chance to make
    // objects; after any other read there is nothing to judge.
    if (!level.inGameScene) {
        return warnings;
    }
    for (const LevelRecord::Body& body : level.bodies) {
        if (!body.gameData) {
            continue;
        }
        for (const GameDataText::Pair& pair : GameDataText::readPairs(*body.gameData)) {
            const std::string object = GameDataText::objectName(pair.value);
            // Only an "obj" with a registered name is something the game could have made, so the
            // other pairs are passed over.
            if (pair.key != "obj" || !StringToTQB2NodeConverter::isNodeRegistered(object)) {
                continue;
            }
            const std::string name = nameOf(body, ("the " + object).c_str(), boxOf(body.body));
            // Objects need their pictures: only against the game's resources does a refusal
            // tell of the drawing. A ground on the wrong shape is the ground check's.
            if (body.objectName.empty() && ResourceChecks::hasGameResources(level) &&
                object != "Ground") {
                warnings.push_back({body.line, name + ": the game refuses to make this " + object +
                                                   " and leaves the body plain "
                                                   "scenery: " +
                                                   refusal(object, body.body)});
                continue;
            }
            // There is no object and no reason to report either: this is a ground, or a level
            // loaded without the game's resources.
            if (body.objectName.empty()) {
                continue;
            }
            const TQB2Node* node = TQB2ContactListener::nodeOfBody(body.body);
            const bool edges = node != nullptr && (node->getShapeKind() == TQB2Node::kShapeEdge ||
                                                   node->getShapeKind() == TQB2Node::kShapeChain);
            // The comparison with `object` matters when the game data names several objects: only
            // the one the body ended up with is measured against its shape.
            if (edges && body.objectName == object && isSizedByItsBox(object)) {
                warnings.push_back(
                    {body.line, name + ": a " + object +
                                    " is made from a rectangle, and this is drawn as a path: "
                                    "the game measures it 0, so it has no picture, and the "
                                    "path's edges stay in the level where the flock walks into "
                                    "them: draw it as a rect"});
            }
        }
    }
    return warnings;
}

std::vector<Warning> ObjectChecks::checkGrounds(const LevelDocument& document) {
    std::vector<Warning> warnings;
    for (const DocumentObject& object : objectsOf(document)) {
        if (object.name != "Ground") {
            continue;
        }
        const Element* shape = object.element;
        const std::string name = LevelDocument::describe(shape);
        // Only a rectangle and an ellipse can be wrong here; a path that is not marked as an arc
        // passes without a warning.
        if (std::string_view(shape->Name()) == "rect") {
            // The reader makes four edges of a rectangle only when asked; a point is one edge.
            bool isEdge = false;
            bool isPoint = false;
            TQLevelText::forEachPair(LevelDocument::attribute(shape, "physics"), ',',
                                     [&](std::string_view key, std::string_view value) {
                                         if (key == "isEdge") {
                                             isEdge = TQLevelText::readBool(value);
                                         } else if (key == "isPoint") {
                                             isPoint = TQLevelText::readBool(value);
                                         }
                                     });
            // isEdge alone decides whether the rectangle passes. isPoint only changes the wording,
            // so that the message names what was drawn.
            if (!isEdge) {
                add(warnings, shape,
                    name + ": obj=Ground on a " + (isPoint ? "point" : "plain rectangle") +
                        " makes no ground (a ground is drawn from an outline of edges): draw it "
                        "as a closed path, or give the rectangle physics=\"isEdge=1\"");
            }
        } else if (LevelDocument::attribute(shape, "sodipodi:type") == "arc") {
            // Inkscape stores such an ellipse as a path element marked with this type, so the
            // element's name alone does not tell it from an outline.
            add(warnings, shape,
                name +
                    ": obj=Ground on an ellipse makes no ground (the game reads it as a "
                    "circle, a ground is drawn from an outline of edges): draw it as a closed "
                    "path of lines and curves");
        }
    }
    return warnings;
}
