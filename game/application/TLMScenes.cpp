#include "game/application/TLMScenes.h"

#include "TQGameKit/application/StringToSceneConverter.h"
#include "TQGameKit/application/TQGKSplashScreen.h"
#include "game/menus/ZonesGridSelection.h"

void registerTLMScenes() {
    StringToSceneConverter::registerScene("TQGKSplashScreen", &TQGKSplashScreen::scene);
    StringToSceneConverter::registerScene("ZonesGridSelection", &ZonesGridSelection::scene);
    // "TQPRJGameNode" joins when the level scene exists; until then a level request yields no
    // scene and the switch is ignored.
}
