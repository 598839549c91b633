/*
 * Builds a JSON tree from a level record and, as a separate step, lays such a tree out as text.
 * The level's conversion calls those for bodies and sprites, and each body converts its own
 * fixtures. Floats from the record pass through floatValue on the way into the tree, which is what
 * keeps their printed form short. Bodies and sprites are read through the record's pointers, so
 * its world must still exist during the conversion.
 */
#include "tools/tlm-level/LevelJson.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace {

using Json = LevelJson::Json;

Json point(const b2Vec2& v) {
    return Json::array({LevelJson::floatValue(v.x), LevelJson::floatValue(v.y)});
}

// Keeps two cases apart: no texts at all gives null, while a present but empty set gives {}.
Json textsOrNull(const std::optional<LevelRecord::Texts>& texts) {
    if (!texts) {
        return nullptr;
    }
    Json object = Json::object();
    for (const auto& [key, value] : *texts) {
        object[key] = value;
    }
    return object;
}

// Whether `json` is a scalar, or an array of scalars and such arrays (written on one line).
bool isInline(const Json& json) {
    // [[0, 1], [2, 3]] is inline, but a single object at any depth makes each array around it
    // non-inline. An empty array has nothing to refuse it and counts as inline.
    if (json.is_array()) {
        for (const Json& element : json) {
            if (!isInline(element)) {
                return false;
            }
        }
        return true;
    }
    return !json.is_object();
}

void writeValue(const Json& json, int depth, std::string& out) {
    // The elements of an inline array are inline themselves, so the recursion below never starts a
    // new line and the depth has no effect on it.
    if (json.is_array() && isInline(json)) {
        out += "[";
        bool first = true;
        for (const Json& element : json) {
            out += first ? "" : ", ";
            first = false;
            writeValue(element, depth + 1, out);
        }
        out += "]";
        return;
    }
    // The replace handler puts U+FFFD for bytes that are not valid UTF-8, where the default
    // handler would throw; text from a level file can therefore not abort the dump. A NaN or
    // infinity comes out as null.
    if (!json.is_array() && !json.is_object()) {
        out += json.dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    // Members sit one level deeper than the bracket that closes them: at depth 1 they get four
    // spaces and the closing bracket two.
    const std::string indent(static_cast<size_t>(depth + 1) * 2, ' ');
    const std::string closing(static_cast<size_t>(depth) * 2, ' ');
    const bool object = json.is_object();
    // Without this an empty object would be spread over several lines; an empty array has already
    // been written by the inline branch.
    if (json.empty()) {
        out += object ? "{}" : "[]";
        return;
    }
    out += object ? "{\n" : "[\n";
    bool first = true;
    // An explicit iterator, because the key is needed as well as the value. key() may be called
    // only when iterating an object and throws for an array.
    for (auto it = json.begin(); it != json.end(); ++it) {
        out += first ? "" : ",\n";
        first = false;
        out += indent;
        if (object) {
            // Wrapping the key in a Json value gets it quoted and escaped by the same rules as any
            // string.
            out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace) + ": ";
        }
        writeValue(it.value(), depth + 1, out);
    }
    out += "\n" + closing + (object ? "}" : "]");
}

}  // namespace

std::string LevelJson::write(const Json& json) {
    std::string out;
    writeValue(json, 0, out);
    out += "\n";
    return out;
}

double LevelJson::floatValue(float value) {
    // NaN and the infinities have no decimal digits to shorten, so they are passed on unchanged.
    if (!std::isfinite(value)) {
        return static_cast<double>(value);
    }
    char text[64];
    // Without a precision, to_chars gives the fewest digits that identify the float. Reading these
    // as a double yields a number that prints with the same digits: 0.3f gives "0.3" and then 0.3,
    // where a plain cast would print as 0.30000001192092896. One byte of the buffer is held back
    // for the terminator strtod needs.
    const std::to_chars_result written = std::to_chars(text, text + sizeof text - 1, value);
    if (written.ec != std::errc()) {
        return static_cast<double>(value);
    }
    *written.ptr = '\0';
    return std::strtod(text, nullptr);
}

const char* LevelJson::bodyTypeName(int type) {
    switch (type) {
        case b2_staticBody:
            return "static";
        case b2_kinematicBody:
            return "kinematic";
        case b2_dynamicBody:
            return "dynamic";
        default:
            return "unknown";
    }
}

