/*
 * Registers the factories of three scenes under the names the kit looks them up by; the level
 * scene's name is the game manager's own constant, so both sides share it.
 */
#include "game/application/TLMScenes.h"

#include "TQGameKit/application/StringToSceneConverter.h"
#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/application/TQGKSplashScreen.h"
#include "game/level/TQPRJGameNode.h"
#include "game/menus/ZonesGridSelection.h"

void registerTLMScenes() {
    StringToSceneConverter::registerScene("TQGKSplashScreen", &TQGKSplashScreen::scene);
    StringToSceneConverter::registerScene("ZonesGridSelection", &ZonesGridSelection::scene);
    StringToSceneConverter::registerScene(TQGKGameManager::kGameSceneName, &TQPRJGameNode::scene);
}
