// Cost of reading a level: a generated document of 300 paths (half of them with curves), 150
// rectangles and 100 decoration images, walked by the level reader into a fresh Box2D world,
// against a lower bound that parses the same bytes with tinyxml2 and creates the same bodies and
// fixtures directly through Box2D.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>
#include <malloc.h>
#include <tinyxml2.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TQGameKit/physics/TQB2SVGParser.h"
#include "TQGameKit/physics/TQB2SVGParserDelegateProtocol.h"
#include "bench/BenchSupport.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/particles/EmitterCache.h"
#include "engine/renderer/Texture2D.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteFrame.h"
#include "engine/scene/SpriteFrameCache.h"

namespace {

constexpr int kPaths = 300;
constexpr int kRects = 150;
constexpr int kImages = 100;
// The images take these names in turn, so the 100 images use each of the ten frames ten times.
constexpr int kFrames = 10;

// A small deterministic generator, so that every run reads the same level.
class Lcg {
  public:
    // Returns a value from 0 to range - 1, so range must be positive: zero would divide by zero.
    // The unsigned state wraps modulo 2^64, which is well defined. The low bits of such a
    // generator repeat after short periods, hence the shift that keeps the upper 31 bits.
    int next(int range) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<int>((state >> 33) % static_cast<unsigned long long>(range));
    }

  private:
    // The fixed seed makes each new Lcg repeat the same sequence.
    unsigned long long state = 12345;
};

// Shared by generateLevel, which writes the name into the image links, and loadFrames, which
// registers it in the cache, so that both spell it alike.
std::string frameName(int i) {
    return "bench_frame_" + std::to_string(i) + ".png";
}