Json LevelJson::fixtureToJson(const b2Fixture& fixture) {
    Json json = Json::object();
    const b2Shape* shape = fixture.GetShape();
    // The type tag decides which downcast is valid, so each cast must stay within its own case. Of
    // Box2D's shape types only the chain is left for the default, and its vertices are not
    // written.
    switch (shape->GetType()) {
        case b2Shape::e_polygon: {
            const auto* polygon = static_cast<const b2PolygonShape*>(shape);
            json["shape"] = "polygon";
            Json vertices = Json::array();
            // m_vertices is an array of fixed size; only the first m_count entries belong to the
            // polygon.
            for (int i = 0; i < polygon->m_count; ++i) {
                vertices.push_back(point(polygon->m_vertices[i]));
            }
            json["vertices"] = std::move(vertices);
            break;
        }
        case b2Shape::e_circle: {
            const auto* circle = static_cast<const b2CircleShape*>(shape);
            json["shape"] = "circle";
            json["radius"] = floatValue(circle->m_radius);
            json["center"] = point(circle->m_p);
            break;
        }
        case b2Shape::e_edge: {
            const auto* edge = static_cast<const b2EdgeShape*>(shape);
            json["shape"] = "edge";
            json["vertices"] = Json::array({point(edge->m_vertex1), point(edge->m_vertex2)});
            break;
        }
        default:
            json["shape"] = "chain";
            break;
    }
    json["density"] = floatValue(fixture.GetDensity());
    json["friction"] = floatValue(fixture.GetFriction());
    json["restitution"] = floatValue(fixture.GetRestitution());
    json["sensor"] = fixture.IsSensor();
    json["categoryBits"] = fixture.GetFilterData().categoryBits;
    json["maskBits"] = fixture.GetFilterData().maskBits;
    return json;
}

Json LevelJson::bodyToJson(const LevelRecord::Body& entry) {
    const b2Body* body = entry.body;
    Json json = Json::object();
    json["type"] = bodyTypeName(body->GetType());
    json["position"] = point(body->GetPosition());
    json["angle"] = floatValue(body->GetAngle());
    json["gravityScale"] = floatValue(body->GetGravityScale());
    json["fixedRotation"] = body->IsFixedRotation();
    Json fixtures = Json::array();
    // Box2D puts a new fixture at the head of the body's list, so the fixtures appear here with
    // the last created first.
    for (const b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        fixtures.push_back(fixtureToJson(*f));
    }
    json["fixtures"] = std::move(fixtures);
    // Missing game data is written as null, which keeps it distinct from an empty string. For the
    // object name below, empty itself means that there is none.
    json["gameData"] = entry.gameData ? Json(*entry.gameData) : Json(nullptr);
    json["object"] = entry.objectName.empty() ? Json(nullptr) : Json(entry.objectName);
    json["objectType"] = entry.objectType;
    json["parameters"] = textsOrNull(entry.parameters);
    return json;
}

Json LevelJson::spriteToJson(const LevelRecord::Sprite& entry) {
    const engine::Sprite* sprite = entry.sprite.get();
    Json json = Json::object();
    json["frame"] = entry.frame;
    json["position"] =
        Json::array({floatValue(sprite->getPosition().x), floatValue(sprite->getPosition().y)});
    json["rotation"] = floatValue(sprite->getRotation());
    json["scale"] = Json::array({floatValue(sprite->getScaleX()), floatValue(sprite->getScaleY())});
    // The flag is needed because the sprite's colour alone cannot tell one given in the file from
    // the default.
    if (entry.colored) {
        const engine::Color3B& color = sprite->getColor();
        json["color"] = Json::array({color.r, color.g, color.b});
    } else {
        json["color"] = nullptr;
    }
    return json;
}

Json LevelJson::levelToJson(const LevelRecord& record) {
    Json json = Json::object();
    json["width"] = floatValue(record.documentSize.width);
    json["height"] = floatValue(record.documentSize.height);
    // Unlike a body's parameters, missing settings are written as {} and not null, so a reader of
    // the dump finds an object here either way.
    json["game_config"] = record.gameConfig ? textsOrNull(record.gameConfig) : Json::object();
    Json bodies = Json::array();
    for (const LevelRecord::Body& body : record.bodies) {
        bodies.push_back(bodyToJson(body));
    }
    json["bodies"] = std::move(bodies);
    Json sprites = Json::array();
    for (const LevelRecord::Sprite& sprite : record.sprites) {
        sprites.push_back(spriteToJson(sprite));
    }
    json["sprites"] = std::move(sprites);
    return json;
}
