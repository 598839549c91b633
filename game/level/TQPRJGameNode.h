#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "TQGameKit/physics/TQB2GameNode.h"
#include "TQGameKit/terrain/TQFilledPolygonBatchNode.h"
#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/SpriteBatchNode.h"
#include "game/level/TLMStillFlockWatch.h"
#include "game/objects/TLMObjectLevel.h"
#include "game/objects/Tolmo.h"

class Door;
class TQPRJHUD;

namespace engine {
class Scene;
}  // namespace engine

// The game's level scene layer: the kit's physics game layer with this game's rules on top. It
// loads the sheets a level needs and draws each kind of object in its own layer, turns the level's
// "style" into sky, clouds, colours and decorations, plays the ambience of the level, animates
// grass, ropes and lights, records each attempt, holds the level still until the player first
// grabs the hero, routes touches to the hero and the chickens, keeps the counters of chickens and
// puzzle pieces, and ends the level: won when the door closes with every chicken saved, lost when
// every chicken is lost or the hero falls out. What a win records is TLMLevelRecords'.
//
// Child z orders of the layer, back to front: sky 0, clouds 1, fireflies 93, decorations 94,
// objects behind 95, ground and plain objects 96, chickens 98, hero 100, objects in front 102,
// fireflies 103. The HUD is the layer's sibling in the scene, at z 10.
class TQPRJGameNode : public TQB2GameNode, public TLMObjectLevel {
  public:
    // Design aspect ratio (480 x 320); wider screens shift the layer to the right.
    static constexpr float kDesignAspectRatio = 1.5f;
    static constexpr int kHUDZOrder = 10;
    // Preferred graphics parents of the game's objects (0 and 1 are the kit's).
    static constexpr uint16_t kGfxParentTolmo = 3;
    static constexpr uint16_t kGfxParentAis = 4;
    static constexpr uint16_t kGfxParentBackObjs = 5;
    static constexpr uint16_t kGfxParentPlainObjects = 6;
    static constexpr uint16_t kGfxParentFilledPolygons = 7;
    static constexpr uint16_t kGfxParentFrontObjs = 8;
    // Touch rules, metres.
    static constexpr float kHeroGrabRadius = 2.15f;
    static constexpr float kChickenTapRadius = 1.5f;
    static constexpr float kChickenNearRadius = 0.5f;
    // The attempt is held still (loading) until the hero is grabbed; the time is counted in
    // periods of this many seconds.
    static constexpr float kTimerPeriodSeconds = 15.0f;
    // The automatic help offer opens at this many retries of a level never won.
    static constexpr int kHelpOfferRetries = 4;

    // The level scene: a new scene holding a new level layer and its HUD (z 10), the back key
    // enabled, the layer shifted on wide screens. Null when the layer cannot be made. The level
    // is loaded afterwards by the game manager (loadWorldWithFileName).
    static engine::Scene* scene();
    // The same scene around a layer made elsewhere (a subclass that also keeps what the level
    // reader reported, for tools); null for a null layer.
    static engine::Scene* sceneWithLayer(TQPRJGameNode* layer);
    static TQPRJGameNode* create();

    TQPRJHUD* getPRJHUD() const;
    // The hero's selection ring is the HUD's.
    engine::Sprite* getHeroSelectionRing() const override;
    void setHeroSelectionRing(engine::Sprite* ring) override;

    // --- Door -------------------------------------------------------------------------------
    // The level's door registers itself when it is created; not owned (the registry holds it).
    void setDoor(Door* value) override { door = value; }
    Door* getDoor() const override { return door; }
    // The door has finished closing: the level is won when every chicken has been saved, and
    // lost when the rest of the flock is dead.
    void closeDoor() override;

    // --- Counters ---------------------------------------------------------------------------
    // A chicken went through the door.
    void increaseSavedChickensCount(uint16_t count) override;
    // A chicken died; the level is lost when no chicken is left walking (every other one died
    // or is in the door).
    void increaseLostChickensCount(uint16_t count) override;
    // Whether every chicken is saved or lost with one at least lost: the level can no longer be
    // won and ends as a game over.
    bool canNoLongerBeWon() const;
    // Chickens (objects of type 4) present when the level was loaded.
    uint16_t getChickensCount() const { return chickensCount; }
    uint16_t getSavedChickensCount() const { return savedChickensCount; }
    uint16_t getLostChickensCount() const { return lostChickensCount; }
    // A puzzle piece was collected.
    void increasePuzzleCount() override;
    uint16_t getPuzzleCount() const override { return puzzleCount; }
    // Puzzle pieces (objects of type 512) present when the level was loaded.
    uint16_t getPuzzleTotalCount() const { return puzzleTotalCount; }
    // 1 without pieces collected, 3 with all, otherwise 2.
    uint16_t getFinalStarsCount() const;
    uint16_t getFifteenSecondsCount() const { return fifteenSecondsCount; }
    void fifteenSecondsTimer(float dt);

