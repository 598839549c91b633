// The geometry half of the level reader: transforms and their stack, rectangles, Inkscape
// ellipses, path data with curve flattening, and the normal form of path outlines that the
// ground's filled polygons rely on.

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "TQGameKit/physics/TQB2SVGParser.h"
#include "TQGameKit/physics/TQB2Units.h"
#include "TQGameKit/physics/TQLevelText.h"

namespace {

// The factor level files' angles have always been converted with.
constexpr float kRadiansPerDegree = tqb2::kRadiansPerDegree;
// Vertex coordinates closer to 0 than this (metres) are made 0, so that no edge is so short
// that its squared length underflows to 0 while its direction does not (Box2D asserts on that).
constexpr float kFlushToZero = 1.0e-9f;

// Accepts the whitespace that SVG allows between arguments as well as the comma, so transform text
// is split here as it was written. Path text goes through normalizePath first and needs only
// isComma afterwards.
bool isBlankOrComma(char c) {
    return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Compares ASCII ranges instead of calling the C library, so the result does not depend on the
// locale and a byte above 127 is simply no letter.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The index of the first character at or after `at` for which `holds` is false.
template <typename Predicate>
size_t skipWhile(std::string_view text, size_t at, Predicate holds) {
    // The bounds test has to come first: callers pass positions equal to the size, and the result
    // is then that same size, which they use as the end mark.
    while (at < text.size() && holds(text[at])) {
        ++at;
    }
    return at;
}

bool isComma(char c) {
    return c == ',';
}

// Up to `capacity` numbers of an argument text separated by commas or blanks; returns how many
// were present.
size_t readArguments(std::string_view text, float* out, size_t capacity) {
    // Counts each argument found, even beyond the capacity, but stores only those that fit. Slots
    // without an argument are left untouched, so callers must fill the array with their defaults
    // first. The text "10, 20 30" with capacity 2 stores 10 and 20 and returns 2.
    size_t count = 0;
    size_t i = 0;
    while (i < text.size()) {
        i = skipWhile(text, i, isBlankOrComma);
        if (i == text.size()) {
            break;
        }
        // The end is the next separator or the end of the text, so it lies past i and the loop
        // moves on even when the argument is not a number.
        const size_t end = skipWhile(text, i, [](char c) { return !isBlankOrComma(c); });
        if (count < capacity) {
            out[count] = TQLevelText::readFloat(text.substr(i, end - i));
        }
        ++count;
        i = end;
    }
    return std::min(count, capacity);
}

// Works on the magnitude, so -5e-10 becomes 0 just as 5e-10 does. A value of exactly 1e-9 is kept.
float flushTiny(float value) {
    return std::fabs(value) < kFlushToZero ? 0.0f : value;
}

// A missing attribute becomes an empty view, which lets callers compare or parse without a null
// test. The view points into the XML document and must not outlive it.
std::string_view attribute(const tinyxml2::XMLElement* element, const char* name) {
    const char* value = element->Attribute(name);
    return value != nullptr ? std::string_view(value) : std::string_view();
}

float numberAttribute(const tinyxml2::XMLElement* element, const char* name) {
    return TQLevelText::readFloat(attribute(element, name));
}

}  // namespace

// --- Transforms -------------------------------------------------------------------------------

engine::AffineTransform TQB2SVGParser::parseTranslate(std::string_view arguments) {
    // A missing second argument leaves the vertical shift at 0, as SVG defines for translate with
    // one number.
    float values[2] = {0.0f, 0.0f};
    readArguments(arguments, values, 2);
    return {1.0f, 0.0f, 0.0f, 1.0f, values[0], values[1]};
}

engine::AffineTransform TQB2SVGParser::parseScale(std::string_view arguments) {
    float values[2] = {0.0f, 0.0f};
    // A single factor scales both axes.
    if (readArguments(arguments, values, 2) < 2) {
        values[1] = values[0];
    }
    return {values[0], 0.0f, 0.0f, values[1], 0.0f, 0.0f};
}

// The six values are a, b, c, d, tx and ty, with x' = a x + c y + tx and y' = b x + d y + ty. For
// 90 degrees that gives about (0, 1, -1, 0), which takes the point (1, 0) to (0, 1): clockwise on
// screen, because y points down in the document.
engine::AffineTransform TQB2SVGParser::parseRotate(std::string_view arguments) {
    // Only the angle is read; a centre of rotation, if written, is ignored.
    float values[1] = {0.0f};
    readArguments(arguments, values, 1);
    const float radians = values[0] * kRadiansPerDegree;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    return {cosine, sine, -sine, cosine, 0.0f, 0.0f};
}

// SVG writes its six numbers in the same order as the transform's fields, so they are passed
// straight through. An argument left out counts as 0, not as the identity's value.
engine::AffineTransform TQB2SVGParser::parseMatrix(std::string_view arguments) {
    float v[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    readArguments(arguments, v, 6);
    return {v[0], v[1], v[2], v[3], v[4], v[5]};
}

engine::AffineTransform TQB2SVGParser::parseSkewX(std::string_view arguments) {
    float values[1] = {0.0f};
    readArguments(arguments, values, 1);
    // The tangent goes into c, the share of y added to x: with skewX(45) the point (0, 10) moves
    // to about (10, 10). skewY puts it into b instead, so that x is added to y.
    return {1.0f, 0.0f, std::tan(values[0] * kRadiansPerDegree), 1.0f, 0.0f, 0.0f};
}

engine::AffineTransform TQB2SVGParser::parseSkewY(std::string_view arguments) {
    float values[1] = {0.0f};
    readArguments(arguments, values, 1);
    return {1.0f, std::tan(values[0] * kRadiansPerDegree), 0.0f, 1.0f, 0.0f, 0.0f};
}

// Each round reads one name and its parentheses and multiplies the function into the result. An
// unknown function only clears the flag and the walk goes on, whereas text without a name or an
// opening parenthesis ends it at once, leaving in the result what was combined so far.
bool TQB2SVGParser::parseTransform(std::string_view text, engine::AffineTransform& transform) {
    transform = engine::AffineTransform::identity();
    bool recognised = true;
    size_t i = 0;
    while (i < text.size()) {
        i = skipWhile(text, i, isBlankOrComma);
        if (i == text.size()) {
            break;
        }
        const size_t nameEnd = skipWhile(text, i, isLetter);
        const std::string_view name = text.substr(i, nameEnd - i);
        const size_t open = text.find('(', nameEnd);
        if (name.empty() || open == std::string_view::npos) {
            return false;
        }
        // Without a closing parenthesis the arguments run to the end of the text, and the step at
        // the loop's end then finishes the walk.
        size_t close = text.find(')', open + 1);
        const size_t argumentsEnd = close == std::string_view::npos ? text.size() : close;
        const std::string_view arguments = text.substr(open + 1, argumentsEnd - open - 1);
        engine::AffineTransform function;
        if (name == "translate") {
            function = parseTranslate(arguments);
        } else if (name == "scale") {
            function = parseScale(arguments);
        } else if (name == "rotate") {
            function = parseRotate(arguments);
        } else if (name == "matrix") {
            function = parseMatrix(arguments);
        } else if (name == "skewX") {
            function = parseSkewX(arguments);
        } else if (name == "skewY") {
            function = parseSkewY(arguments);
        } else {
            recognised = false;
        }
        // In a list the function written last applies to the points first.
        transform = transform * function;
        i = close == std::string_view::npos ? text.size() : close + 1;
    }
    return recognised;
}

// The success flag is dropped on purpose of the shape readers' needs: they take whatever part of
// the list could be read. The result belongs to the attributes read last, so these must be those
// of the element in hand.
engine::AffineTransform TQB2SVGParser::parseTransformAttribs() const {
    engine::AffineTransform transform;
    parseTransform(currentTransform, transform);
    return transform;
}

engine::AffineTransform TQB2SVGParser::currentMatrix() const {
    // The element's own transform applies first, then its layer's.
    return getTopTransform() * parseTransformAttribs();
}

// Clears the overflow count too, so that pushes left unmatched in one document cannot swallow pops
// in the next.
void TQB2SVGParser::resetTransformStack() {
    for (engine::AffineTransform& transform : transformStack) {
        transform = engine::AffineTransform::identity();
    }
    transformTop = 0;
    transformOverflow = 0;
}

void TQB2SVGParser::pushTransformMatrix() {
    // With 32 entries the highest index is 31, so the push made at top 31 is refused and only
    // counted. Elements below it then use the transform of entry 31.
    if (transformTop + 1 >= kTransformStackSize) {
        ++transformOverflow;
        return;
    }
    // The product is stored before the top moves, because currentMatrix reads the old top. The
    // layer's attributes must still be the current ones at this point.
    transformStack[transformTop + 1] = currentMatrix();
    ++transformTop;
}

void TQB2SVGParser::popTransformMatrix() {
    // Refused pushes were the innermost ones, so they are undone first and the stored entries stay
    // paired with their own pops. A pop with nothing pushed does nothing, which keeps the identity
    // at entry 0.
    if (transformOverflow > 0) {
        --transformOverflow;
    } else if (transformTop > 0) {
        --transformTop;
    }
}

// --- Units ------------------------------------------------------------------------------------

b2Vec2 TQB2SVGParser::convertPoint(const engine::Vec2& point) const {
    const float u = settings.unitsPerMetre;
    return b2Vec2(point.x / u, -point.y / u);
}

b2Vec2 TQB2SVGParser::convertToLocal(const engine::Vec2& point) const {
    const float u = settings.unitsPerMetre;
    // The height turns the top of the drawing into the highest y: with height 100 and 10 units per
    // metre, (20, 30) becomes (2, 7), while y = 100, the bottom edge, becomes 0.
    return b2Vec2(point.x / u, (documentSize.height - point.y) / u);
}

bool TQB2SVGParser::isUsableCoordinate(float metres) const {
    // The finite test rejects NaN and both infinities before the range is looked at; the limit
    // itself, 100000 m, still passes.
    return std::isfinite(metres) && std::fabs(metres) <= kMaxCoordinate;
}

bool TQB2SVGParser::isUsablePoint(const b2Vec2& metres) const {
    return isUsableCoordinate(metres.x) && isUsableCoordinate(metres.y);
}

// --- Bodies and fixtures ----------------------------------------------------------------------

b2Body* TQB2SVGParser::createBody(const b2Vec2& position, float angle) {
    b2BodyDef definition;
    definition.type = b2_staticBody;
    definition.position = position;
    definition.angle = angle;
    definition.fixedRotation = false;
    definition.gravityScale = settings.gravityScale;
    // The world owns the body. Callers finish all their checks before this call, so a skipped
    // shape leaves no empty body behind.
    return world->CreateBody(&definition);
}

void TQB2SVGParser::addFixture(b2Body* body, const b2Shape& shape) {
    b2FixtureDef definition;
    // Box2D clones the shape inside CreateFixture, which is why callers may pass a shape that
    // lives on their stack and is gone after the call.
    definition.shape = &shape;
    definition.restitution = settings.restitution;
    definition.friction = settings.friction;
    definition.density = settings.density;
    definition.isSensor = false;
    body->CreateFixture(&definition);
    // The body as the reader leaves it after each fixture: static, free to rotate, the
    // settings' gravity scale.
    body->SetType(b2_staticBody);
    body->SetFixedRotation(false);
    body->SetGravityScale(settings.gravityScale);
}

// --- Rectangles -------------------------------------------------------------------------------

b2Body* TQB2SVGParser::parseRect(const tinyxml2::XMLElement* element) {
    const float width = numberAttribute(element, "width");
    const float height = numberAttribute(element, "height");
    const float x = numberAttribute(element, "x");
    const float y = numberAttribute(element, "y");
    const engine::AffineTransform m = currentMatrix();
    // The transform is applied to the centre, since Box2D places a box by its middle. With x 10, y
    // 20, width 40 and height 20 the centre is (30, 30), which without a transform, at height 100
    // and 10 units per metre, is the world point (3, 7).
    const b2Vec2 position =
        convertToLocal(m.apply(engine::Vec2(x + width / 2.0f, y + height / 2.0f)));
    // Taking c and a gives the angle with its sign turned, as the flip of y requires: rotate(90)
    // has a = 0 and c = -1, so the body gets -pi/2, clockwise in the y-up world.
    const float angle = std::atan2(m.c, m.a);
    // The transform's scale does not change the size.
    const float u = settings.unitsPerMetre;
    const float halfWidth = width / u / 2.0f;
    const float halfHeight = height / u / 2.0f;

    bool isEdge = false;
    bool isPoint = false;
    // These two keys are read here, ahead of the other pairs, because they decide the shape and so
    // must be known before the size checks and the body.
    TQLevelText::forEachPair(currentPhysics, ',',
                             [&](std::string_view key, std::string_view value) {
                                 if (key == "isEdge") {
                                     isEdge = TQLevelText::readBool(value);
                                 } else if (key == "isPoint") {
                                     isPoint = TQLevelText::readBool(value);
                                 }
                             });

    if (!isUsablePoint(position) || !std::isfinite(angle)) {
        skip(element, "rect has no usable position or transform");
        return nullptr;
    }
    // A point rect uses neither half size for its shape, so they are not checked. If both flags
    // are set, isEdge wins here and below, and the sizes do matter.
    if (!isPoint || isEdge) {
        if (!isUsableCoordinate(halfWidth) || !isUsableCoordinate(halfHeight)) {
            skip(element, "rect has no usable width and height");
            return nullptr;
        }
        // The lower limit holds for solid boxes only: a rect of edges may be flat, for example a
        // line of height 0, because edges need no area.
        if (!isEdge && (halfWidth < kMinShapeExtent || halfHeight < kMinShapeExtent)) {
            skip(element, "rect is too small or negative to be a box (width " +
                              std::to_string(width) + ", height " + std::to_string(height) + ")");
            return nullptr;
        }
    }

    b2Body* body = createBody(position, angle);
    if (isEdge) {
        const b2Vec2 corners[4] = {b2Vec2(-halfWidth, -halfHeight), b2Vec2(halfWidth, -halfHeight),
                                   b2Vec2(halfWidth, halfHeight), b2Vec2(-halfWidth, halfHeight)};
        for (int i = 0; i < 4; ++i) {
            b2EdgeShape edge;
            // The modulo joins the last corner back to the first, so the four edges close the
            // frame. The inside stays hollow, unlike the polygon made below.
            edge.SetTwoSided(corners[i], corners[(i + 1) % 4]);
            addFixture(body, edge);
        }
    } else if (isPoint) {
        b2EdgeShape edge;
        // The edge has a small fixed length of 0.01 m along each axis, so the fixture does not
        // depend on the rect's width and height.
        edge.SetTwoSided(b2Vec2(0.0f, 0.0f), b2Vec2(0.01f, 0.01f));
        addFixture(body, edge);
    } else {
        b2PolygonShape box;
        box.SetAsBox(halfWidth, halfHeight);
        addFixture(body, box);
    }
    return body;
}

// --- Ellipses ---------------------------------------------------------------------------------

b2Body* TQB2SVGParser::parseEllipse(const tinyxml2::XMLElement* element) {
    const float cx = numberAttribute(element, "sodipodi:cx");
    const float cy = numberAttribute(element, "sodipodi:cy");
    const float rx = numberAttribute(element, "sodipodi:rx");
    const float ry = numberAttribute(element, "sodipodi:ry");
    const engine::AffineTransform m = currentMatrix();
    const b2Vec2 position = convertToLocal(m.apply(engine::Vec2(cx, cy)));
    const float angle = std::atan2(m.c, m.a);
    // Box2D has only circles, so the two radii are scaled and averaged. With scale(2, 1), rx 10
    // and ry 20 this is (20 + 20) / 2 = 20 points, or 2 m at 10 units per metre. Here, unlike for
    // a rect, the scale does change the size.
    const float radius = (m.a * rx + m.d * ry) / 2.0f / settings.unitsPerMetre;
    if (!isUsablePoint(position) || !std::isfinite(angle)) {
        skip(element, "ellipse has no usable position or transform");
        return nullptr;
    }
    if (!isUsableCoordinate(radius) || radius < kMinShapeExtent) {
        skip(element, "ellipse radius " + std::to_string(radius) +
                          " m is too small, negative or not a number");
        return nullptr;
    }
    b2Body* body = createBody(position, angle);
    b2CircleShape circle;
    circle.m_radius = radius;
    circle.m_p.SetZero();
    addFixture(body, circle);
    return body;
}

// --- Path text --------------------------------------------------------------------------------

void TQB2SVGParser::normalizePath(std::string_view text) {
    // After this step the comma is the only separator the reader has to know: "M 10,20 L 30,40"
    // becomes "M,10,20,L,30,40". The last command is cleared as well, so that no letter carries
    // over from the previous path.
    pathText.clear();
    pathText.reserve(text.size());
    for (const char c : text) {
        if (c == '\n' || c == '\t' || c == '\r') {
            continue;
        }
        pathText.push_back(c == ' ' ? ',' : c);
    }
    pathPosition = 0;
    pathLastCommand = 0;
}

char TQB2SVGParser::pathNextCommand() {
    // Separators in front of a command carry nothing (a doubled or leading space).
    pathPosition = skipWhile(pathText, pathPosition, isComma);
    if (pathPosition >= pathText.size()) {
        return 0;
    }
    const char c = pathText[pathPosition];
    if (isDigit(c) || c == '-') {
        // More coordinates for the same command.
        return pathLastCommand;
    }
    pathLastCommand = c;
    // The letter and the separator after it.
    pathPosition = std::min(pathPosition + 2, pathText.size());
    return c;
}

void TQB2SVGParser::pathSkipUntilNextCommand() {
    pathPosition = skipWhile(pathText, pathPosition, [](char c) { return !isLetter(c); });
}

float TQB2SVGParser::pathNextFloat() {
    // Doubled separators carry nothing.
    const size_t at = skipWhile(pathText, std::min(pathPosition, pathText.size()), isComma);
    size_t consumed = 0;
    const double value = TQLevelText::readNumber(std::string_view(pathText).substr(at), &consumed);
    // The position is left alone here, even past the commas looked over above, so that
    // readPathEdges can notice that nothing was read.
    if (consumed == 0) {
        return 0.0f;
    }
    pathPosition = at + consumed;
    // Moves past the comma that ends this number, so anything written between the number and that
    // comma is dropped. After the last number the position becomes the size of the text, which
    // ends the walk.
    const size_t comma = pathText.find(',', pathPosition);
    pathPosition = comma == std::string::npos ? pathText.size() : comma + 1;
    return static_cast<float>(value);
}

// --- Curves -----------------------------------------------------------------------------------

const std::vector<b2Vec2>& TQB2SVGParser::calculate_bezier(const b2Vec2 (&points)[4],
                                                           unsigned int count) {
    // With fewer than two points the step below would divide by zero.
    count = std::max(2u, count);
    bezierPoints.resize(count);
    // B(t) = a t^3 + b t^2 + c t + p0, stepped by forward differences (in double, so that the
    // sum does not drift over many points).
    const double h = 1.0 / static_cast<double>(count - 1);
    const double h2 = h * h;
    const double h3 = h2 * h;
    double f[2];
    double df[2];
    double ddf[2];
    double dddf[2];
    for (int axis = 0; axis < 2; ++axis) {
        const double p0 = axis == 0 ? points[0].x : points[0].y;
        const double p1 = axis == 0 ? points[1].x : points[1].y;
        const double p2 = axis == 0 ? points[2].x : points[2].y;
        const double p3 = axis == 0 ? points[3].x : points[3].y;
        const double c = 3.0 * (p1 - p0);
        const double b = 3.0 * (p2 - 2.0 * p1 + p0);
        const double a = p3 - 3.0 * p2 + 3.0 * p1 - p0;
        f[axis] = p0;
        // These are the first, second and third differences at t = 0. For controls 0, 0, 0, 64 on
        // one axis and 5 points, h is 0.25 and a is 64, so they are 1, 6 and 6, and the curve runs
        // 0, 1, 8, 27, 64.
        df[axis] = a * h3 + b * h2 + c * h;
        ddf[axis] = 6.0 * a * h3 + 2.0 * b * h2;
        dddf[axis] = 6.0 * a * h3;
    }
    bezierPoints[0] = points[0];
    for (unsigned int i = 1; i + 1 < count; ++i) {
        for (int axis = 0; axis < 2; ++axis) {
            // The order matters: each value takes the difference of the current step before that
            // difference is itself moved on. In the example, f becomes 1 while df goes from 1 to
            // 7, which makes the next f 8.
            f[axis] += df[axis];
            df[axis] += ddf[axis];
            ddf[axis] += dddf[axis];
        }
        bezierPoints[i] = b2Vec2(static_cast<float>(f[0]), static_cast<float>(f[1]));
    }
    // The end point is copied instead of summed, so the next segment starts exactly where the
    // drawing says and the exact comparison with the start point in readPathEdges is not upset by
    // rounding.
    bezierPoints[count - 1] = points[3];
    return bezierPoints;
}

// --- Paths ------------------------------------------------------------------------------------

void TQB2SVGParser::readPathEdges() {
    edges.clear();
    pathTooLong = false;
    b2Vec2 current(0.0f, 0.0f);
    b2Vec2 start(0.0f, 0.0f);
    const unsigned int segments = std::min(settings.curveSegments, kMaxCurveSegments);
    while (true) {
        const size_t before = pathPosition;
        const char command = pathNextCommand();
        if (command == 0) {
            break;
        }
        switch (command) {
            case 'M': {
                const float x = pathNextFloat();
                const float y = pathNextFloat();
                current = convertPoint(engine::Vec2(x, y));
                start = current;
                break;
            }
            case 'L': {
                const float x = pathNextFloat();
                const float y = pathNextFloat();
                const b2Vec2 point = convertPoint(engine::Vec2(x, y));
                // The comparison is exact, which works because equal document numbers convert to
                // equal floats. For "M 0 0 L 10 0 L 10 10 L 0 0 z" the last L adds nothing and z
                // draws that side, giving three edges instead of a third side followed by one of
                // no length.
                if (point == start) {
                    // The close makes this edge.
                    pathSkipUntilNextCommand();
                } else {
                    edges.push_back({current, point});
                    current = point;
                }
                break;
            }
            case 'C': {
                b2Vec2 controls[4];
                controls[0] = current;
                for (int i = 1; i < 4; ++i) {
                    const float x = pathNextFloat();
                    const float y = pathNextFloat();
                    controls[i] = convertPoint(engine::Vec2(x, y));
                }
                // Each returned point adds one edge, so a curve with 8 segments set adds 8. The
                // returned buffer is overwritten by the next call, so it must be used up within
                // this loop.
                for (const b2Vec2& point : calculate_bezier(controls, segments)) {
                    edges.push_back({current, point});
                    current = point;
                }
                break;
            }
            case 'Z':
            case 'z':
                edges.push_back({current, start});
                // SVG puts the pen back at the start of the outline after a close, so a drawing
                // command that follows without an M begins there.
                current = start;
                break;
            default:
                // Relative commands, arcs and anything else: skipped with their numbers.
                pathSkipUntilNextCommand();
                break;
        }
        // Checked after a whole command, so the list can pass the limit by one curve at most:
        // 10000 + 256 edges.
        if (edges.size() > kMaxEdgesPerPath) {
            pathTooLong = true;
            break;
        }
        if (pathPosition == before) {
            // Numbers followed without a command and none could be read (a lone "-"): step over
            // them so that the walk always moves on.
            pathSkipUntilNextCommand();
            if (pathPosition == before) {
                ++pathPosition;
            }
        }
    }
}

// Needs at least one edge. It shifts the edges in place, so it must run only once for each
// readPathEdges, which fills the list afresh.
bool TQB2SVGParser::normalizeOutline(float bodyY, b2Vec2& centre, std::string& reason) {
    // 1. The body goes to the origin; only its height is carried into the vertices.
    for (Edge& edge : edges) {
        // The edges hold -y / U and bodyY holds (H - ty) / U, so the sum is the world height. With
        // height 100, 10 units per metre, ty 0 and y 30 it is -3 + 10 = 7.
        edge.v1.y += bodyY;
        edge.v2.y += bodyY;
        if (!isUsablePoint(edge.v1) || !isUsablePoint(edge.v2)) {
            reason = "path has a coordinate that is not a number or is out of range";
            return false;
        }
    }
    // 2. The body goes to the centre of the bounding box.
    b2Vec2 lower = edges.front().v1;
    b2Vec2 upper = lower;
    for (const Edge& edge : edges) {
        lower = b2Min(lower, b2Min(edge.v1, edge.v2));
        upper = b2Max(upper, b2Max(edge.v1, edge.v2));
    }
    centre = 0.5f * (lower + upper);
    // 3. First end points in fixture-list order: the reverse of drawing order.
    outline.clear();
    for (auto edge = edges.rbegin(); edge != edges.rend(); ++edge) {
        // Only first end points are kept; a second end point survives as the first one of the edge
        // that follows. The outline therefore relies on the edges forming a closed chain.
        outline.push_back(edge->v1 - centre);
    }
    // 4. Counter-clockwise in the y-up world.
    double sum = 0.0;
    const size_t count = outline.size();
    for (size_t i = 0; i < count; ++i) {
        const b2Vec2& a = outline[i];
        const b2Vec2& b = outline[(i + 1) % count];
        // The sum is twice the signed area and is positive for a clockwise outline. The square
        // (0,0), (0,1), (1,1), (1,0) gives 0 + 2 + 0 + 0 = 2 and is reversed. An outline without
        // area gives 0 and keeps its order.
        sum += (static_cast<double>(b.x) - a.x) * (static_cast<double>(b.y) + a.y);
    }
    if (sum > 0.0) {
        std::reverse(outline.begin(), outline.end());
    }
    // 5. The vertex nearest the top-left corner comes first (the first found on a tie).
    const b2Vec2 corner(lower.x - centre.x, upper.y - centre.y);
    size_t first = 0;
    double nearest = 0.0;
    for (size_t i = 0; i < count; ++i) {
        const double dx = static_cast<double>(outline[i].x) - corner.x;
        const double dy = static_cast<double>(outline[i].y) - corner.y;
        const double distance = dx * dx + dy * dy;
        if (i == 0 || distance < nearest) {
            nearest = distance;
            first = i;
        }
    }
    // Turning the list round keeps the cyclic order, so the direction set in step 4 still holds
    // afterwards.
    std::rotate(outline.begin(), outline.begin() + static_cast<std::ptrdiff_t>(first),
                outline.end());
    for (b2Vec2& vertex : outline) {
        vertex.x = flushTiny(vertex.x);
        vertex.y = flushTiny(vertex.y);
    }
    return true;
}

b2Body* TQB2SVGParser::parsePath(const tinyxml2::XMLElement* element) {
    if (attribute(element, "sodipodi:type") == "arc") {
        // Inkscape stores such an ellipse as a path with its centre and radii in attributes of
        // their own, so the "d" text is not needed.
        return parseEllipse(element);
    }
    const char* data = element->Attribute("d");
    if (data == nullptr) {
        skip(element, "path without d");
        return nullptr;
    }
    normalizePath(data);
    const engine::AffineTransform m = currentMatrix();
    // The path's origin, the document point (0, 0), is moved only by the translation part of the
    // matrix, so applying the whole matrix to it would give the same point.
    const b2Vec2 position = convertToLocal(engine::Vec2(m.tx, m.ty));
    const float angle = std::atan2(m.c, m.a);
    if (!std::isfinite(angle)) {
        skip(element, "path has no usable transform");
        return nullptr;
    }
    // Points relative to the body; the transform's scale and skew do not apply to them.
    readPathEdges();
    if (edges.empty()) {
        // Game objects expect at least one fixture: a body without any is not made.
        skip(element, "path has no drawable segment (only relative commands or arcs)");
        return nullptr;
    }
    b2Vec2 centre;
    std::string reason;
    if (!normalizeOutline(position.y, centre, reason)) {
        skip(element, reason);
        return nullptr;
    }

    // 6. One closed loop of edges, in list order, with the settings' material (which is also
    // what the fixture created last carried).
    b2Body* body = createBody(centre, angle);
    const size_t count = outline.size();
    for (size_t i = 0; i < count; ++i) {
        b2EdgeShape edge;
        edge.SetTwoSided(outline[i], outline[(i + 1) % count]);
        addFixture(body, edge);
    }
    return body;
}
