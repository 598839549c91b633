/*
 * Compares what a level file says with what the game takes from it and turns each difference into
 * a line number and a message. The document checks walk the SVG tree, the record checks walk the
 * bodies and skipped items of the level as read, and check() runs both sorts, together with those
 * of ObjectChecks, DrawingChecks and ResourceChecks, and then sorts the result. Each check builds
 * its own list and changes neither input, so a check can also be called alone. notes() stays
 * outside check(): its findings are not counted as warnings.
 */
#include "tools/tlm-level/LevelChecker.h"

#include <box2d/b2_body.h>

#include <algorithm>
#include <cctype>
#include <limits>
#include <map>

#include "TQGameKit/physics/StringToTQB2NodeConverter.h"
#include "TQGameKit/physics/TQLevelText.h"
#include "tools/tlm-level/DrawingChecks.h"
#include "tools/tlm-level/GameDataText.h"
#include "tools/tlm-level/ObjectChecks.h"
#include "tools/tlm-level/PathDataCommands.h"
#include "tools/tlm-level/ResourceChecks.h"

namespace {

using Warning = LevelChecker::Warning;
using Element = tinyxml2::XMLElement;

// The comparison with these names is case-sensitive, and a key missing from the list is reported
// as ignored. The list therefore has to grow together with the keys the game reads.
const std::vector<std::string_view> kPhysicsKeys = {"gravityScale", "isSensor", "fixedRotation",
                                                    "restitution",  "density",  "friction",
                                                    "type",         "isEdge",   "isPoint"};
const std::vector<std::string_view> kGameConfigKeys = {"gravityX", "gravityY", "bgm", "style",
                                                       "tuto"};

// tolower is undefined for negative values, and bytes of non-ASCII letters can be negative in a
// plain char, hence the cast to unsigned char first.
std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::string quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

// The closest of `names` to `word` (case ignored, at most two edits), or "".
std::string suggestion(std::string_view word, const std::vector<std::string_view>& names) {
    const std::string lower = lowerCase(word);
    std::string best;
    // One more than the two edits allowed, so the first name within reach already counts as an
    // improvement. The comparison below is strict, so among equally close names the earliest in
    // the list wins. "Chiken" is one edit from "Chicken" and gets that name; a word three edits
    // from every name gets "".
    size_t bestDistance = 3;
    for (std::string_view name : names) {
        const size_t distance = LevelChecker::editDistance(lower, lowerCase(name));
        if (distance < bestDistance) {
            bestDistance = distance;
            best = std::string(name);
        }
    }
    return best;
}

// The views borrow the characters of `names`, which must outlive them. The list from
// getGameObjectNames() does, being a function-local static.
std::vector<std::string_view> viewsOf(const std::vector<std::string>& names) {
    return std::vector<std::string_view>(names.begin(), names.end());
}

// Only direct children of the physics layers come back, in document order. Shapes inside a nested
// group are missing here, so checkLayers reports such groups instead.
std::vector<const Element*> physicsShapes(const LevelDocument& document) {
    return document.getLayerChildren(LevelDocument::kPhysicsPrefix, {"path", "rect"});
}

// Zero takes the plural form: "0 bodies", "1 body", "2 bodies".
std::string counted(size_t count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

void add(std::vector<Warning>& warnings, const Element* element, std::string message) {
    warnings.push_back({element != nullptr ? element->GetLineNum() : 0, std::move(message)});
}

}  // namespace

// Built on the first call and returned by reference. A name in this table that the build does not
// register leads to a note, while a name in neither place leads to a warning, so adding a name
// here moves its message from checkGameData to notes.
const std::vector<std::string>& LevelChecker::getGameObjectNames() {
    static const std::vector<std::string> names = {
        "Tolmo",  "Chicken",      "Ground",   "Door",         "Wood",          "Gate",
        "Geyser", "Geysersource", "Button",   "Tolmoblocker", "Borderblocker", "Puzzle",
        "Flute",  "Rusher",       "Magicbox", "Box"};
    return names;
}

// Keeps a single row of the distance table: before round i, row[j] is the cost of turning the
// first i - 1 letters of `a` into the first j of `b`. For "dor" and "door" the row goes from 0 1 2
// 3 4 over 1 0 1 2 3 and 2 1 0 1 2 to 3 2 1 1 1, and the last entry, 1, is the answer. If one text
// is empty, the result is the length of the other.
size_t LevelChecker::editDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            // The old value is needed as the diagonal of the next column, and the line below
            // overwrites it, so it has to be saved first.
            const size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] != b[j - 1])});
            diagonal = above;
        }
    }
    return row[b.size()];
}

