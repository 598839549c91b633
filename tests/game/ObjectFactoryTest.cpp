// The object factory: the game data of a level's bodies ("obj=Name,set=a:1;b:2") read by the
// level scene, the game's names in the object converter, and the order in which the object's
// creation and the level's "physics" keys reach a body.

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "GameObjectsTestSupport.h"
#include "TQGameKit/physics/StringToTQB2NodeConverter.h"
#include "game/objects/Borderblocker.h"
#include "game/objects/Door.h"
#include "game/objects/Rusher.h"
#include "game/objects/Tolmoblocker.h"

namespace {

using b2test::ProbeNode;
using Parameters = std::map<std::string, std::string>;

// The first cast that matches names the object, and a null or unlisted node falls through to "?".
// A class added to the tables below needs a branch here, or its rows would compare against "?".
std::string classOf(TQB2Node* node) {
    if (dynamic_cast<Door*>(node) != nullptr) {
        return "Door";
    }
    if (dynamic_cast<Rusher*>(node) != nullptr) {
        return "Rusher";
    }
    if (dynamic_cast<Tolmoblocker*>(node) != nullptr) {
        return "Tolmoblocker";
    }
    if (dynamic_cast<Borderblocker*>(node) != nullptr) {
        return "Borderblocker";
    }
    if (dynamic_cast<ProbeNode*>(node) != nullptr) {
        return "Probe";
    }
    return "?";
}

// Turns each value into its text, so that the tables can list parameters as plain strings. The
// result is an ordered map, so comparing two of them does not depend on the order in which the
// level scene stored the values.
Parameters textsOf(const engine::ValueMap& values) {
    Parameters texts;
    for (const auto& [key, value] : values) {
        texts[key] = value.asString();
    }
    return texts;
}

class ObjectFactoryTest : public gametest::GameObjectsTest {
  protected:
    // The base fixture comes first because it sets up what the tests build on. The name is
    // registered with a capital P: the game data says "obj=probe", and the first letter is
    // upper-cased before the lookup.
    void SetUp() override {
        GameObjectsTest::SetUp();
        // Stands in for the classes that read parameters.
        StringToTQB2NodeConverter::registerNode("Probe", &ProbeNode::createWithBody);
    }
};

TEST_F(ObjectFactoryTest, TheGamesNamesCreateTheirClassesWithTheirTypes) {
    struct Case {
        const char* name;
        const char* className;
        uint16_t objectType;
    };
    // The two blockers expect type 0, so the type alone could not tell them apart. That is why
    // each row checks the class as well.
    const Case kCases[] = {
        {"Door", "Door", 16},
        {"Rusher", "Rusher", 8},
        {"Tolmoblocker", "Tolmoblocker", 0},
        {"Borderblocker", "Borderblocker", 0},
    };
    float x = 0.0f;
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(StringToTQB2NodeConverter::isNodeRegistered(c.name));
        b2Body* body = readerBox(b2Vec2(x, 1.0f));
        // Moves the next body 2 m along, so each row has a place of its own.
        x += 2.0f;
        // The reference held here keeps the node alive through the checks. The level's registry
        // holds none, as the last check of the loop shows.
        engine::RefPtr<TQB2Node> node =
            StringToTQB2NodeConverter().getBNForString(c.name, body, level);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(classOf(node.get()), c.className);
        EXPECT_EQ(node->getObjectType(), c.objectType);
        EXPECT_EQ(node->getB2Body(), body);
        EXPECT_EQ(node->getGameNode(), level);
        // Body and node must point at each other. The body keeps the node's address as an integer,
        // and casting it back adjusts nothing, so it must have been stored as a TQB2Node pointer.
        EXPECT_EQ(reinterpret_cast<TQB2Node*>(body->GetUserData().pointer), node.get());
        // Made, not registered: that is the game scene's part.
        EXPECT_TRUE(level->getRegistry().empty());
    }
    // An unregistered name gives null, not a substitute object, so a caller has to expect null.
    EXPECT_EQ(StringToTQB2NodeConverter().getBNForString("Nothing", readerBox({0, 5}), level),
              nullptr);
}

