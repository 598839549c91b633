/*
 * Builds the picture of a level's ground from its physics body: an interior fill cut to the screen
 * and a textured band along the inside of the outline. Creation and a later "delta" parameter both
 * go through loadContentForDelta, which replaces the TQFilledPolygon child, picks textures by the
 * level's style and hands them to initGraphicsForBody. There the body's edges become an integer
 * Clipper path, an inset of it is searched for at shrinking widths, and the two rings are stitched
 * into four-point quads. Points stay relative to the body's origin, while the game layer's
 * position helps decide what is on screen, so the result depends on where the layer stands at
 * build time.
 */
#include "game/objects/Ground.h"

#include <box2d/b2_body.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <unordered_set>

#include "TQGameKit/physics/TQB2GameNode.h"
#include "TQGameKit/physics/TQLevelText.h"
#include "TQGameKit/terrain/TQFilledPolygon.h"
#include "engine/director/Director.h"
#include "engine/renderer/Texture2D.h"
#include "engine/renderer/TextureCache.h"
#include "game/objects/TLMObjectLevel.h"
#include "game/objects/TLMObjectTypes.h"

namespace {

// The format must take the style first and the extension second: style 3 with the fill format
// gives tlm_tile_fill_e0003.pvr.ccz. A name longer than 63 characters is cut, not written past the
// buffer.
std::string textureName(const char* format, int style) {
    char name[64];
    std::snprintf(name, sizeof name, format, style, Ground::kTextureExtension);
    return name;
}

// A float holds integers exactly up to 2^24; larger coordinates may round, so two distinct Clipper
// points could then become equal.
engine::Vec2 toPoint(const ClipperLib::IntPoint& p) {
    return engine::Vec2(static_cast<float>(p.X), static_cast<float>(p.Y));
}

// Index of the point of `points` nearest to `target` (the first of equals). Squared distances
// order the points as the distances do.
size_t nearestIndex(const std::vector<engine::Vec2>& points, const engine::Vec2& target) {
    size_t best = 0;
    // Reads the first point unconditionally, so the list must not be empty; the border code
    // returns early for an empty inset.
    float bestDistance = (points[0] - target).lengthSquared();
    for (size_t i = 1; i < points.size(); ++i) {
        const float d = (points[i] - target).lengthSquared();
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// The same answers as nearestIndex for many targets over one point list: the points sorted by
// x, each search widening from the target's x until no nearer point can lie further out.
class NearestPointFinder {
  public:
    // Keeps a reference to the list and indices into it, so the list must outlive the finder and
    // stay unchanged while it is in use.
    explicit NearestPointFinder(const std::vector<engine::Vec2>& points) : points(points) {
        byX.reserve(points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            byX.push_back({points[i].x, i});
        }
        std::sort(byX.begin(), byX.end());
    }

    size_t nearest(const engine::Vec2& target) const {
        // points.size() stands for "none found yet", and is also the result for an empty list,
        // where it is no usable index.
        size_t best = points.size();
        float bestDistance = 0.0f;
        const auto consider = [&](size_t index) {
            const float d = (points[index] - target).lengthSquared();
            // Points are met in x order, not index order, so equal distances are settled by the
            // lower index explicitly. This keeps the answer the same as the plain scan in
            // nearestIndex.
            if (best == points.size() || d < bestDistance || (d == bestDistance && index < best)) {
                best = index;
                bestDistance = d;
            }
        };
        const auto start =
            std::lower_bound(byX.begin(), byX.end(), std::make_pair(target.x, size_t(0)));
        for (auto it = start; it != byX.end(); ++it) {
            const float dx = it->first - target.x;
            // The x gap alone is a lower bound of the distance, and it grows along the sorted
            // list. With target x 10 and a best squared distance of 9, the search stops past x 13;
            // a point at exactly 13 is still looked at because it could tie with a lower index.
            if (best != points.size() && dx * dx > bestDistance) {
                break;
            }
            consider(it->second);
        }
        for (auto it = start; it != byX.begin();) {
            // Steps back before reading, since the entry at start was already handled by the
            // rightward pass and start may be the end iterator.
            --it;
            const float dx = target.x - it->first;
            if (best != points.size() && dx * dx > bestDistance) {
                break;
            }
            consider(it->second);
        }
        return best;
    }

  private:
    const std::vector<engine::Vec2>& points;
    std::vector<std::pair<float, size_t>> byX;
};

// Equal points (as == compares them: 0 and -0 alike) hash alike.
struct PointHash {
    size_t operator()(const engine::Vec2& p) const {
        const std::hash<float> hash;
        const float x = p.x == 0.0f ? 0.0f : p.x;
        const float y = p.y == 0.0f ? 0.0f : p.y;
        return hash(x) * 31u + hash(y);
    }
};

// The corner order matters to initGraphicsForBody, which treats the third and fourth points as the
// inner edge and displaces just those.
void appendQuad(std::vector<engine::Vec2>& quads, const engine::Vec2& o1, const engine::Vec2& o2,
                const engine::Vec2& i1, const engine::Vec2& i2) {
    quads.push_back(o1);
    quads.push_back(o2);
    quads.push_back(i1);
    quads.push_back(i2);
}

}  // namespace

engine::Texture2D* Ground::loadFillTexture(int style) {
    // The default format is shared static state, so it has to be set before the image is loaded
    // and put back afterwards, or later textures would be loaded without alpha.
    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGB565);
    engine::Texture2D* texture =
        engine::TextureCache::getInstance()->addImage(textureName(kFillTextureFormat, style));
    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
    return texture;
}

engine::Texture2D* Ground::loadBorderTexture(int style) {
    engine::Texture2D::setDefaultPixelFormat(engine::PixelFormat::RGBA4444);
    return engine::TextureCache::getInstance()->addImage(textureName(kBorderTextureFormat, style));
}

Ground* Ground::createWithBody(b2Body* body, TQB2GameNode* gameNode) {
    return engine::createAutoreleased(
        new Ground(), [&](Ground* ground) { return ground->initWithBody(body, gameNode); });
}

Ground::~Ground() {
    removeFilledPolygon();
}

bool Ground::initWithBody(b2Body* newBody, TQB2GameNode* newGameNode) {
    // The body and gameNode members used below are inherited, so the base class has to be
    // initialised first.
    if (!TQB2Node::initWithBody(newBody, newGameNode)) {
        return false;
    }
    objectType = kTLMObjectTypeNone;
    contactsReportMode = 0;
    lastContactsReportMode = 0;
    gfxPreferredParent = kGfxParentFilledPolygons;
    spriteUpdateMode = 0;
    setVisible(true);
    if (b2Fixture* first = body->GetFixtureList()) {
        first->SetDensity(kFixtureDensity);
        // Box2D does not recompute the mass when a density changes; ResetMassData makes the new
        // value count.
        body->ResetMassData();
    }
    setB2FilterDataWithCategoryBits(kDefaultCategoryBits, kDefaultMaskBits);
    active = true;
    // A body whose outline cannot be read makes this false, and with it the whole initialisation.
    return loadContentForDelta(kDefaultDelta);
}

void Ground::setParameters(const engine::ValueMap& parameters) {
    const auto it = parameters.find("delta");
    if (it == parameters.end()) {
        return;
    }
    const int64_t delta = TQLevelText::readInteger(it->second.asString());
    // The value 32 leaves the existing picture alone. Zero and negative values become 0, which
    // gives a fill without a border.
    if (delta != kDefaultDelta) {
        // Widths beyond the int range are no border a screen could show anyway.
        loadContentForDelta(static_cast<int>(std::clamp<int64_t>(delta, 0, 1 << 20)));
    }
}

void Ground::loadFilledPolygon() {
    if (filledPolygon) {
        return;
    }
    filledPolygon = TQFilledPolygon::create();
    if (filledPolygon) {
        addChild(filledPolygon.get());
    }
}

void Ground::removeFilledPolygon() {
    if (!filledPolygon) {
        return;
    }
    // The RefPtr keeps the polygon alive while it leaves its parent. Clearing it afterwards is
    // what lets loadFilledPolygon make a new one.
    filledPolygon->removeFromParentAndCleanup(true);
    filledPolygon = nullptr;
}

bool Ground::loadContentForDelta(int delta) {
    // loadFilledPolygon does nothing while a polygon exists, so without this removal the new
    // points would be added to those of the previous build.
    removeFilledPolygon();
    loadFilledPolygon();
    if (!filledPolygon) {
        return false;
    }

    const TLMObjectLevel* level = TLMObjectLevel::of(gameNode);
    const int style = level ? level->getStyle() : 0;
    engine::Texture2D* fill = loadFillTexture(style);
    engine::Texture2D* border = loadBorderTexture(style);
    filledPolygon->setFillTexture(fill);
    filledPolygon->setBorderTexture(border);

    // The width is given for a border texture 128 pixels high; a lower resource set halves it.
    const float pixelsHigh =
        border->getContentSize().height * engine::Director::getInstance()->getContentScaleFactor();
    // A default delta of 32 stays 32 with a 128 pixel texture and becomes 32 / (128 / 64) = 16
    // with a 64 pixel one. A texture of no height gives 0, which skips the border.
    const int scaledDelta = pixelsHigh > 0.0f
                                ? static_cast<int>(static_cast<float>(delta) /
                                                   (kDeltaReferenceTextureHeight / pixelsHigh))
                                : 0;
    return initGraphicsForBody(body, fill, true, true, scaledDelta, ClipperLib::jtMiter, border,
                               true);
}

ClipperLib::Path Ground::outlineOfBody(const b2Body* body) {
    ClipperLib::Path outline;
    if (!body) {
        return outline;
    }
    // Box2D puts each new fixture at the head of the list, so this walk yields the vertices in
    // reverse order of creation. The border stitching turns the outline round again. One vertex
    // per edge is enough because in a closed loop an edge ends where a neighbour starts.
    for (const b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext()) {
        if (fixture->GetType() != b2Shape::e_edge) {
            return ClipperLib::Path();
        }
        const auto* edge = static_cast<const b2EdgeShape*>(fixture->GetShape());
        const double x = edge->m_vertex1.x * kPointsPerMetre;
        const double y = edge->m_vertex1.y * kPointsPerMetre;
        // Also false for NaN.
        if (!(std::fabs(x) <= kMaxOutlineCoordinate && std::fabs(y) <= kMaxOutlineCoordinate)) {
            return ClipperLib::Path();
        }
        // The cast truncates toward zero: 1.26 m is 50.4 points and becomes 50, and -1.26 m
        // becomes -50.
        outline.emplace_back(static_cast<ClipperLib::cInt>(x), static_cast<ClipperLib::cInt>(y));
    }
    return outline;
}

bool Ground::initGraphicsForBody(b2Body* groundBody, engine::Texture2D* fillTexture,
                                 bool drawBorder, bool inward, int delta,
                                 ClipperLib::JoinType joinType, engine::Texture2D* borderTexture,
                                 bool irregularEdge) {
    // Counts failed builds too, as it runs before the outline is checked. The attempts and the
    // border flag are reset here so that they describe the latest build.
    ++graphicsBuildCount;
    borderDeltaAttempts.clear();
    borderBuilt = false;

    const ClipperLib::Paths outlinePolygons = {outlineOfBody(groundBody)};
    // Vertices closer than a point can truncate to the same integers, and a repeated point would
    // give a border edge of no length.
    const std::vector<engine::Vec2> outline =
        removeDuplicatesFromArray(convertClipperPolygonsToCCPointArray(outlinePolygons, 0));
    if (outline.empty()) {
        return false;
    }
    // Has no effect when called through loadContentForDelta; a direct caller may have no polygon
    // yet, and the code below dereferences it.
    loadFilledPolygon();

    if (drawBorder && delta > 0) {
        const engine::Vec2 layer = gameLayerPosition();
        const engine::Size win = engine::Director::getInstance()->getWinSize();
        const engine::Rect screen(-layer.x, layer.y, win.width, win.height);

        // A strip narrower than twice the width has no inset: retry ever narrower.
        float factor = 1.0f;
        unsigned width = static_cast<unsigned>(delta);
        ClipperLib::Paths inset;
        while (true) {
            // The factor shrinks each round and is applied to the already shrunken width, so the
            // steps grow steeper. From 32 the widths tried are 32, 24, 13, 5 and 1; the next one
            // truncates to 0 and ends the search without a border.
            width = static_cast<unsigned>(static_cast<float>(width) * factor);
            if (width == 0) {
                // An inset by nothing is the outline itself: a border of no width.
                break;
            }
            borderDeltaAttempts.push_back(width);
            // The mitre limit follows the width: 32 gives 8, 16 gives 4. Clipper treats limits
            // below 2 as 2, so widths under 8 share that limit.
            inset = createBorderForPolygons(outlinePolygons, width, joinType,
                                            width * kMitreLimitPerDelta, inward);
            if (!inset.empty()) {
                break;
            }
            factor *= kShrinkFactor;
            if (factor < kMinimumShrinkFactor) {
                break;
            }
        }

        if (!inset.empty()) {
            borderBuilt = true;
            const std::vector<engine::Vec2> insetPoints =
                convertClipperPolygonsToCCPointArray(inset, 0);
            if (borderTexture && insetPoints.size() > 2) {
                const float w = static_cast<float>(width);
                std::vector<engine::Vec2> quads =
                    convertPointsArrayForPolygonWithHolesUsingRatcliffTriangulator(insetPoints,
                                                                                   outline, w);
                const engine::Vec2 position = getPosition();
                std::vector<engine::Vec2> quad(4);
                for (size_t q = 0; q + 4 <= quads.size(); q += 4) {
                    bool onScreen = false;
                    for (size_t k = 0; k < 4; ++k) {
                        engine::Vec2 p = quads[q + k];
                        if (irregularEdge && k >= 2) {
                            // For w = 16 the wave lies between -4 and 12, so an inner point moves
                            // up by at most 2 or down by at most 6. The shift depends on the
                            // point's own y and the width, so neighbouring quads that share an
                            // inset point move it equally and no gap opens.
                            const float wave =
                                std::clamp(std::cos(p.y) * w * 0.75f, -w * 0.25f, w * 0.75f);
                            p.y -= wave * 0.5f;
                        }
                        quad[k] = p;
                        // Quad points are relative to the body, so the node's position is added
                        // before the comparison. One corner on screen is enough to keep the quad.
                        onScreen = onScreen || screen.containsPoint(p + position);
                    }
                    if (onScreen) {
                        filledPolygon->addBorderPoints(quad);
                    }
                }
            }
        }
    }

    if (fillTexture) {
        const ClipperLib::Paths pieces =
            createPolygonsWithoutOutScreenParts(outlinePolygons, false);
        // Clipping can cut one outline into several pieces, for instance two hills whose link lies
        // below the screen, and each is added as a polygon of its own.
        for (size_t i = 0; i < pieces.size(); ++i) {
            filledPolygon->addFillPoints(
                removeDuplicatesFromArray(convertClipperPolygonsToCCPointArray(pieces, i)));
        }
    }
    return true;
}

ClipperLib::Paths Ground::createBorderForPolygons(const ClipperLib::Paths& polygons, double delta,
                                                  ClipperLib::JoinType joinType, double limit,
                                                  bool inward) {
    ClipperLib::Paths offset;
    ClipperLib::ClipperOffset offsetter(limit);
    // Closed outlines; the offsetter fixes their orientation itself.
    offsetter.AddPaths(polygons, joinType, ClipperLib::etClosedPolygon);
    // A negative offset shrinks: a 100 by 100 square with delta 16 becomes 68 by 68, while delta
    // 60 leaves nothing. That empty result is what makes initGraphicsForBody retry with a smaller
    // width.
    offsetter.Execute(offset, inward ? -delta : delta);
    if (!inward) {
        return offset;
    }
    ClipperLib::Paths result;
    ClipperLib::Clipper clipper;
    // Intersecting with the original polygons guarantees that the inset has no part outside the
    // outline.
    clipper.AddPaths(offset, ClipperLib::ptSubject, true);
    clipper.AddPaths(polygons, ClipperLib::ptClip, true);
    clipper.Execute(ClipperLib::ctIntersection, result, ClipperLib::pftEvenOdd,
                    ClipperLib::pftEvenOdd);
    return result;
}

ClipperLib::Paths Ground::createPolygonsWithoutOutScreenParts(const ClipperLib::Paths& polygons,
                                                              bool flag) const {
    ClipperLib::Paths result;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(polygons, ClipperLib::ptSubject, true);
    clipper.AddPath(getScreenRectPolygon(flag), ClipperLib::ptClip, true);
    clipper.Execute(ClipperLib::ctIntersection, result, ClipperLib::pftEvenOdd,
                    ClipperLib::pftEvenOdd);
    return result;
}

ClipperLib::Path Ground::getScreenRectPolygon(bool flag) const {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const engine::Vec2 layer = gameLayerPosition();
    std::vector<engine::Vec2> corners;
    if (flag) {
        corners = {engine::Vec2(-layer.x, layer.y), engine::Vec2(-layer.x, win.height),
                   engine::Vec2(win.width, win.height), engine::Vec2(win.width, layer.y)};
    } else {
        // Without a parent yet (during creation) the node's space misses the game layer's shift.
        const engine::Vec2 shift = getParent() ? engine::Vec2() : layer;
        for (const engine::Vec2& c :
             {engine::Vec2(-1.0f, -1.0f), engine::Vec2(-1.0f, win.height + 1.0f),
              engine::Vec2(win.width + 1.0f, win.height + 1.0f),
              engine::Vec2(win.width + 1.0f, -1.0f)}) {
            corners.push_back(convertToNodeSpace(c) - shift);
        }
    }
    ClipperLib::Path rect;
    for (const engine::Vec2& c : corners) {
        // Truncation moves a corner by less than one point, which the 1 point margin above makes
        // up for when the node is not scaled.
        rect.emplace_back(static_cast<ClipperLib::cInt>(c.x), static_cast<ClipperLib::cInt>(c.y));
    }
    return rect;
}

std::vector<engine::Vec2> Ground::convertClipperPolygonsToCCPointArray(
    const ClipperLib::Paths& polygons, size_t index) {
    std::vector<engine::Vec2> points;
    // An index past the end gives an empty list, so callers can ask for polygon 0 of an empty
    // result.
    if (index >= polygons.size()) {
        return points;
    }
    points.reserve(polygons[index].size());
    for (const ClipperLib::IntPoint& p : polygons[index]) {
        points.push_back(toPoint(p));
    }
    return points;
}

std::vector<engine::Vec2> Ground::removeDuplicatesFromArray(
    const std::vector<engine::Vec2>& points) {
    std::vector<engine::Vec2> unique;
    unique.reserve(points.size());
    // The points met so far, so that an outline of many points is not searched once per point.
    std::unordered_set<engine::Vec2, PointHash> seen;
    seen.reserve(points.size());
    for (const engine::Vec2& p : points) {
        // insert reports true for the first occurrence alone. Repeats need not be adjacent: A, B,
        // A, C becomes A, B, C.
        if (seen.insert(p).second) {
            unique.push_back(p);
        }
    }
    return unique;
}

bool Ground::isPolygonArrayConvex(const std::vector<engine::Vec2>& points) {
    bool positive = false;
    bool negative = false;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const engine::Vec2& a = points[i];
        const engine::Vec2& b = points[(i + 1) % n];
        // These are cross products of position vectors, not of edges, so the answer depends on
        // where the origin lies. The points (1,1), (2,1), (2,2), (1,2) give -1 and then 2, hence
        // false. Zero counts for neither sign, and an empty list gives true.
        const float cross = a.x * b.y - a.y * b.x;
        positive = positive || cross > 0.0f;
        negative = negative || cross < 0.0f;
    }
    return !(positive && negative);
}

