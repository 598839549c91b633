// The collision categories of the game's objects, and the objects that work only through them:
// Tolmoblocker and Borderblocker (plus the Rusher sensor). Pairs are checked in real Box2D
// worlds: a dynamic body dropped onto a static one either comes to rest on it or falls through.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <string>

#include "GameObjectsTestSupport.h"
#include "game/objects/Borderblocker.h"
#include "game/objects/Rusher.h"
#include "game/objects/TLMCollisionFilter.h"
#include "game/objects/Tolmoblocker.h"

namespace {

struct Kind {
    const char* name;
    TLMCollisionFilter filter;
};

// Indices into kKinds.
enum KindIndex { kDefault, kChicken, kFallThrough, kTolmo, kAllCategories, kTolmoblocker };
const Kind kKinds[] = {
    {"default (ground, wood, door...)", kTLMFilterDefault},
    {"chicken", kTLMFilterChicken},
    {"fall-through (dying chicken, broken wood)", kTLMFilterFallThrough},
    {"tolmo", kTLMFilterTolmo},
    {"all categories (box, magicbox, flute, geyser, borderblocker)", kTLMFilterAllCategories},
    {"tolmoblocker", kTLMFilterTolmoblocker},
};
constexpr int kKindCount = 6;

// Who meets whom, as the game needs it (symmetric; written out, not computed from the bits).
constexpr bool kMeets[kKindCount][kKindCount] = {
    // default chicken fall   tolmo  all    tolmoblocker
    {false, true, false, true, true, false},    // default
    {true, false, false, true, true, false},    // chicken
    {false, false, true, false, false, false},  // fall-through
    {true, true, false, true, true, true},      // tolmo
    {true, true, false, true, true, true},      // all categories
    {false, false, false, true, true, false},   // tolmoblocker
};

void setFilter(b2Body* body, const TLMCollisionFilter& filter) {
    b2Filter data;
    data.categoryBits = filter.categoryBits;
    data.maskBits = filter.maskBits;
    data.groupIndex = 0;
    for (b2Fixture* f = body->GetFixtureList(); f != nullptr; f = f->GetNext()) {
        f->SetFilterData(data);
    }
}

// Drops a 0.5 m box with `falling` from 1 m above a 4 m wide static slab with `standing` and
// tells whether it came to rest on the slab (Box2D's own filtering; no contact filter set).
bool restsOn(const TLMCollisionFilter& falling, const TLMCollisionFilter& standing) {
    b2World world(b2Vec2(0.0f, -10.0f));
    b2Body* slab = b2test::makeBox(world, b2_staticBody, b2Vec2(0.0f, 0.0f), 2.0f, 0.25f);
    setFilter(slab, standing);
    b2Body* box = b2test::makeBox(world, b2_dynamicBody, b2Vec2(0.0f, 1.0f), 0.25f, 0.25f);
    setFilter(box, falling);
    for (int i = 0; i < 120; ++i) {
        world.Step(1.0f / 60.0f, 6, 2);
    }
    const float y = box->GetPosition().y;
    return y > 0.4f && y < 0.6f;
}

TEST(CollisionFilterTest, EveryPairOfKindsMeetsAsTheGameNeeds) {
    for (int a = 0; a < kKindCount; ++a) {
        for (int b = 0; b < kKindCount; ++b) {
            SCOPED_TRACE(std::string(kKinds[a].name) + " falling onto " + kKinds[b].name);
            EXPECT_EQ(kMeets[a][b], kMeets[b][a]) << "the table itself must be symmetric";
            EXPECT_EQ(TLMCollisionFilter::collide(kKinds[a].filter, kKinds[b].filter),
                      kMeets[a][b]);
            EXPECT_EQ(restsOn(kKinds[a].filter, kKinds[b].filter), kMeets[a][b]);
        }
    }
}

TEST(CollisionFilterTest, TheDefaultIsTheObjectBaseFilter) {
    EXPECT_EQ(kTLMFilterDefault.categoryBits, TQB2Node::kDefaultCategoryBits);
    EXPECT_EQ(kTLMFilterDefault.maskBits, TQB2Node::kDefaultMaskBits);
}

class BlockersTest : public gametest::GameObjectsTest {
  protected:
    // A dynamic 0.5 m box with `filter` dropped from 1 m above `blocker`'s body; after two
    // seconds of the running level, whether it rests on the blocker.
    bool stopsAFalling(TQB2Node* blocker, const TLMCollisionFilter& filter) {
        const b2Vec2 top = blocker->getB2Body()->GetPosition();
        b2Body* box =
            b2test::makeBox(*world, b2_dynamicBody, top + b2Vec2(0.0f, 1.0f), 0.25f, 0.25f);
        setFilter(box, filter);
        host.step(120);
        const float y = box->GetPosition().y - top.y;
        world->DestroyBody(box);
        return y > 0.4f && y < 0.6f;
    }
};

TEST_F(BlockersTest, CreationGivesInvisibleStaticWallsWithTheirFilters) {
    struct Case {
        const char* gameData;
        TLMCollisionFilter filter;
    };
    const Case kCases[] = {
        {"obj=Tolmoblocker", kTLMFilterTolmoblocker},
        {"obj=tolmoblocker", kTLMFilterTolmoblocker},
        {"obj=Borderblocker", kTLMFilterAllCategories},
        {"obj=borderblocker", kTLMFilterAllCategories},
    };
    float x = 1.0f;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.gameData);
        // Made dynamic beforehand: the blocker makes its body static again.
        b2Body* body = readerBox(b2Vec2(x, 2.0f), 0.5f, 1.0f);
        body->SetType(b2_dynamicBody);
        x += 2.0f;
        const std::vector<TQB2Node*> created = createFromGameData(body, c.gameData);
        ASSERT_EQ(created.size(), 1u);
        TQB2Node* blocker = created[0];
        const bool isTolmoblocker = dynamic_cast<Tolmoblocker*>(blocker) != nullptr;
        const bool isBorderblocker = dynamic_cast<Borderblocker*>(blocker) != nullptr;
        EXPECT_TRUE(isTolmoblocker != isBorderblocker);
        EXPECT_EQ(isTolmoblocker, c.filter.categoryBits == kTLMFilterTolmoblocker.categoryBits);
        EXPECT_EQ(blocker->getObjectType(), 0);
        EXPECT_FALSE(blocker->isVisible());
        EXPECT_TRUE(blocker->isActive());
        EXPECT_EQ(blocker->getGfxPreferredParent(), 5);
        EXPECT_EQ(blocker->getSpriteUpdateMode(), 0);
        EXPECT_EQ(body->GetType(), b2_staticBody);
        const b2Filter& filter = body->GetFixtureList()->GetFilterData();
        EXPECT_EQ(filter.categoryBits, c.filter.categoryBits);
        EXPECT_EQ(filter.maskBits, c.filter.maskBits);
        EXPECT_EQ(filter.groupIndex, 0);
        EXPECT_FALSE(body->GetFixtureList()->IsSensor());
        EXPECT_EQ(engine::Texture2D::getDefaultPixelFormat(), engine::PixelFormat::RGBA4444);
        EXPECT_FLOAT_EQ(blocker->getContentSize().width, 8.0f);  // the placeholder frame
    }
}

