#pragma once

#include <box2d/b2_math.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "TQGameKit/physics/TQB2SVGParserSettings.h"
#include "engine/base/Geometry.h"

class b2Body;
class b2Shape;
class b2World;
class TQB2SVGParserDelegateProtocol;

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

// The level reader: walks an Inkscape drawing (".svg", or gzip-compressed ".svgz") whose
// top-level "physics:" layers hold the shapes of bodies and whose "gfx:" layers hold decoration
// images. It creates the bodies in the given Box2D world and reports bodies with game data,
// decoration sprites and the level-wide settings to its delegate, in document order.
//
// Units: document user units are scene points with y down; the world is in metres with y up. A
// document point (x, y) is the world point (x / U, (H - y) / U), U the settings' units per metre
// and H the document height. Body angles are radians counter-clockwise, sprite rotations degrees
// clockwise.
//
// Bad input never reaches Box2D: a shape with a non-finite or out-of-range number, or a box or
// circle too small to have an area, is skipped (no body) and listed in getSkippedItems(), as is
// an unusable "physics" value, which is then not applied. A file or document that cannot be
// read makes the load return false before any callback.
//
// One reader per load; it keeps nothing but its last document's skipped items between loads.
class TQB2SVGParser {
  public:
    // Transforms on the stack, entry 0 being the identity.
    static constexpr int kTransformStackSize = 32;
    // Largest file read and largest document inflated from a ".svgz", in bytes.
    static constexpr size_t kMaxDocumentBytes = 64u * 1024u * 1024u;
    // Largest magnitude, in metres, of a body position, vertex or size (and, times the units per
    // metre, of the document size and a sprite position in points).
    static constexpr float kMaxCoordinate = 1.0e5f;
    // Smallest half-width and half-height of a box and smallest circle radius, in metres: half of
    // Box2D's linear slop, far above the area below which Box2D refuses a polygon's mass.
    static constexpr float kMinShapeExtent = 0.0025f;
    // Most points a curve may be flattened into.
    static constexpr unsigned int kMaxCurveSegments = 256;
    // Largest density, friction, restitution and gravity-scale magnitude accepted; beyond it a
    // body's mass or velocities would overflow.
    static constexpr float kMaxMaterialValue = 1.0e6f;
    // The most a document may hold; a level of the game uses a small fraction of each. Checked
    // before anything is made, so that a huge file is refused whole instead of filling memory.
    static constexpr size_t kMaxBodiesPerDocument = 5000;
    static constexpr size_t kMaxSpritesPerDocument = 5000;
    static constexpr size_t kMaxEdgesPerPath = 10000;
    static constexpr size_t kMaxEdgesPerDocument = 50000;

    // An element (or one of its "physics" pairs) that was left out, for level-checking tools.
    struct SkippedItem {
        // Line of the element in the document.
        int line = 0;
        // Its tag and id, e.g. `rect id="floor"`.
        std::string element;
        std::string reason;
    };

    TQB2SVGParser();
    ~TQB2SVGParser();
    TQB2SVGParser(const TQB2SVGParser&) = delete;
    TQB2SVGParser& operator=(const TQB2SVGParser&) = delete;

    // Reads a level file found through the engine's search paths; a ".svgz" name that is not
    // found falls back to the same name without the final "z". True when the file was read and
    // walked. A null world, settings or delegate keeps the previous one. Neither world nor
    // delegate is owned; the world must not be inside its step.
    bool loadSVGFilename(const std::string& filename, b2World* world,
                         const TQB2SVGParserSettings* settings,
                         TQB2SVGParserDelegateProtocol* delegate);
    // Walks a document held in memory (uncompressed). False when there is no world or delegate,
    // the settings are unusable, the XML cannot be parsed or the document size is not a usable
    // number; true otherwise, also when single elements were skipped.
    bool unpackSVGData(const char* data, size_t length);

    // What unpackSVGData works with (loadSVGFilename sets them too). Not owned.
    b2World* getWorld() const { return world; }
    void setWorld(b2World* value) { world = value; }
    TQB2SVGParserDelegateProtocol* getDelegate() const { return delegate; }
    void setDelegate(TQB2SVGParserDelegateProtocol* value) { delegate = value; }
    const TQB2SVGParserSettings& getSettings() const { return settings; }
    void setSettings(const TQB2SVGParserSettings& value) { settings = value; }
    // Width and height of the root element, in user units.
    const engine::Size& getDocumentSize() const { return documentSize; }
    // What the last walk left out, in document order.
    const std::vector<SkippedItem>& getSkippedItems() const { return skippedItems; }
    // Why the last load or walk returned false, in words ("" after a success).
    const std::string& getError() const { return error; }
    // A document's parse error in words, with its line ("not an XML document: ... (line 3)").
    static std::string describeXmlError(const tinyxml2::XMLDocument& document);