TEST_F(ObjectFactoryTest, GameDataCreatesRegistersAndGivesParameters) {
    struct Case {
        const char* name;
        const char* gameData;
        // Expected class names in the order of creation. An empty list means that the body must
        // stay plain scenery.
        std::vector<std::string> classes;
        // Parameters the first object received; calls of its setParameters.
        Parameters parameters;
        // Compared only when the first object is a probe; in the other rows the 0 is not checked.
        int parameterCalls;
    };
    // Commas part the keys, semicolons part the parameters, and a colon parts a name from its
    // value. So "obj=probe,set=x:1;x:2;;y:3" makes one probe, then x is 1, x becomes 2, the empty
    // piece is skipped and y is 3, all handed over in one setParameters call. A set reaches only
    // the object named just before it: in "obj=probe,set=a:1,obj=nothing,set=b:2" the probe gets a
    // but not b.
    const Case kCases[] = {
        {"plain name", "obj=Door", {"Door"}, {}, 0},
        {"keys are lower-cased, the first letter upper-cased", "OBJ=door", {"Door"}, {}, 0},
        {"mixed-case key", "Obj=rusher", {"Rusher"}, {}, 0},
        {"the rest of the name is compared exactly", "obj=TolmoBlocker", {}, {}, 0},
        {"upper-case name", "obj=BORDERBLOCKER", {}, {}, 0},
        {"unknown name", "obj=Nothing", {}, {}, 0},
        {"set after an unknown name", "obj=Nothing,set=a:1", {}, {}, 0},
        {"empty pieces", ",,obj=Door,,", {"Door"}, {}, 0},
        {"obj without a value", "obj=,set=a:1", {}, {}, 0},
        {"set before obj is ignored", "set=facingLeft:1,obj=probe", {"Probe"}, {}, 0},
        {"one parameter", "obj=probe,set=facingLeft:1", {"Probe"}, {{"facingLeft", "1"}}, 1},
        {"a repeated name keeps the last value",
         "obj=probe,set=x:1;x:2;;y:3",
         {"Probe"},
         {{"x", "2"}, {"y", "3"}},
         1},
        {"names keep their case; a parameter without a value is passed over",
         "obj=probe,set=Name:Value;noValue;empty:",
         {"Probe"},
         {{"Name", "Value"}},
         1},
        {"SET and other keys", "obj=probe,SET=a:1,other=5", {"Probe"}, {{"a", "1"}}, 1},
        {"set goes to the last object; an unknown one takes it",
         "obj=probe,set=a:1,obj=nothing,set=b:2",
         {"Probe"},
         {{"a", "1"}},
         1},
        {"two objects on one body", "obj=probe,obj=rusher", {"Probe", "Rusher"}, {}, 0},
    };
    float x = 0.0f;
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.name) + ": " + c.gameData);
        b2Body* body = readerBox(b2Vec2(x, 1.0f));
        x += 2.0f;
        // All rows share one level, so the counter is compared with its value before the row. It
        // must grow by one for each object created: by 2 for "obj=probe,obj=rusher" and by 0 for
        // an unknown name.
        const int counterBefore = level->getNodeCounter();
        const std::vector<TQB2Node*> created = createFromGameData(body, c.gameData);
        std::vector<std::string> classes;
        for (TQB2Node* node : created) {
            classes.push_back(classOf(node));
            EXPECT_EQ(node->getB2Body(), body);
        }
        EXPECT_EQ(classes, c.classes);
        EXPECT_EQ(level->getNodeCounter(), counterBefore + static_cast<int>(created.size()));
        // The checks after this block read the first and last elements, which an empty list does
        // not have, so the row ends here.
        if (created.empty()) {
            // Plain scenery: still static, no object.
            EXPECT_EQ(body->GetUserData().pointer, 0u);
            EXPECT_EQ(body->GetType(), b2_staticBody);
            continue;
        }
        // The body reports to the last object made on it.
        EXPECT_EQ(reinterpret_cast<TQB2Node*>(body->GetUserData().pointer), created.back());
        // Only the first object is looked at. In the row with two objects that is the probe, while
        // the body's user data already names the rusher.
        if (auto* probe = dynamic_cast<ProbeNode*>(created[0])) {
            EXPECT_EQ(probe->parameterCalls, c.parameterCalls);
            EXPECT_EQ(textsOf(probe->parameters), c.parameters);
        }
    }
}

TEST_F(ObjectFactoryTest, TheLevelsPhysicsKeysComeAfterTheObjectsCreation) {
    // Goes through the real level file, so that object creation and the "physics" keys run in the
    // order the game uses. Each object below has a key that contradicts what its creation did; if
    // the keys were applied first, creation would overwrite them and the checks would fail.
    level->loadWorldWithFileName(std::string(TLM_FIXTURES_DIR) +
                                 "/objects/physics_keys_after_objects.svg");
    const auto& registry = level->getRegistry();
    // Stops the test on a wrong size, since the lines below index the registry. They also rely on
    // its order: rusher, blocker, door.
    ASSERT_EQ(registry.size(), 3u);

    // The rusher made its body a sensor; the level's isSensor=0 wins.
    ASSERT_EQ(classOf(registry[0].get()), "Rusher");
    EXPECT_FALSE(registry[0]->getB2Body()->GetFixtureList()->IsSensor());
    // The blocker made its body static; the level's type=dynamic wins.
    ASSERT_EQ(classOf(registry[1].get()), "Tolmoblocker");
    EXPECT_EQ(registry[1]->getB2Body()->GetType(), b2_dynamicBody);
    // Every object starts with gravity scale 1; the level's gravityScale wins.
    ASSERT_EQ(classOf(registry[2].get()), "Door");
    EXPECT_FLOAT_EQ(registry[2]->getB2Body()->GetGravityScale(), 0.5f);
    // Loading also makes the door known to the level, and it is the same node that the registry
    // holds.
    EXPECT_EQ(level->getDoor(), registry[2].get());

    // The unknown object's body stays as plain scenery; the plain rectangle likewise.
    int bodies = 0;
    int scenery = 0;
    // Box2D links its bodies in a list that ends with null. A body without an object is recognised
    // by user data of 0, so 3 bodies with objects and 2 without give the 5 expected below.
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext()) {
        ++bodies;
        if (body->GetUserData().pointer == 0) {
            ++scenery;
            EXPECT_EQ(body->GetType(), b2_staticBody);
        }
    }
    EXPECT_EQ(bodies, 5);
    EXPECT_EQ(scenery, 2);
}

}  // namespace