TEST_F(BlockersTest, ALeftBlockerFollowsTheLayersOffsetAndOthersStay) {
    // The layer stands 40 points (1 m) to the right, as on a wide screen.
    level->setPosition(40.0f, 0.0f);
    struct Case {
        const char* gameData;
        b2Vec2 position;
        float angle;
        b2Vec2 expected;
    };
    const Case kCases[] = {
        {"obj=Borderblocker", {-0.5f, 3.0f}, 0.3f, {-1.5f, 3.0f}},
        {"obj=Tolmoblocker", {-2.0f, 1.0f}, 0.0f, {-3.0f, 1.0f}},
        {"obj=Borderblocker", {0.0f, 3.0f}, 0.0f, {0.0f, 3.0f}},
        {"obj=Tolmoblocker", {5.0f, -1.0f}, 0.2f, {5.0f, -1.0f}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.gameData) + " at x " + std::to_string(c.position.x));
        b2Body* body = readerBox(c.position);
        body->SetTransform(c.position, c.angle);
        ASSERT_EQ(createFromGameData(body, c.gameData).size(), 1u);
        EXPECT_FLOAT_EQ(body->GetPosition().x, c.expected.x);
        EXPECT_FLOAT_EQ(body->GetPosition().y, c.expected.y);
        EXPECT_FLOAT_EQ(body->GetAngle(), c.angle);
    }
}

TEST_F(BlockersTest, BlockersStopWhatTheirFiltersSay) {
    runScene();
    TQB2Node* tolmoblocker =
        createObject<Tolmoblocker>(readerBox(b2Vec2(2.0f, 2.0f), 1.0f, 0.25f), "obj=Tolmoblocker");
    TQB2Node* borderblocker = createObject<Borderblocker>(
        readerBox(b2Vec2(8.0f, 2.0f), 1.0f, 0.25f), "obj=Borderblocker");
    ASSERT_NE(tolmoblocker, nullptr);
    ASSERT_NE(borderblocker, nullptr);
    struct Case {
        KindIndex kind;
        bool tolmoblockerStops;
        bool borderblockerStops;
    };
    const Case kCases[] = {
        {kChicken, false, true},      {kTolmo, true, true},    {kAllCategories, true, true},
        {kFallThrough, false, false}, {kDefault, false, true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(kKinds[c.kind].name);
        EXPECT_EQ(stopsAFalling(tolmoblocker, kKinds[c.kind].filter), c.tolmoblockerStops);
        EXPECT_EQ(stopsAFalling(borderblocker, kKinds[c.kind].filter), c.borderblockerStops);
    }
}

TEST_F(BlockersTest, ARusherIsAnInvisibleSensorThatPushesNothing) {
    runScene();
    b2Body* body = readerBox(b2Vec2(2.0f, 2.0f), 1.0f, 0.25f);
    Rusher* rusher = createObject<Rusher>(body, "obj=Rusher");
    ASSERT_NE(rusher, nullptr);
    EXPECT_EQ(rusher->getObjectType(), 8);
    EXPECT_FALSE(rusher->isVisible());
    EXPECT_FALSE(rusher->isActive());
    EXPECT_EQ(rusher->getGfxPreferredParent(), 0);
    EXPECT_TRUE(body->GetFixtureList()->IsSensor());
    const b2Filter& filter = body->GetFixtureList()->GetFilterData();
    EXPECT_EQ(filter.categoryBits, kTLMFilterDefault.categoryBits);
    EXPECT_EQ(filter.maskBits, kTLMFilterDefault.maskBits);
    // A chicken passes through it.
    EXPECT_FALSE(stopsAFalling(rusher, kTLMFilterChicken));
}

}  // namespace
