// Cost of the terrain.
//
// Building a ground's picture: a wavy landscape outline of 400 vertices, six screens wide, made
// into its fill (clipped to the screen, triangulated) and its border quads (inset by Clipper,
// paired with the outline, irregular inner edge, off-screen quads dropped), as Ground does at
// level load. The lower bound is the same polygon work done by Clipper and the triangulator
// alone: the inset (offset and intersection with the outline), the clipping of the outline to
// the screen and the ear clipping of the clipped fill, with nothing around them.
//
// A level frame with 20 grounds against the same frame without them: the level scene read from a
// level file (a door and the grounds, style 1) through the game's level loader, drawn each frame
// into the recording renderer. The grounds must cost two draw calls, whatever their number.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <clipper.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "TQGameKit/physics/TQB2Units.h"
#include "TQGameKit/terrain/TQFilledPolygon.h"
#include "TQGameKit/terrain/Triangulate.h"
#include "bench/BenchSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/director/Director.h"
#include "engine/renderer/RecordingRenderer.h"
#include "engine/scene/Scene.h"
#include "game/objects/Ground.h"
#include "tools/tlm-level/LevelLoader.h"
#include "tools/tlm-level/LevelRecord.h"

namespace {

constexpr int kOutlineVertices = 400;
constexpr float kLandscapeWidth = 6.0f * 480.0f;  // points
constexpr int kGrounds = 20;
constexpr int kSettleFrames = 10;

float landscapeHeight(float x) {
    return 160.0f + 60.0f * std::sin(x / 90.0f) + 20.0f * std::sin(x / 23.0f);
}

// The landscape in points, counter-clockwise from its top-left corner: down the left side,
// along the bottom, and back along a wavy top, 400 corners in all.
std::vector<engine::Vec2> landscape() {
    const int top = kOutlineVertices - 2;  // corners of the wavy top, both ends included
    std::vector<engine::Vec2> outline = {
        {0.0f, landscapeHeight(0.0f)}, {0.0f, 0.0f}, {kLandscapeWidth, 0.0f}};
    for (int k = top - 1; k >= 1; --k) {
        const float x = kLandscapeWidth * static_cast<float>(k) / static_cast<float>(top - 1);
        outline.push_back({x, landscapeHeight(x)});
    }
    return outline;
}

// The outline as the level reader leaves it: a static body at its box's centre (metres) with
// one edge per side, created in outline order.
b2Body* makeGroundBody(b2World& world, const std::vector<engine::Vec2>& points) {
    float minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const engine::Vec2& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    const engine::Vec2 centre((minX + maxX) * 0.5f, (minY + maxY) * 0.5f);
    b2BodyDef definition;
    constexpr float kMetre = tqb2::kPointsPerMetre;
    definition.position.Set(centre.x / kMetre, centre.y / kMetre);
    b2Body* body = world.CreateBody(&definition);
    for (size_t i = 0; i < points.size(); ++i) {
        const engine::Vec2 a = points[i] - centre;
        const engine::Vec2 b = points[(i + 1) % points.size()] - centre;
        b2EdgeShape edge;
        edge.SetTwoSided(b2Vec2(a.x / kMetre, a.y / kMetre), b2Vec2(b.x / kMetre, b.y / kMetre));
        body->CreateFixture(&edge, 1.0f);
    }
    return body;
}

// The game's surroundings of a level (director, resource root, settings, object names), from
// the level tool's loader.
struct GameSetUp {
    GameSetUp() : loader(TLM_BUILT_RESOURCES) {}
    LevelLoader loader;
};

class GroundOnLandscape {
  public:
    GroundOnLandscape() : world(b2Vec2(0.0f, -10.0f)) {
        body = makeGroundBody(world, landscape());
        ground = Ground::createWithBody(body, nullptr);
    }
    ~GroundOnLandscape() {
        ground = nullptr;
        engine::AutoreleasePool::current().drain();
    }

    // The ground, or null with the benchmark skipped when it has no border to measure.
    Ground* groundWithBorder(benchmark::State& state) const {
        if (!ground || !ground->hasBorder()) {
            state.SkipWithError("the landscape ground has no border");
            return nullptr;
        }
        return ground.get();
    }

