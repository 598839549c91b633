#pragma once

#include <clipper.hpp>

#include <cstdint>
#include <vector>

#include "TQGameKit/physics/TQB2Node.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

class TQFilledPolygon;

namespace engine {
class Texture2D;
}

// The visible terrain of a level. Its body is the level's ground outline (a closed loop of edges
// that the level reader made counter-clockwise from the top-left vertex) and stays static
// collision geometry. Its picture is a TQFilledPolygon: the interior tiled with the fill
// texture of the level's style, and a band of border texture just inside the outline with a
// slightly irregular inner edge. Clipper does the polygon work: the inset of the outline by the
// border width, and the clipping of the fill to the screen.
//
// Geometry is in scene points (metres x 40, truncated to integers for Clipper) relative to the
// body's origin. The level scene copies the picture into its one batch of grounds after loading.
class Ground : public TQB2Node {
  public:
    // Border width (texture pixels of a border texture 128 pixels high) without a "delta".
    static constexpr int kDefaultDelta = 32;
    static constexpr float kDeltaReferenceTextureHeight = 128.0f;
    // The level scene's batch of filled polygons.
    static constexpr uint16_t kGfxParentFilledPolygons = 7;
    // Density given to the first fixture.
    static constexpr float kFixtureDensity = 131078.0f;
    // Each retry of the inset scales the border width by this (cumulatively), until the factor
    // falls below kMinimumShrinkFactor.
    static constexpr float kShrinkFactor = 0.75f;
    static constexpr float kMinimumShrinkFactor = 0.01f;
    // Mitre limit of the inset, per point of border width.
    static constexpr float kMitreLimitPerDelta = 0.25f;
    // Border quads whose edges turn by more than this (degrees) from their outline edge are
    // fanned (see convertPointsArrayForPolygonWithHolesUsingRatcliffTriangulator).
    static constexpr float kParallelEdgeDegrees = 2.0f;
    // Formats of the texture names, with the level's style and kTextureExtension.
    static constexpr const char* kFillTextureFormat = "tlm_tile_fill_e00%02d%s";
    static constexpr const char* kBorderTextureFormat = "tlm_tile_border_e00%02d%s";
    static constexpr const char* kTextureExtension = ".pvr.ccz";

    // The ground textures of a level style, through the texture cache: the fill as 16-bit RGB
    // 5-6-5, the border as 16-bit RGBA 4-4-4-4; new textures default to RGBA 4-4-4-4 afterwards.
    // Shared with the level scene, which gives the same textures to its batch.
    static engine::Texture2D* loadFillTexture(int style);
    static engine::Texture2D* loadBorderTexture(int style);

    static Ground* createWithBody(b2Body* body, TQB2GameNode* gameNode);
    // No object type, no contact reports, attached to the level's batch of filled polygons,
    // visible, the body's collision filter and its first fixture's density set; then the picture
    // with the default border width. False when the body is no ground outline (no fixtures, or
    // fixtures that are not edges).
    bool initWithBody(b2Body* body, TQB2GameNode* gameNode) override;
    // "delta": the border width; rebuilds the picture when given and not 32.
    void setParameters(const engine::ValueMap& parameters) override;

    // Rebuilds the picture with border width `delta`, scaled to the border texture's height.
    bool loadContentForDelta(int delta);
    // A fresh, empty filled polygon as a child, unless there is one.
    void loadFilledPolygon();
    void removeFilledPolygon();
    TQFilledPolygon* getFilledPolygon() const { return filledPolygon.get(); }

    // Builds fill and border from the body's outline. False only when the outline yields no
    // points.
    bool initGraphicsForBody(b2Body* body, engine::Texture2D* fillTexture, bool drawBorder,
                             bool inward, int delta, ClipperLib::JoinType joinType,
                             engine::Texture2D* borderTexture, bool irregularEdge);

    // --- Steps of the picture -------------------------------------------------------------------
    // Largest outline coordinate accepted, points: far beyond any level, and within the range
    // Clipper works in fastest.
    static constexpr double kMaxOutlineCoordinate = 1 << 30;

    // The body's outline: the first vertex of each edge in fixture-list order, metres x 40
    // truncated. Empty when a fixture is not an edge or a vertex is not a finite number within
    // kMaxOutlineCoordinate.
    static ClipperLib::Path outlineOfBody(const b2Body* body);
    // The polygons offset by -delta (inward) or +delta, mitre limit `limit`; inward, the result
    // is intersected with the polygons themselves (even-odd).
    static ClipperLib::Paths createBorderForPolygons(const ClipperLib::Paths& polygons,
                                                     double delta, ClipperLib::JoinType joinType,
                                                     double limit, bool inward);
    // The polygons clipped to the screen rectangle (even-odd).
    ClipperLib::Paths createPolygonsWithoutOutScreenParts(const ClipperLib::Paths& polygons,
                                                          bool flag) const;
    // The screen widened by 1 point, in this ground's coordinates (flag false); flag true gives
    // the screen from the game layer's position instead.
    ClipperLib::Path getScreenRectPolygon(bool flag) const;
    static std::vector<engine::Vec2> convertClipperPolygonsToCCPointArray(
        const ClipperLib::Paths& polygons, size_t index);
    // Every point equal to an earlier one removed; order kept.
    static std::vector<engine::Vec2> removeDuplicatesFromArray(
        const std::vector<engine::Vec2>& points);
    // The border quads between the outline and its inset: 4 points each (outline point, next
    // outline point, inset point, next inset point).
    static std::vector<engine::Vec2> convertPointsArrayForPolygonWithHolesUsingRatcliffTriangulator(
        std::vector<engine::Vec2> inset, const std::vector<engine::Vec2>& outline, float delta);
    // Whether the cross products of consecutive position vectors never have both signs.
    static bool isPolygonArrayConvex(const std::vector<engine::Vec2>& points);
    // Degrees.
    static float getAngleOfLineBetweenTwoPoints(const engine::Vec2& a, const engine::Vec2& b);

    // --- What the last build did (for tests and tools)
    // -------------------------------------------- The border widths tried for the inset, in order;
    // the last one is used when the border exists.
    const std::vector<unsigned>& getBorderDeltaAttempts() const { return borderDeltaAttempts; }
    bool hasBorder() const { return borderBuilt; }
    // Pictures built since creation.
    int getGraphicsBuildCount() const { return graphicsBuildCount; }

  protected:
    Ground() = default;
    ~Ground() override;

  private:
    // The game layer's position in points; (0, 0) without a game layer.
    engine::Vec2 gameLayerPosition() const;

    engine::RefPtr<TQFilledPolygon> filledPolygon;
    std::vector<unsigned> borderDeltaAttempts;
    bool borderBuilt = false;
    int graphicsBuildCount = 0;
};