// A label that already begins with the prefix is read as a layer and so is no near miss. Otherwise
// the beginning of the label, without leading blanks and in lower case, is compared with the
// prefix. " physics:walls" and "Physics:walls" thus both count with distance 0. The prefix itself
// is not lowered, so it must be given in lower case.
bool LevelChecker::isNearMiss(std::string_view label, std::string_view prefix) {
    if (startsWith(label, prefix)) {
        return false;
    }
    size_t start = 0;
    while (start < label.size() && std::isspace(static_cast<unsigned char>(label[start])) != 0) {
        ++start;
    }
    const std::string text = lowerCase(label.substr(start));
    // Longer prefixes may be two letters off, short ones one.
    const size_t allowed = prefix.size() >= 6 ? 2 : 1;
    // A missing or extra letter changes where the prefix would end, so beginnings one shorter,
    // equally long and one longer are tried. For "gfx:" these are 3, 4 and 5 letters: "gfx walls"
    // gives "gfx", one edit away. substr stops at the end of a label that is shorter.
    std::vector<std::string> candidates;
    for (size_t length = prefix.size() - 1; length <= prefix.size() + 1; ++length) {
        candidates.push_back(text.substr(0, length));
    }
    // The text up to the colon is tried too, because what follows the colon would otherwise count
    // as edits. "phsis:walls" has its colon at index 5, so "phsis:" is compared and is two edits
    // from "physics:", while the seven-letter beginning "phsis:w" is three away.
    const size_t colon = text.find(':');
    if (colon != std::string::npos && colon <= prefix.size() + 1) {
        candidates.push_back(text.substr(0, colon + 1));
    }
    for (const std::string& candidate : candidates) {
        if (editDistance(candidate, prefix) <= allowed) {
            return true;
        }
    }
    return false;
}

std::vector<Warning> LevelChecker::checkLayers(const LevelDocument& document) {
    std::vector<Warning> warnings;
    for (const Element* layer : document.getTopLevelGroups()) {
        const std::string_view label = LevelDocument::label(layer);
        for (std::string_view prefix : {LevelDocument::kPhysicsPrefix, LevelDocument::kGfxPrefix}) {
            if (isNearMiss(label, prefix)) {
                add(warnings, layer,
                    "layer " + quoted(label) + " is not read: a label must begin with exactly " +
                        quoted(prefix));
            }
        }
        // Only an exact prefix makes a layer's content matter. Plain groups inside a layer that is
        // not read get no warning of their own, since nothing in that layer is used anyway.
        const bool read = startsWith(label, LevelDocument::kPhysicsPrefix) ||
                          startsWith(label, LevelDocument::kGfxPrefix);
        for (const Element* child = layer->FirstChildElement("g"); child != nullptr;
             child = child->NextSiblingElement("g")) {
            const std::string_view inner = LevelDocument::label(child);
            const bool looksLikeLayer = startsWith(inner, LevelDocument::kPhysicsPrefix) ||
                                        startsWith(inner, LevelDocument::kGfxPrefix) ||
                                        isNearMiss(inner, LevelDocument::kPhysicsPrefix) ||
                                        isNearMiss(inner, LevelDocument::kGfxPrefix);
            // This test comes first so that a nested layer gets the advice to move it to the top
            // level, even when its parent is not read or its own label is misspelt. A group
            // without child elements loses nothing and stays unreported.
            if (looksLikeLayer) {
                add(warnings, child,
                    "sublayer " + quoted(inner) + " in layer " + quoted(label) +
                        " is not read: layers must be at the top level of the document");
            } else if (read && child->FirstChildElement() != nullptr) {
                add(warnings, child,
                    LevelDocument::describe(child) + " in layer " + quoted(label) +
                        ": what is inside a group is not read (ungroup it)");
            }
        }
    }
    return warnings;
}