    b2World world;
    b2Body* body = nullptr;
    engine::RefPtr<Ground> ground;
};

// The part of `subject` inside `clip` (even-odd), as the ground's clipping and inset make it.
ClipperLib::Paths intersection(const ClipperLib::Paths& subject, const ClipperLib::Paths& clip) {
    ClipperLib::Paths result;
    ClipperLib::Clipper clipper;
    clipper.AddPaths(subject, ClipperLib::ptSubject, true);
    clipper.AddPaths(clip, ClipperLib::ptClip, true);
    clipper.Execute(ClipperLib::ctIntersection, result, ClipperLib::pftEvenOdd,
                    ClipperLib::pftEvenOdd);
    return result;
}

void BM_GroundGraphics(benchmark::State& state) {
    GameSetUp game;
    GroundOnLandscape landscapeGround;
    Ground* ground = landscapeGround.groundWithBorder(state);
    if (!ground) {
        return;
    }
    for (auto _ : state) {
        ground->loadContentForDelta(Ground::kDefaultDelta);
    }
    const TQFilledPolygon* picture = ground->getFilledPolygon();
    state.counters["fill_pieces"] = static_cast<double>(picture->getFillPolygonCount());
    state.counters["fill_vertices"] = static_cast<double>(picture->getMesh().getFillVertexCount());
    state.counters["border_quads"] = static_cast<double>(picture->getBorderQuadCount());
    state.counters["border_width"] = ground->getBorderDeltaAttempts().back();
}
BENCHMARK(BM_GroundGraphics)->Unit(benchmark::kMicrosecond);

void BM_ClipperAndTriangulationAlone(benchmark::State& state) {
    GameSetUp game;
    GroundOnLandscape landscapeGround;
    Ground* ground = landscapeGround.groundWithBorder(state);
    if (!ground) {
        return;
    }
    const ClipperLib::Paths outline = {Ground::outlineOfBody(landscapeGround.body)};
    const ClipperLib::Paths screen = {ground->getScreenRectPolygon(false)};
    const double width = ground->getBorderDeltaAttempts().back();
    // The clipped fill as the triangulator takes it.
    std::vector<Vector2dVector> pieces;
    for (const ClipperLib::Path& path : intersection(outline, screen)) {
        Vector2dVector piece;
        for (const ClipperLib::IntPoint& p : path) {
            piece.emplace_back(static_cast<float>(p.X), static_cast<float>(p.Y));
        }
        pieces.push_back(piece);
    }
    size_t insetPoints = 0;
    for (auto _ : state) {
        ClipperLib::Paths offset;
        ClipperLib::ClipperOffset offsetter(width * 0.25);
        offsetter.AddPaths(outline, ClipperLib::jtMiter, ClipperLib::etClosedPolygon);
        offsetter.Execute(offset, -width);
        const ClipperLib::Paths inset = intersection(offset, outline);
        const ClipperLib::Paths clipped = intersection(outline, screen);
        for (const Vector2dVector& piece : pieces) {
            Vector2dVector triangles;
            Triangulate::Process(piece, triangles);
            benchmark::DoNotOptimize(triangles.data());
        }
        insetPoints = inset.empty() ? 0 : inset[0].size();
        benchmark::DoNotOptimize(clipped.data());
    }
    state.counters["inset_points"] = static_cast<double>(insetPoints);
}
BENCHMARK(BM_ClipperAndTriangulationAlone)->Unit(benchmark::kMicrosecond);

// A level file: style 1, a door, and (with grounds) 20 wavy platforms of 24 corners in a grid.
std::string levelText(bool withGrounds) {
    std::ostringstream svg;
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" "
           "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" width=\"480\" "
           "height=\"320\" game_config=\"style=1\">\n"
        << "<g inkscape:label=\"physics:level\" inkscape:groupmode=\"layer\">\n"
        << "<rect id=\"door\" x=\"420\" y=\"20\" width=\"40\" height=\"80\" gd=\"obj=Door\"/>\n";
    if (withGrounds) {
        for (int g = 0; g < kGrounds; ++g) {
            const float left = 10.0f + 94.0f * static_cast<float>(g % 5);
            const float top = 110.0f + 52.0f * static_cast<float>(g / 5);
            svg << "<path id=\"ground" << g << "\" gd=\"obj=Ground\" d=\"M " << left << "," << top;
            for (int k = 1; k <= 20; ++k) {
                const float x = left + 4.0f * static_cast<float>(k);
                svg << " L " << x << "," << top + 4.0f * std::sin(static_cast<float>(k + g));
            }
            svg << " L " << left + 84.0f << "," << top + 36.0f << " L " << left + 40.0f << ","
                << top + 44.0f << " L " << left << "," << top + 36.0f << " z\"/>\n";
        }
    }
    svg << "</g>\n</svg>\n";
    return svg.str();
}

void BM_LevelFrame(benchmark::State& state, bool withGrounds) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        (withGrounds ? "bench_terrain_grounds.svg" : "bench_terrain_no_grounds.svg");
    std::ofstream(path) << levelText(withGrounds);
    {
        GameSetUp game;
        LevelRecord level;
        if (!game.loader.loadInGame(path.string(), level) || !level.gameNode) {
            state.SkipWithError("the level cannot be read");
            return;
        }
        engine::RecordingRenderer renderer;
        engine::Director* director = engine::Director::getInstance();
        director->setRenderer(&renderer);
        engine::RefPtr<engine::Scene> scene = engine::Scene::create();
        scene->addChild(level.gameNode.get());
        director->runWithScene(scene.get());
        for (int i = 0; i < kSettleFrames; ++i) {
            director->mainLoop(1.0f / 60.0f);
        }
        for (auto _ : state) {
            director->mainLoop(1.0f / 60.0f);
        }
        const engine::FrameStats stats = renderer.getFrameStats();
        state.counters["draw_calls"] = stats.drawCalls;
        state.counters["vertices"] = stats.vertices;
        int grounds = 0;
        for (const auto& node : level.gameNode->getRegistry()) {
            grounds += dynamic_cast<Ground*>(node.get()) != nullptr;
        }
        state.counters["grounds"] = grounds;
        director->setRenderer(nullptr);
        level = LevelRecord();
        scene = nullptr;
        engine::AutoreleasePool::current().drain();
    }
    std::filesystem::remove(path);
}

BENCHMARK_CAPTURE(BM_LevelFrame, WithGrounds, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelFrame, WithoutGrounds, false)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return bench::runBenchmarks(argc, argv, [](const bench::RatioReporter& results) {
        results.printRatio("ground picture / Clipper and triangulation alone", "BM_GroundGraphics",
                           "BM_ClipperAndTriangulationAlone");
        results.printRatio("level frame with 20 grounds / without", "BM_LevelFrame/WithGrounds",
                           "BM_LevelFrame/WithoutGrounds");
        const auto* with = results.find("BM_LevelFrame/WithGrounds");
        const auto* without = results.find("BM_LevelFrame/WithoutGrounds");
        if (with && without) {
            std::printf("draw calls: %.0f with 20 grounds, %.0f without\n",
                        with->counter("draw_calls"), without->counter("draw_calls"));
        }
    });
}