    // --- Transforms ---------------------------------------------------------------------------
    // The current element's "transform" (identity when it has none).
    engine::AffineTransform parseTransformAttribs() const;
    // A whole "transform" text: one or more of the six functions below, applied as SVG applies a
    // list (the last one first). False when some part of it is not one of the six functions;
    // those parts count as the identity.
    static bool parseTransform(std::string_view text, engine::AffineTransform& transform);
    // One function each, from its argument text (what lies between the parentheses); arguments
    // are separated by commas or blanks. Angles are degrees.
    static engine::AffineTransform parseTranslate(std::string_view arguments);
    static engine::AffineTransform parseScale(std::string_view arguments);
    static engine::AffineTransform parseRotate(std::string_view arguments);
    static engine::AffineTransform parseMatrix(std::string_view arguments);
    static engine::AffineTransform parseSkewX(std::string_view arguments);
    static engine::AffineTransform parseSkewY(std::string_view arguments);
    // Combines the current element's transform with the top of the stack and makes the result
    // the new top.
    void pushTransformMatrix();
    void popTransformMatrix();
    const engine::AffineTransform& getTopTransform() const { return transformStack[transformTop]; }
    int getTransformStackTop() const { return transformTop; }

    // --- Shapes: each creates one body in the world and returns it, or null when skipped ------
    b2Body* parseRect(const tinyxml2::XMLElement* element);
    // A closed outline of edges, normalised (counter-clockwise, top-left vertex first); an
    // Inkscape ellipse ("sodipodi:type" "arc") goes to parseEllipse.
    b2Body* parsePath(const tinyxml2::XMLElement* element);
    b2Body* parseEllipse(const tinyxml2::XMLElement* element);

    // --- Path text reader ---------------------------------------------------------------------
    // Takes a "d" text: line feeds, tabs and carriage returns removed, spaces made commas; the
    // read position goes back to the start.
    void normalizePath(std::string_view text);
    const std::string& getPathText() const { return pathText; }
    size_t getPathPosition() const { return pathPosition; }
    // The next command letter (past it and its separator), the last one again when numbers
    // follow without a letter, or 0 at the end. Stray commas before a command are passed over.
    char pathNextCommand();
    // Moves to the next ASCII letter (or the end).
    void pathSkipUntilNextCommand();
    // The number at the read position, then past the next comma; 0 (staying put) when there is
    // no number.
    float pathNextFloat();

    // The `count` points B(i / (count - 1)) of the cubic Bezier curve with control points
    // points[0..3], by forward differencing; the first is points[0] and the last points[3]
    // exactly. `count` is at least 2. The result lives until the next call.
    const std::vector<b2Vec2>& calculate_bezier(const b2Vec2 (&points)[4], unsigned int count);

    // Document point → offset from a body, in metres (y flipped, no height offset).
    b2Vec2 convertPoint(const engine::Vec2& point) const;
    // Document point → world position, in metres.
    b2Vec2 convertToLocal(const engine::Vec2& point) const;

  private:
    // One edge of a path outline, in metres relative to its body.
    struct Edge {
        b2Vec2 v1;
        b2Vec2 v2;
    };

    bool settingsAreUsable() const;
    // False with `error` set when the document holds more than the limits above.
    bool isWithinLimits(const tinyxml2::XMLElement* root);
    bool fail(std::string reason);
    void resetTransformStack();
    void readAttributes(const tinyxml2::XMLElement* element);
    void clearAttributes();
    void readPhysicsLayer(const tinyxml2::XMLElement* layer);
    void readGfxLayer(const tinyxml2::XMLElement* layer);
    void readImage(const tinyxml2::XMLElement* element);
    // Applies the current "physics" pairs to a body, in the order written.
    void applyPhysicsKeys(b2Body* body, const tinyxml2::XMLElement* element);
    // The current element's transform combined with the top of the stack.
    engine::AffineTransform currentMatrix() const;
    // Fills `edges` from the current path text, in metres relative to the path's body.
    void readPathEdges();
    // Turns `edges` into the normalised outline; false (with `reason`) when it cannot be used.
    bool normalizeOutline(float bodyY, b2Vec2& centre, std::string& reason);
    b2Body* createBody(const b2Vec2& position, float angle);
    // Adds one fixture with the settings' material (applyPhysicsPropertiesInFixture).
    void addFixture(b2Body* body, const b2Shape& shape);
    void skip(const tinyxml2::XMLElement* element, std::string reason);
    bool isUsableCoordinate(float metres) const;
    bool isUsablePoint(const b2Vec2& metres) const;

    TQB2SVGParserDelegateProtocol* delegate = nullptr;
    b2World* world = nullptr;
    TQB2SVGParserSettings settings;
    engine::Size documentSize;

    engine::AffineTransform transformStack[kTransformStackSize];
    int transformTop = 0;
    // Pushes refused because the stack was full; pops undo them first.
    int transformOverflow = 0;

    // Attributes of the element being read: views into the document being walked.
    std::string_view currentTransform;
    std::string_view currentPhysics;
    std::string_view currentGameData;

    std::string pathText;
    size_t pathPosition = 0;
    char pathLastCommand = 0;

    // Buffers reused from shape to shape.
    std::vector<Edge> edges;
    std::vector<b2Vec2> outline;
    std::vector<b2Vec2> bezierPoints;

    std::vector<SkippedItem> skippedItems;
    std::string error;
    // Set when the path being read has more than kMaxEdgesPerPath edges; reading stops there.
    bool pathTooLong = false;
};