// Rectangles have no path data to examine, and paths marked as arcs by sodipodi:type are left out
// as well. One path can get up to three warnings, because the three findings are tested
// independently.
std::vector<Warning> LevelChecker::checkPaths(const LevelDocument& document) {
    std::vector<Warning> warnings;
    for (const Element* shape : physicsShapes(document)) {
        if (std::string_view(shape->Name()) != "path" ||
            LevelDocument::attribute(shape, "sodipodi:type") == "arc") {
            continue;
        }
        const PathDataCommands commands =
            PathDataCommands::analyse(LevelDocument::attribute(shape, "d"));
        const std::string name = LevelDocument::describe(shape);
        // Joins the skipped letters into one message per path: for the commands h and v, `letters`
        // grows from "h" to "h, v".
        if (!commands.skippedCommands.empty()) {
            std::string letters;
            for (char c : commands.skippedCommands) {
                letters += letters.empty() ? "" : ", ";
                letters += c;
            }
            add(warnings, shape,
                name + ": the commands " + letters +
                    " draw nothing in the game (only absolute M, L, C and Z are read): run "
                    "`tlm-level normalize IN -o OUT` to rewrite them");
        }
        if (commands.implicitMoves) {
            add(warnings, shape,
                name +
                    ": coordinates after \"M\" are further moves in the game, not lines: run "
                    "`tlm-level normalize IN -o OUT` to write the L of each");
        }
        if (commands.letterWithoutSeparator) {
            add(warnings, shape,
                name +
                    ": a command letter is not followed by a space or comma; the game "
                    "misreads the number after it");
        }
    }
    return warnings;
}

// Goes over the text twice. The first pass looks at the raw pieces, to name those without a value;
// the second works on key and value pairs, whose order matters because "set" belongs after an
// "obj".
std::vector<Warning> LevelChecker::checkGameData(const LevelDocument& document) {
    std::vector<Warning> warnings;
    const std::vector<std::string>& known = getGameObjectNames();
    for (const Element* shape : physicsShapes(document)) {
        const char* text = LevelDocument::gameData(shape);
        if (text == nullptr) {
            continue;
        }
        const std::string name = LevelDocument::describe(shape);
        TQLevelText::forEachPiece(text, ',', [&](std::string_view piece) {
            std::string_view key;
            std::string_view value;
            if (!TQLevelText::splitPair(piece, key, value)) {
                add(warnings, shape,
                    name + ": game data piece " + quoted(piece) + " has no value and is ignored");
            }
        });
        int objects = 0;
        for (const GameDataText::Pair& pair : GameDataText::readPairs(text)) {
            if (pair.key == "obj") {
                // Counted before the name is looked up, so an unknown object counts too. A "set"
                // behind a misspelt "obj" therefore brings one warning about the name and no
                // second one about the "set".
                ++objects;
                const std::string object = GameDataText::objectName(pair.value);
                const bool inTable = std::find(known.begin(), known.end(), object) != known.end();
                // Either source is enough: the table knows names this build does not make, and the
                // registry may know names that are not in the table. Only a name absent from both
                // is called unknown.
                if (!inTable && !StringToTQB2NodeConverter::isNodeRegistered(object)) {
                    std::string message = name + ": unknown object name " + quoted(pair.value) +
                                          ": the body stays plain scenery";
                    const std::string close = suggestion(object, viewsOf(known));
                    if (!close.empty()) {
                        message += " (did you mean " + quoted(close) +
                                   "? only the first letter's case is free)";
                    }
                    add(warnings, shape, message);
                }
            } else if (pair.key == "set") {
                // The test is on the count so far, so order decides: with "set" in front of
                // "obj=Door" the count is still 0 and the warning comes, while the other way round
                // it is 1 and nothing is reported.
                if (objects == 0) {
                    add(warnings, shape,
                        name +
                            ": \"set\" comes before any \"obj\": its parameters go to no "
                            "object");
                }
            } else {
                add(warnings, shape,
                    name + ": game data key " + quoted(pair.key) +
                        " is ignored (the keys are obj and set)");
            }
        }
        if (objects > 1) {
            add(warnings, shape,
                name + ": " + std::to_string(objects) +
                    " objects on one body: only the last one hears its contacts");
        }
    }
    return warnings;
}