// One generator serves every section in turn, so adding or removing a single next() call changes
// all values drawn after it, and timings taken before and after such a change are of different
// levels.
std::string generateLevel() {
    Lcg random;
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" "
        "xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\" "
        "xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\" "
        "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"4800\" height=\"1600\" "
        "game_config=\"gravityY=-10,bgm=tlm_bgm_forest,style=1\">\n";
    svg +=
        "<g inkscape:label=\"physics:ground\" inkscape:groupmode=\"layer\" "
        "transform=\"translate(0,-10)\">\n";
    for (int i = 0; i < kPaths; ++i) {
        // The ranges keep every path on the 4800x1600 page: a shape is 200 wide and reaches at
        // most 80 below y, so the furthest corner is 4499 + 200 = 4699 across and 1499 + 80 = 1579
        // down.
        const int x = random.next(4500);
        const int y = 200 + random.next(1300);
        std::string d = "M " + std::to_string(x) + "," + std::to_string(y);
        if (i % 2 == 0) {
            // A ground outline of straight segments.
            for (int k = 1; k <= 10; ++k) {
                // Ten steps of 20 end at x + 200, each point lying between 30 above and 29 below
                // y. The corner added after the loop has the same x, so the right side is
                // vertical.
                d += " L " + std::to_string(x + k * 20) + "," +
                     std::to_string(y + random.next(60) - 30);
            }
            d += " L " + std::to_string(x + 200) + "," + std::to_string(y + 80);
        } else {
            // A hill of four curves.
            for (int k = 1; k <= 4; ++k) {
                // Each curve starts where the previous one ended and is 50 wide: the fourth starts
                // at x + 150 and ends at x + 200, which gives hills the same width as the straight
                // outlines.
                const int x0 = x + (k - 1) * 50;
                d += " C " + std::to_string(x0 + 15) + "," + std::to_string(y - 40) + " " +
                     std::to_string(x0 + 35) + "," + std::to_string(y - 40) + " " +
                     std::to_string(x0 + 50) + "," + std::to_string(y + random.next(20));
            }
            d += " L " + std::to_string(x + 200) + "," + std::to_string(y + 80);
        }
        d += " z";
        // The multiples of ten are all even, so the 30 paths that carry this attribute are all
        // straight outlines.
        svg += "  <path id=\"path" + std::to_string(i) + "\" d=\"" + d + "\"" +
               (i % 10 == 0 ? " gd=\"obj=Ground,set=style:1\"" : "") + "/>\n";
    }
    svg += "</g>\n<g inkscape:label=\"physics:objects\" inkscape:groupmode=\"layer\">\n";
    for (int i = 0; i < kRects; ++i) {
        svg += "  <rect id=\"rect" + std::to_string(i) + "\" x=\"" +
               std::to_string(random.next(4500)) + "\" y=\"" + std::to_string(random.next(1500)) +
               "\" width=\"" + std::to_string(20 + random.next(60)) + "\" height=\"" +
               std::to_string(20 + random.next(60)) + "\"";
        // Every third rectangle is turned by 0 to 89 degrees. In SVG a rotate with one argument
        // turns about the origin of the coordinate system, not the centre of the shape, so it
        // moves the rectangle as well.
        if (i % 3 == 0) {
            svg += " transform=\"rotate(" + std::to_string(random.next(90)) + ")\"";
        }
        // Of the 150 rectangles 75 are dynamic. The second test sees odd numbers only, so it picks
        // 1, 11, 21 up to 141, which makes 15 edges; the other 60 have no physics attribute.
        if (i % 2 == 0) {
            svg += " physics=\"type=dynamic,density=2,friction=0.4\" gd=\"obj=Box\"";
        } else if (i % 5 == 1) {
            svg += " physics=\"isEdge=1\"";
        }
        svg += "/>\n";
    }
    svg += "</g>\n<g inkscape:label=\"gfx:decor\" inkscape:groupmode=\"layer\">\n";
    for (int i = 0; i < kImages; ++i) {
        svg += "  <image id=\"image" + std::to_string(i) + "\" xlink:href=\"../gfx/" +
               frameName(i % kFrames) + "\" x=\"" + std::to_string(random.next(4700)) + "\" y=\"" +
               std::to_string(random.next(1500)) + "\" width=\"64\" height=\"32\"" +
               (i % 4 == 0 ? " color=\"255,200,180\"" : "") + "/>\n";
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

// The game scene's part, reduced to counting: the reader's own cost is what is measured.
class CountingDelegate : public TQB2SVGParserDelegateProtocol {
  public:
    // The body stays in the world, which owns it. The counts are not reset between loads, so a
    // delegate kept for several loads adds them up; the benchmark reports the world's own count
    // instead.
    void svgPhysicsCallbackWithBody(b2Body*, const std::string&) override { ++bodies; }
    void svgGfxCallbackWithSprite(engine::Sprite*, const std::string&) override { ++sprites; }
    void svgSetGlobalParameters(const engine::ValueMap&) override {}
    int bodies = 0;
    int sprites = 0;
};

void loadFrames() {
    engine::SpriteFrameCache* cache = engine::SpriteFrameCache::getInstance();
    // The first name stands for all ten, since they are added together. Both benchmarks come
    // through here, and the second finds the frames in place.
    if (cache->getSpriteFrameByName(frameName(0)) != nullptr) {
        return;
    }
    engine::Texture2D* texture = engine::Texture2D::create();
    texture->initWithPixels(engine::PixelFormat::RGBA8888, 64, 64,
                            std::vector<uint8_t>(64 * 64 * 4, 255));
    for (int i = 0; i < kFrames; ++i) {
        cache->addSpriteFrame(engine::SpriteFrame::create(texture, engine::Rect(0, 0, 32, 16)),
                              frameName(i));
    }
    // Drained here, so that objects still pending from the setup are not released within the first
    // timed load.
    engine::AutoreleasePool::current().drain();
}

// Built at the first call and kept until the process ends. Both benchmarks call it before their
// loops, so generating the text is not timed and both parse the same bytes.
const std::string& level() {
    static const std::string text = generateLevel();
    return text;
}

void BM_LevelLoad(benchmark::State& state) {
    loadFrames();
    const std::string& text = level();
    CountingDelegate delegate;
    int bodies = 0;
    for (auto _ : state) {
        // World and parser are new in each iteration, and their destruction is timed too. The
        // parser holds a pointer to the world, so the world is declared first and destroyed last.
        b2World world(b2Vec2(0.0f, -10.0f));
        TQB2SVGParser parser;
        parser.setWorld(&world);
        parser.setDelegate(&delegate);
        if (!parser.unpackSVGData(text.data(), text.size())) {
            state.SkipWithError("the generated level did not load");
            break;
        }
        bodies = world.GetBodyCount();
        // Part of the timed work: what a load leaves in the pool is released in the same iteration
        // instead of piling up over the run.
        engine::AutoreleasePool::current().drain();
    }
    state.counters["bodies"] = bodies;
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_LevelLoad)->Unit(benchmark::kMicrosecond);

// One body as the reader left it, to be rebuilt directly.
struct BodyRecipe {
    b2BodyDef definition;
    // Held by pointer because the shapes are of different classes, and because their addresses
    // must stay put: the fixture definitions point at them while this vector grows and the recipe
    // is moved.
    std::vector<std::unique_ptr<b2Shape>> shapes;
    std::vector<b2FixtureDef> fixtures;
};

// The bodies and fixtures of one reader load, in creation order.
std::vector<BodyRecipe> recordBodies() {
    loadFrames();
    b2World world(b2Vec2(0.0f, -10.0f));
    CountingDelegate delegate;
    TQB2SVGParser parser;
    parser.setWorld(&world);
    parser.setDelegate(&delegate);
    parser.unpackSVGData(level().data(), level().size());
    engine::AutoreleasePool::current().drain();
    std::vector<BodyRecipe> recipes;
    // Box2D puts each new body at the head of its list, so this walk starts with the newest one.
    for (b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext()) {
        BodyRecipe recipe;
        recipe.definition.type = body->GetType();
        recipe.definition.position = body->GetPosition();
        recipe.definition.angle = body->GetAngle();
        recipe.definition.gravityScale = body->GetGravityScale();
        for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
            const b2Shape* shape = f->GetShape();
            // The shapes are copied because the originals go with the local world when this
            // function returns. The default case takes every remaining type for a polygon, so a
            // chain shape would need a case of its own.
            switch (shape->GetType()) {
                case b2Shape::e_edge:
                    recipe.shapes.emplace_back(
                        new b2EdgeShape(*static_cast<const b2EdgeShape*>(shape)));
                    break;
                case b2Shape::e_circle:
                    recipe.shapes.emplace_back(
                        new b2CircleShape(*static_cast<const b2CircleShape*>(shape)));
                    break;
                default:
                    recipe.shapes.emplace_back(
                        new b2PolygonShape(*static_cast<const b2PolygonShape*>(shape)));
                    break;
            }
            b2FixtureDef fixture;
            fixture.shape = recipe.shapes.back().get();
            fixture.density = f->GetDensity();
            fixture.friction = f->GetFriction();
            fixture.restitution = f->GetRestitution();
            fixture.isSensor = f->IsSensor();
            recipe.fixtures.push_back(fixture);
        }
        recipes.push_back(std::move(recipe));
    }
    return recipes;
}

void BM_ParseAndCreateBodiesDirectly(benchmark::State& state) {
    const std::string& text = level();
    // Recorded before the loop, so the reader's work stays out of the bound. CreateFixture clones
    // the shape it is given, so one set of recipes serves every iteration.
    const std::vector<BodyRecipe> recipes = recordBodies();
    int bodies = 0;
    for (auto _ : state) {
        // The same lifetimes as a load: the world outlives the document.
        b2World world(b2Vec2(0.0f, -10.0f));
        {
            tinyxml2::XMLDocument document;
            if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
                state.SkipWithError("the generated level is not XML");
                break;
            }
            // Keeps the compiler from dropping a parse whose result is not used otherwise.
            benchmark::DoNotOptimize(document.RootElement());
            for (const BodyRecipe& recipe : recipes) {
                b2Body* body = world.CreateBody(&recipe.definition);
                for (const b2FixtureDef& fixture : recipe.fixtures) {
                    body->CreateFixture(&fixture);
                }
            }
        }
        bodies = world.GetBodyCount();
    }
    state.counters["bodies"] = bodies;
    state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_ParseAndCreateBodiesDirectly)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Keep freed memory in the process: otherwise whether glibc hands the world's pages back to
    // the kernel after an iteration (and faults them in again in the next) depends on what
    // happens to sit at the top of the heap, and that, not the work, decides the ratio. A game
    // loads a level once, so it pays for those pages once either way.
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    const int result = bench::runBenchmarks(argc, argv, [](const bench::RatioReporter& reporter) {
        const bench::RatioReporter::Result* load = reporter.find("BM_LevelLoad");
        const bench::RatioReporter::Result* bound =
            reporter.find("BM_ParseAndCreateBodiesDirectly");
        // Either result may be absent, for instance when a filter selects one benchmark, and the
        // ratio needs both. The "us" in the text relies on both being registered in microseconds.
        if (load != nullptr && bound != nullptr) {
            std::printf("level load %.0f us, parse + direct Box2D creation %.0f us, ratio %.2f\n",
                        load->time, bound->time, load->time / bound->time);
        }
    });
    engine::SpriteFrameCache::destroyInstance();
    engine::EmitterCache::purge();
    return result;
}