    // --- Level --------------------------------------------------------------------------------
    int16_t getStyle() const override { return style; }
    int16_t getTutorialNumber() const { return tutorialNumber; }
    bool isLevelStarted() const { return levelStarted; }
    // The attempt starts: the level stops waiting (the first grab of the hero and the player help
    // do this).
    void startLevel() { levelStarted = true; }
    bool isPlayerHelpUsed() const { return playerHelpUsed; }
    // The level number as shown: "%d" of its index, or the letter of a bonus level.
    std::string getDisplayLevelNumber() const;
    // The ambience track of a level index: "tlm_bgm_ambience_0<index mod 3>".
    static std::string ambienceMusicForIndex(int index);
    // The picture files a level's "style" names: its sky, its clouds, and its decoration sheet
    // with that sheet's texture (the level tool checks that they exist).
    struct StyleFiles {
        std::string sky;
        std::string clouds;
        std::string decorationSheet;
        std::string decorationTexture;
    };
    static StyleFiles styleFiles(int style);
    // The hero while it is dragged; null otherwise.
    Tolmo* getSelectedTolmo() const { return selectedTolmo.get(); }

    engine::SpriteBatchNode* getBackBatchNodeObjs() const { return backBatchNodeObjs.get(); }
    engine::SpriteBatchNode* getBatchNodeTolmo() const { return batchNodeTolmo.get(); }
    engine::SpriteBatchNode* getBatchNodeAis() const { return batchNodeAis.get(); }
    engine::SpriteBatchNode* getFrontBatchNodeObjs() const { return frontBatchNodeObjs.get(); }
    engine::SpriteBatchNode* getBatchNodeDeco() const { return batchNodeDeco.get(); }
    engine::Node* getPlainObjectsNode() const { return plainObjectsNode.get(); }
    // The ground's parent (preferred parent 7): made on first use.
    TQFilledPolygonBatchNode* getFilledPolygonsBatchNode() const {
        return filledPolygonsBatchNode.get();
    }
    engine::Sprite* getSky() const { return sky.get(); }
    engine::Sprite* getClouds() const { return clouds.get(); }

    // --- Player help ----------------------------------------------------------------------------
    // Gives every chicken wings (once per attempt); the level no longer waits for the first grab.
    void launchPlayerHelp();

    // --- Records (TLMLevelRecords) ----------------------------------------------------------
    void recordGlobalTimeSpentInLevel();
    void reportFlurryLevelEndEvent(bool failed);
    void unlockWinContent() override;

    // --- Hooks --------------------------------------------------------------------------------
    void prjPreloadResources() override;
    void prjLoadGraphics() override;
    int prjAddTQB2Node(TQB2Node* node, int depth) override;
    void prjSvgSetGlobalParameters(const engine::ValueMap& parameters) override;
    void prjSvgGfxCallbackWithSprite(engine::Sprite* sprite, const std::string& name) override;
    void prjLoadedWorldLogic() override;
    void prjUpdate() override;
    void prjResetContent() override;
    bool prjMouseDown(const b2Vec2& point) override;
    bool prjMouseUp(const b2Vec2& point) override;
    bool prjMouseMove(const b2Vec2& point) override;
    void gameWin() override;
    void gameOver() override;
    // The back key: closes the help screen when it is shown, otherwise leaves the level.
    void keyBackClicked() override;

    // Decoration loops.
    void grassAnimationBlock(engine::Sprite* sprite);
    void lightAnimationBlock(engine::Sprite* sprite);

  protected:
    TQPRJGameNode() = default;
    ~TQPRJGameNode() override;

  private:
    void createStyle(int16_t value);
    // The ground's batch: made on first use, z 96.
    engine::Node* filledPolygonsParent();
    // Gives the ground batch its textures and moves the grounds' polygons into it (the terrain's
    // part of the load; see TQPRJGameNodeTerrain.cpp).
    void loadFilledPolygonsIntoBatch();
    // A frame of play with no chicken moving counts towards the standstill that makes the HUD
    // offer a retry (TLMStillFlockWatch).
    void watchForStandstill();

    TLMStillFlockWatch stillFlockWatch;
    // The flock of the frame, kept so that each frame reuses its room.
    std::vector<TLMStillFlockWatch::Chicken> stillFlock;
    bool levelStarted = false;
    bool playerHelpUsed = false;
    bool tutorialPending = false;
    int16_t style = 0;
    int16_t tutorialNumber = 0;
    uint16_t chickensCount = 0;
    uint16_t savedChickensCount = 0;
    uint16_t lostChickensCount = 0;
    uint16_t puzzleTotalCount = 0;
    uint16_t puzzleCount = 0;
    engine::RefPtr<engine::SpriteBatchNode> frontBatchNodeObjs;
    engine::RefPtr<engine::SpriteBatchNode> batchNodeTolmo;
    engine::RefPtr<engine::SpriteBatchNode> batchNodeAis;
    engine::RefPtr<engine::SpriteBatchNode> backBatchNodeObjs;
    engine::RefPtr<engine::SpriteBatchNode> batchNodeDeco;
    engine::RefPtr<TQFilledPolygonBatchNode> filledPolygonsBatchNode;
    engine::RefPtr<engine::Node> plainObjectsNode;
    engine::RefPtr<engine::Sprite> sky;
    engine::RefPtr<engine::Sprite> clouds;
    engine::RefPtr<engine::ParticleSystem> backFireflies;
    engine::RefPtr<engine::ParticleSystem> frontFireflies;
    // Kept alive while dragged: the hero may be removed (fallen out) before the finger lifts.
    engine::RefPtr<Tolmo> selectedTolmo;
    b2Body* selectedBody = nullptr;
    Door* door = nullptr;
    uint16_t fifteenSecondsCount = 0;
};