// The counterpart of the unknown-name test in checkGameData: here the name is in the table but not
// registered, so one object never appears in both lists. The page notes are appended after the
// object notes, and the result is not sorted by line.
std::vector<Warning> LevelChecker::notes(const LevelDocument& document) {
    std::vector<Warning> notes;
    const std::vector<std::string>& known = getGameObjectNames();
    for (const Element* shape : physicsShapes(document)) {
        const char* text = LevelDocument::gameData(shape);
        if (text == nullptr) {
            continue;
        }
        for (const GameDataText::Pair& pair : GameDataText::readPairs(text)) {
            const std::string object = GameDataText::objectName(pair.value);
            if (pair.key == "obj" && std::find(known.begin(), known.end(), object) != known.end() &&
                !StringToTQB2NodeConverter::isNodeRegistered(object)) {
                add(notes, shape,
                    LevelDocument::describe(shape) + ": object " + quoted(object) +
                        " is not made by this build of the game yet: the body stays plain "
                        "scenery here");
            }
        }
    }
    // A page wider or taller than the screen: levels of the game are drawn that way too.
    const std::vector<Warning> page = DrawingChecks::checkPage(document);
    notes.insert(notes.end(), page.begin(), page.end());
    return notes;
}

// Each piece gets at most one warning, as the branches exclude each other: no value, unknown key,
// key without effect on this shape, then unknown body type. Keys and type values are compared
// exactly, so "type" with the value "Dynamic" is reported.
std::vector<Warning> LevelChecker::checkPhysicsKeys(const LevelDocument& document) {
    std::vector<Warning> warnings;
    for (const Element* shape : physicsShapes(document)) {
        const std::string_view physics = LevelDocument::attribute(shape, "physics");
        const std::string name = LevelDocument::describe(shape);
        const bool isRect = std::string_view(shape->Name()) == "rect";
        TQLevelText::forEachPiece(physics, ',', [&](std::string_view piece) {
            std::string_view key;
            std::string_view value;
            if (!TQLevelText::splitPair(piece, key, value)) {
                add(warnings, shape,
                    name + ": physics piece " + quoted(piece) + " has no value and is ignored");
                // Leaves the lambda for this piece only; the pieces after it are still checked.
                return;
            }
            if (std::find(kPhysicsKeys.begin(), kPhysicsKeys.end(), key) == kPhysicsKeys.end()) {
                std::string message = name + ": physics key " + quoted(key) + " is ignored";
                const std::string close = suggestion(key, kPhysicsKeys);
                if (!close.empty()) {
                    message += " (did you mean " + quoted(close) + "? keys are case-sensitive)";
                }
                add(warnings, shape, message);
            } else if (!isRect && (key == "isEdge" || key == "isPoint")) {
                add(warnings, shape,
                    name + ": physics key " + quoted(key) + " acts on rectangles only");
            } else if (key == "type" && value != "static" && value != "dynamic" &&
                       value != "kinematic") {
                add(warnings, shape,
                    name + ": body type " + quoted(value) +
                        " is none of static, dynamic, kinematic: the type stays as it is");
            }
        });
    }
    return warnings;
}

std::vector<Warning> LevelChecker::checkGameConfig(const LevelDocument& document) {
    std::vector<Warning> warnings;
    const Element* root = document.getRoot();
    // LevelDocument::attribute() dereferences its element, so a document without a root has to be
    // turned away before the settings are read.
    if (root == nullptr) {
        return warnings;
    }
    TQLevelText::forEachPiece(
        LevelDocument::attribute(root, "game_config"), ',', [&](std::string_view piece) {
            std::string_view key;
            std::string_view value;
            if (!TQLevelText::splitPair(piece, key, value)) {
                add(warnings, root,
                    "game_config piece " + quoted(piece) + " has no value and is ignored");
            } else if (std::find(kGameConfigKeys.begin(), kGameConfigKeys.end(), key) ==
                       kGameConfigKeys.end()) {
                std::string message = "game_config key " + quoted(key) + " is not read";
                const std::string close = suggestion(key, kGameConfigKeys);
                if (!close.empty()) {
                    message += " (did you mean " + quoted(close) + "?)";
                }
                add(warnings, root, message);
            }
        });
    return warnings;
}

// Counts objects, not shapes: two "obj=Tolmo" pairs on one shape make two heroes. Both none and
// several are reported, each as a warning for the whole level, since no single line is to blame.
std::vector<Warning> LevelChecker::checkHeroAndDoor(const LevelDocument& document) {
    int heroes = 0;
    int doors = 0;
    for (const Element* shape : physicsShapes(document)) {
        const char* text = LevelDocument::gameData(shape);
        if (text == nullptr) {
            continue;
        }
        for (const GameDataText::Pair& pair : GameDataText::readPairs(text)) {
            if (pair.key != "obj") {
                continue;
            }
            const std::string object = GameDataText::objectName(pair.value);
            // The comparison yields 0 or 1, which is added to the count.
            heroes += object == "Tolmo";
            doors += object == "Door";
        }
    }
    std::vector<Warning> warnings;
    if (heroes != 1) {
        add(warnings, nullptr,
            "the level has " + std::to_string(heroes) +
                " heroes (obj=Tolmo); a level needs exactly one");
    }
    if (doors != 1) {
        add(warnings, nullptr,
            "the level has " + std::to_string(doors) +
                " doors (obj=Door); a level needs exactly one");
    }
    return warnings;
}

