/*
 * Copies the state of the title scene into a report, finding the title layer in the running scene
 * and reading the page and world numbers from the shared managers and the button data from the
 * levels page, and leaves the report untouched when no scene runs or it has no title layer.
 */
#include "game/menus/TitleReport.h"

#include "TQGameKit/settings/TQSettingsManager.h"
#include "engine/director/Director.h"
#include "engine/scene/Scene.h"
#include "game/menus/LevelsNode.h"
#include "game/menus/ZonesGridSelection.h"
#include "game/progression/TLMWorldsManager.h"

void addTitleToReport(nlohmann::json& report) {
    const engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene == nullptr) {
        return;
    }
    const ZonesGridSelection* title = nullptr;
    // Looks at direct children, which is where ZonesGridSelection::scene puts its layer.
    for (const engine::RefPtr<engine::Node>& child : scene->getChildren()) {
        title = dynamic_cast<const ZonesGridSelection*>(child.get());
        if (title != nullptr) {
            break;
        }
    }
    if (title == nullptr) {
        return;
    }
    nlohmann::json part;
    part["page"] = TQSettingsManager::sharedManager()->getTempInt(ZonesGridSelection::kPageKey);
    part["world"] = TLMWorldsManager::sharedManager()->getCurrentWorldNumber();
    // While there is no levels page the key is left out rather than set to an empty array.
    if (const LevelsNode* levels = title->getLevelsPage()) {
        nlohmann::json buttons = nlohmann::json::array();
        for (const LevelsNode::LevelEntry& entry : levels->getEntries()) {
            buttons.push_back({{"name", entry.name},
                               {"playable", entry.playable},
                               {"caption", entry.caption},
                               {"stars", entry.stars},
                               {"mark", entry.mark}});
        }
        part["levels"] = buttons;
    }
    report["title"] = part;
}