float Ground::getAngleOfLineBetweenTwoPoints(const engine::Vec2& a, const engine::Vec2& b) {
    // The result lies between -180 and 180, and its sign flips when the direction crosses the
    // negative x axis.
    return std::atan2(b.y - a.y, b.x - a.x) * kDegreesPerRadian;
}

std::vector<engine::Vec2> Ground::convertPointsArrayForPolygonWithHolesUsingRatcliffTriangulator(
    std::vector<engine::Vec2> inset, const std::vector<engine::Vec2>& outline, float /*delta*/) {
    std::vector<engine::Vec2> quads;
    if (inset.empty() || outline.empty()) {
        return quads;
    }
    // Undoes the fixture-list order so that the outline is walked the other way round, alongside
    // the inset.
    const std::vector<engine::Vec2> o(outline.rbegin(), outline.rend());
    const size_t n = o.size();
    const size_t m = inset.size();
    const bool manyInsetPoints = n < m && !isPolygonArrayConvex(outline);

    // Makes the inset point nearest to the first outline point number 0, so that the paired walk
    // below starts at matching corners.
    std::rotate(inset.begin(), inset.begin() + static_cast<long>(nearestIndex(inset, o[0])),
                inset.end());

    if (manyInsetPoints) {
        // Inset edges without an outline edge of their own are covered by a triangle fanned
        // from the outline point before them.
        quads.reserve(n * 8);
        // Counts the extra inset points used up so far; inset indices run ahead of the outline
        // index by this much. The loop bound stops the walk before it passes twice round the
        // inset.
        size_t s = 0;
        for (size_t j = 0; j < n && j + s + 1 < 2 * m; ++j) {
            const engine::Vec2& o1 = o[j];
            const engine::Vec2& o2 = o[(j + 1) % n];
            const engine::Vec2& i1 = inset[(j + s) % m];
            const engine::Vec2& i2 = inset[(j + s + 1) % m];
            // Comparing absolute angles makes nearly equal directions on either side of 180
            // degrees match: 179.5 and -179.5 differ by 0 here.
            const float d = std::fabs(std::fabs(getAngleOfLineBetweenTwoPoints(o1, o2)) -
                                      std::fabs(getAngleOfLineBetweenTwoPoints(i1, i2)));
            if (d <= kParallelEdgeDegrees) {
                appendQuad(quads, o1, o2, i1, i2);
            } else {
                // The repeated outline point turns this quad into a triangle over the inset edge
                // that has no partner. The second quad then uses the following inset edge, and
                // raising s makes the next round start at that edge's end, so the band stays
                // continuous.
                appendQuad(quads, o1, o1, i1, i2);
                appendQuad(quads, o1, o2, i2, inset[(j + s + 2) % m]);
                ++s;
            }
        }
        return quads;
    }

    quads.reserve(n * 4);
    const NearestPointFinder finder(inset);
    size_t next = finder.nearest(o[0]);
    for (size_t k = 0; k < n; ++k) {
        const size_t current = next;
        // The point found for the end of this edge starts the next one, so neighbouring quads
        // share it and each outline point needs one search. The modulo closes the ring. If both
        // ends find the same inset point, the quad collapses to a triangle.
        next = finder.nearest(o[(k + 1) % n]);
        appendQuad(quads, o[k], o[(k + 1) % n], inset[current], inset[next]);
    }
    return quads;
}

engine::Vec2 Ground::gameLayerPosition() const {
    return gameNode ? gameNode->getPosition() : engine::Vec2();
}