// An empty fixture list means the body has no shape to collide with. The record is used without
// the document here, so the warning carries no line; the index in `bodies` and the game data, if
// there is any, help to find the body.
std::vector<Warning> LevelChecker::checkBodies(const LevelRecord& level) {
    std::vector<Warning> warnings;
    for (size_t i = 0; i < level.bodies.size(); ++i) {
        const LevelRecord::Body& body = level.bodies[i];
        if (body.body->GetFixtureList() != nullptr) {
            continue;
        }
        std::string message = "body " + std::to_string(i) + " has no fixtures";
        if (body.gameData) {
            message += " (game data " + quoted(*body.gameData) + ")";
        }
        add(warnings, nullptr, message + ": it touches nothing");
    }
    return warnings;
}

// Skips add() because there is no element at hand: the reader has already noted the line with each
// item.
std::vector<Warning> LevelChecker::checkSkippedItems(const LevelRecord& level) {
    std::vector<Warning> warnings;
    for (const TQB2SVGParser::SkippedItem& item : level.skippedItems) {
        warnings.push_back({item.line, item.element + ": " + item.reason});
    }
    return warnings;
}

std::vector<Warning> LevelChecker::check(const LevelDocument& document, const LevelRecord& level) {
    std::vector<Warning> all;
    // The loop variable is one function pointer type, so every check in a braced list must have
    // the same signature. A new check goes into the list that matches its parameters: document,
    // level, or both. The order within and between the lists decides the order of warnings that
    // share a line.
    for (auto* part : {&checkLayers, &checkPaths, &checkGameData, &checkPhysicsKeys,
                       &checkGameConfig, &checkHeroAndDoor, &ObjectChecks::checkParameters,
                       &ObjectChecks::checkPartners, &ObjectChecks::checkGrounds,
                       &DrawingChecks::checkUnreadElements, &DrawingChecks::checkTurnedCircles}) {
        std::vector<Warning> found = part(document);
        all.insert(all.end(), found.begin(), found.end());
    }
    for (auto* part : {&checkBodies, &checkSkippedItems, &ObjectChecks::checkGeysers,
                       &ObjectChecks::checkMadeObjects, &DrawingChecks::checkFloatingBodies}) {
        std::vector<Warning> found = part(level);
        all.insert(all.end(), found.begin(), found.end());
    }
    for (auto* part : {&ResourceChecks::checkNamedResources, &ResourceChecks::checkHiddenImages}) {
        std::vector<Warning> found = part(document, level);
        all.insert(all.end(), found.begin(), found.end());
    }
    // In document order, as a compiler lists them; what concerns the whole level comes last.
    std::stable_sort(all.begin(), all.end(), [](const Warning& a, const Warning& b) {
        const int lineA = a.line > 0 ? a.line : std::numeric_limits<int>::max();
        const int lineB = b.line > 0 ? b.line : std::numeric_limits<int>::max();
        return lineA < lineB;
    });
    return all;
}

std::string LevelChecker::summary(const std::string& name, const LevelRecord& level,
                                  size_t warningCount) {
    // The map lists the object names in sorted order, whatever the order of the bodies, so the
    // same level gives the same text each time. Bodies with an empty object name count as bodies
    // but not as objects, and the bracketed list is dropped when no body has an object.
    std::map<std::string, int> objects;
    int objectCount = 0;
    for (const LevelRecord::Body& body : level.bodies) {
        if (!body.objectName.empty()) {
            ++objects[body.objectName];
            ++objectCount;
        }
    }
    std::string text = name + ": " + counted(level.bodies.size(), "body", "bodies") + ", " +
                       counted(static_cast<size_t>(objectCount), "object", "objects");
    if (!objects.empty()) {
        text += " (";
        bool first = true;
        for (const auto& [object, count] : objects) {
            text += (first ? "" : ", ") + object + " " + std::to_string(count);
            first = false;
        }
        text += ")";
    }
    text += ", " + counted(level.sprites.size(), "sprite", "sprites") + ", " +
            counted(warningCount, "warning", "warnings");
    return text;
}
