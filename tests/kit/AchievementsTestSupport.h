/*
 * Builds a complete set of resources on disk for each achievement test, then brings up the
 * services that read them. The base fixture supplies the temporary folder and the host; three
 * property lists are written under res_common before the texts are loaded and a scene is started.
 * The bridge member registers itself when the fixture is constructed, so calls made during set-up
 * are recorded too. Tests then advance time in frames and compare the recorded calls with what
 * they expect.
 */
#pragma once

#include <string>
#include <vector>

#include "RecordingPlatformBridge.h"
#include "TQGameKit/services/TQConfig.h"
#include "TQGameKit/services/TQRatingManager.h"
#include "TQGameKit/services/TQSocialGamingManager.h"
#include "TQGameKit/services/TQSocialGamingNotificationManager.h"
#include "TQGameKit/services/TQTextManager.h"
#include "TQGameKit/ui/TQDialogBoxManager.h"
#include "UiTestSupport.h"
#include "engine/platform/Device.h"
#include "engine/scene/Scene.h"

// A running scene, a recording platform bridge, and a resource root with the configuration
// (service identifiers "SVC00".."SVC13" and "OTH00".."OTH13"), the achievement list and a
// localisation file of two columns (en, fr) holding the texts of achievement 0000 only.
class AchievementsTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        std::string current;
        std::string other;
        std::string list;
        // One index drives all three lists, so entries at the same position belong together: k = 3
        // gives SVC03, OTH03 and tolmo.ach.0003.
        for (int k = 0; k < 14; ++k) {
            char buffer[64];
            std::snprintf(buffer, sizeof buffer, "<string>SVC%02d</string>", k);
            current += buffer;
            std::snprintf(buffer, sizeof buffer, "<string>OTH%02d</string>", k);
            other += buffer;
            std::snprintf(buffer, sizeof buffer, "<string>tolmo.ach.%04d</string>", k);
            list += buffer;
        }
        // Leaves the plist element open; each document below adds its own root element and the
        // closing tag.
        const std::string head =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\">";
        engine::test::writeText(dir / "res_common/tlm_config.plist",
                                head +
                                    "<dict><key>storeUrl</key><string>store://tolmo</string>"
                                    "<key>achievementServiceIds</key><array>" +
                                    current +
                                    "</array><key>achievementOtherServiceIds</key><array>" + other +
                                    "</array></dict></plist>");
        engine::test::writeText(dir / "res_common/tqsgm_ach_list.plist",
                                head + "<array>" + list + "</array></plist>");
        // Each array follows the column order of langs, so index 0 is English and index 1 French.
        // The title of achievement 0000 has one entry only, which leaves its French column absent,
        // while both descriptions have two.
        engine::test::writeText(
            dir / "res_common/tqtm_loc.plist",
            head +
                "<dict><key>langs</key><array><string>en</string><string>fr</string></array>"
                "<key>9988</key><array><string>No internet</string><string>Pas d'internet"
                "</string></array>"
                "<key>9996</key><array><string>Refused 1</string><string>R1</string></array>"
                "<key>9997</key><array><string>Sign in 1</string><string>S1</string></array>"
                "<key>9998</key><array><string>Achievement</string><string>Succès</string>"
                "</array>"
                "<key>9999</key><array><string>Well done</string><string>Bravo</string></array>"
                "<key>10000</key><array><string>Refused 2</string><string>R2</string></array>"
                "<key>10001</key><array><string>Sign in 2</string><string>S2</string></array>"
                "<key>99999</key><dict>"
                "<key>tolmo.ach.0000-title</key><array><string>First steps</string></array>"
                "<key>tolmo.ach.0000-predesc</key><array><string>Finish a level</string>"
                "<string>Finis un niveau</string></array>"
                "<key>tolmo.ach.0000-postdesc</key><array><string>You finished a level"
                "</string><string>Tu as fini un niveau</string></array>"
                "</dict></dict></plist>");
        TQConfig::purge();
        // Set before the texts are loaded. The virtual call is made here rather than in a
        // constructor, so a derived fixture's override takes effect.
        engine::Device::setLanguageCode(language());
        TQTextManager::sharedManager()->load();
        scene = engine::Scene::create();
        host.runScene(scene.get());
        host.step();
    }

    void TearDown() override {
        // The clock is set through a static function and would otherwise outlive the test that
        // replaced it.
        TQRatingManager::setClock(nullptr);
        scene = nullptr;
        UiTest::TearDown();
    }

    virtual std::string language() const { return "en"; }

    // The bridge calls other than the network checks.
    std::vector<std::string> serviceCalls() const {
        std::vector<std::string> out;
        for (const std::string& call : bridge.calls) {
            // Network checks are dropped by exact match with the line the bridge records; the
            // remaining calls keep their order.
            if (call != "isNetworkAvailable") {
                out.push_back(call);
            }
        }
        return out;
    }

    static TQSettingsManager* settings() { return TQSettingsManager::sharedManager(); }
    // Converts at 60 frames per second and rounds to the nearest frame, since the cast alone
    // truncates: 0.33 s is 19.8 frames, plus 0.5 is 20.3, so 20 frames run. Meant for times that
    // are not negative.
    static void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }

    kit::test::RecordingPlatformBridge bridge;
    engine::RefPtr<engine::Scene> scene;
};
