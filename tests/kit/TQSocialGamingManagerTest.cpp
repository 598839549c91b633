/*
 * Runs the achievement manager against a recording bridge and checks what a step leaves behind:
 * saved settings, service calls in order, and pop-ups or dialog boxes in their queues. An unlock
 * travels from the game to the settings, the service, analytics and a pop-up. Identifiers coming
 * from the service take the opposite way and wait in slots until the take-over writes them to the
 * settings. The managers are shared instances, so tests clear bridge.calls, purge managers or let
 * time pass before checking the step they are about.
 */
#include "TQGameKit/services/TQSocialGamingManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AchievementsTestSupport.h"
#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/services/TQPRJIdentifierConverter.h"
#include "TQGameKit/services/TQSocialGamingNotification.h"
#include "TQGameKit/ui/TQDialogBox.h"
#include "TQGameKit/ui/TQPopupQueues.h"
#include "engine/text/LabelProtocol.h"

namespace {

using Strings = std::vector<std::string>;

class TQSocialGamingManagerTest : public AchievementsTest {
  protected:
    // Looked up on each call rather than kept, so a test that purges the manager reaches the new
    // instance afterwards.
    static TQSocialGamingManager* achievements() { return TQSocialGamingManager::sharedManager(); }
    static TQSocialGamingNotificationManager* notifications() {
        return TQSocialGamingNotificationManager::sharedManager();
    }
    static std::string labelText(engine::Node* label) {
        auto* l = dynamic_cast<engine::LabelProtocol*>(label);
        return l ? l->getString() : "<none>";
    }
};

TEST_F(TQSocialGamingManagerTest, EarningAnAchievementOnANewDevice) {
    // Through the game manager, as the game calls it.
    TQGKGameManager::sharedManager()->unlockAchievement("tolmo.ach.0000");
    // The achievement's own identifier is the settings key of its earned flag; "tqgk_achearc"
    // holds how many have been earned.
    EXPECT_TRUE(settings()->getBool("tolmo.ach.0000"));
    EXPECT_EQ(settings()->getInt("tqgk_achearc"), 1);
    // Vector equality also fixes the order: service first, then the event of this achievement,
    // then the new total. The service gets its own identifier, SVC00, not the one the game uses.
    EXPECT_EQ(serviceCalls(), (Strings{"achievementsUnlock SVC00",
                                       "analyticsLogEvent Achievement_00_FirstLevelCompleted",
                                       "analyticsLogEvent Achievements_Count count=1"}));
    ASSERT_EQ(notifications()->getObjectCount(), 1u);
    // This reference keeps the pop-up alive after the queue and the scene let go of it, so that
    // getParent() can still be asked at the end.
    engine::RefPtr<TQSocialGamingNotification> pop(
        dynamic_cast<TQSocialGamingNotification*>(notifications()->getFirstObject()));
    ASSERT_NE(pop, nullptr);
    EXPECT_EQ(labelText(pop->getTitleLabel()), "First steps");
    EXPECT_EQ(labelText(pop->getTextLabel()), "You finished a level");
    EXPECT_EQ(pop->getParent(), scene.get());
    // The position is the pop-up's centre. With a background 60 high, top is 350 and the lower
    // edge lies at 320, the upper edge of the window.
    const float top = 320 + pop->getBackgroundHeight() / 2;
    EXPECT_FLOAT_EQ(pop->getPositionY(), top) << "starts just above the window";
    seconds(0.5f);
    // After sliding in, the pop-up has moved down by its height plus its border. For a height of
    // 60 the centre is at 290 less the border, which leaves a gap of one border above it.
    EXPECT_NEAR(pop->getPositionY(),
                top - pop->getBackgroundHeight() - pop->getBackgroundBorderHeight(), 0.01f);
    seconds(3.0f);
    EXPECT_EQ(pop->getParent(), scene.get()) << "stays 3 s";
    // The steps add up to 3.9 s. Together with the check at 3.5 s this brackets the removal at 3.8
    // s.
    seconds(0.4f);
    EXPECT_EQ(notifications()->getObjectCount(), 0u) << "gone after 3.8 s";
    EXPECT_EQ(pop->getParent(), nullptr);
}

TEST_F(TQSocialGamingManagerTest, AnAchievementIsEarnedOnce) {
    achievements()->unlockAchievement("tolmo.ach.0003");
    // Drops the calls of the first unlock, so that the empty list below speaks for the second one
    // alone.
    bridge.calls.clear();
    achievements()->unlockAchievement("tolmo.ach.0003");
    EXPECT_EQ(settings()->getInt("tqgk_achearc"), 1);
    EXPECT_TRUE(serviceCalls().empty());
    // No time has passed, so the first pop-up is still queued; a second one would make the count
    // 2.
    EXPECT_EQ(notifications()->getObjectCount(), 1u);
    // Identifiers of no row are no achievements of this game.
    achievements()->unlockAchievement("tolmo.ach.0099");
    achievements()->unlockAchievement("");
    EXPECT_EQ(settings()->getInt("tqgk_achearc"), 1);
    EXPECT_FALSE(settings()->getBool("tolmo.ach.0099"));
}

TEST_F(TQSocialGamingManagerTest, TwoAchievementsOfOneFrameShowOneAfterTheOther) {
    achievements()->unlockAchievement("tolmo.ach.0001");
    achievements()->unlockAchievement("tolmo.ach.0002");
    ASSERT_EQ(notifications()->getObjectCount(), 2u);
    // Both are queued at once, but the second has no parent until its turn. The reference is taken
    // now because its index changes once the first pop-up leaves the queue.
    engine::RefPtr<TQQueueObject> second = notifications()->getObjects()[1];
    EXPECT_EQ(second->getParent(), nullptr);
    // Still within the 3.8 s of the first pop-up; the next 0.2 s bring the total to 3.9 s and hand
    // over to the second.
    seconds(3.7f);
    EXPECT_EQ(second->getParent(), nullptr);
    seconds(0.2f);
    EXPECT_EQ(second->getParent(), scene.get());
    EXPECT_TRUE(second->isActivated());
    EXPECT_EQ(settings()->getInt("tqgk_achearc"), 2);
}

TEST_F(TQSocialGamingManagerTest, TheServicesAchievementsAreTakenOverSilently) {
    achievements()->unlockAchievement("tolmo.ach.0004");
    // Longer than the 3.8 s a pop-up lasts, so the queue is empty again and the later count of 0
    // can be put down to the silent take-over.
    seconds(5);
    bridge.calls.clear();
    achievements()->receiveServerAchievement("SVC04");  // already earned here
    achievements()->receiveServerAchievement("SVC05");
    EXPECT_TRUE(achievements()->areServerAchievementsPending());
    EXPECT_FALSE(settings()->getBool("tolmo.ach.0005")) << "waits for the take-over";
    achievements()->syncLocalAchievementsWithServerReceived();
    EXPECT_TRUE(settings()->getBool("tolmo.ach.0005"));
    // Two, not three: the unlock made it 1, SVC05 adds one, and SVC04 is skipped because its
    // achievement was already earned.
    EXPECT_EQ(settings()->getInt("tqgk_achearc"), 2);
    EXPECT_EQ(serviceCalls(), (Strings{"analyticsLogEvent Achievement_05_World_II_AllStars",
                                       "analyticsLogEvent Achievements_Count count=2"}))
        << "logged but not sent back";
    EXPECT_EQ(notifications()->getObjectCount(), 0u) << "no pop-up";
    EXPECT_FALSE(achievements()->areServerAchievementsPending());
    // An empty string marks a free slot, so the take-over has to blank the slots as well as end
    // the pending state.
    for (const std::string& slot : achievements()->getPendingServerAchievements()) {
        EXPECT_TRUE(slot.empty());
    }
}

TEST_F(TQSocialGamingManagerTest, MoreThanFourteenReceivedAreDropped) {
    for (int k = 0; k < 14; ++k) {
        // Pads to two digits to match the service's identifiers: 7 gives "SVC07" and 13 gives
        // "SVC13".
        achievements()->receiveServerAchievement("SVC" + std::string(k < 10 ? "0" : "") +
                                                 std::to_string(k));
    }
    achievements()->receiveServerAchievement("SVC00");
    // Slots fill in order of arrival, so the fourteenth identifier sits in the last one and a
    // further arrival does not push it out.
    EXPECT_EQ(achievements()->getPendingServerAchievements().back(), "SVC13");
    achievements()->receiveServerAchievement("UNKNOWN");
    achievements()->syncLocalAchievementsWithServerReceived();
    // The fourteen identifiers match fourteen rows of the table, and each one counts once.
    EXPECT_EQ(settings()->getInt("tqgk_achearc"), 14);
}

TEST_F(TQSocialGamingManagerTest, ConnectingToTheService) {
    EXPECT_EQ(achievements()->getThirdPartyServiceType(), 2) << "before any sign-in";
    achievements()->connectToThirdParty();
    EXPECT_TRUE(serviceCalls().empty()) << "no sign-in without a network";
    bridge.networkAvailable = true;
    achievements()->connectToThirdParty();
    EXPECT_EQ(serviceCalls(), (Strings{"achievementsConnect"}));
    // Sign-in ends through the platform callback, which passes the service type on to the manager.
    // From then on connecting again makes no call.
    TQPlatformCallbacks::deliverSuccessfulConnectionToThirdParty(1);
    EXPECT_EQ(achievements()->getThirdPartyServiceType(), 1);
    bridge.calls.clear();
    achievements()->connectToThirdParty();
    EXPECT_TRUE(serviceCalls().empty()) << "already connected";
    TQPlatformCallbacks::deliverServerAchievement("SVC07");
    // The callback for received achievements ends in the same slots as receiveServerAchievement,
    // starting with the first.
    EXPECT_EQ(achievements()->getPendingServerAchievements()[0], "SVC07");
}

TEST_F(TQSocialGamingManagerTest, LocalAchievementsAreSentAgainToAConnectedService) {
    achievements()->unlockAchievement("tolmo.ach.0006");
    achievements()->unlockAchievement("tolmo.ach.0011");
    bridge.calls.clear();
    achievements()->sendLocalAchievementsToServer();
    EXPECT_EQ(serviceCalls(), (Strings{"achievementsIsAvailable"})) << "not connected";
    bridge.calls.clear();
    bridge.networkAvailable = true;
    bridge.achievementsAvailable = true;
    // Sending needs both a reported connection and a service that says it is available, so the
    // test sets up the two before trying again.
    achievements()->reportSuccessfulConnectionToThirdParty(2);
    achievements()->sendLocalAchievementsToServer();
    // Availability is asked once for the whole batch. Both achievements go out again although
    // unlocking had already sent them, and rows not yet earned are left out.
    EXPECT_EQ(serviceCalls(), (Strings{"achievementsIsAvailable", "achievementsUnlock SVC06",
                                       "achievementsUnlock SVC11"}));
}

TEST_F(TQSocialGamingManagerTest, TextsFallBackToTheFirstColumnThenToTheTextLines) {
    // The language is chosen when the texts load, so the old manager is purged and the device
    // language set before load().
    TQTextManager::purgeManager();
    engine::Device::setLanguageCode("fr");
    TQTextManager::sharedManager()->load();
    EXPECT_EQ(achievements()->getAchievementTitle("tolmo.ach.0000"), "First steps")
        << "no French title: the first column";
    EXPECT_EQ(achievements()->getAchievementPreDesc("tolmo.ach.0000"), "Finis un niveau");
    EXPECT_EQ(achievements()->getAchievementPostDesc("tolmo.ach.0000"), "Tu as fini un niveau");
    // This achievement has no texts of its own here, so general text lines in the current language
    // stand in for them.
    EXPECT_EQ(achievements()->getAchievementTitle("tolmo.ach.0001"), "Succès");
    EXPECT_EQ(achievements()->getAchievementPostDesc("tolmo.ach.0001"), "Bravo");
    EXPECT_EQ(achievements()->getAchievementPreDesc("tolmo.ach.0001"), "...");
}

TEST_F(TQSocialGamingManagerTest, TheIdentifierTable) {
    const TQPRJIdentifierConverter converter;
    EXPECT_EQ(converter.getCurrentPlatformIdentifierForOriginalIdentifier("tolmo.ach.0012"),
              "SVC12");
    EXPECT_EQ(converter.getOriginalIdentifierForCurrentPlatformIdentifier("SVC13"),
              "tolmo.ach.0013");
    EXPECT_EQ(converter.getOriginalIdentifierForCurrentPlatformIdentifier("OTH13"), "")
        << "the other platform's column is not this service's";
    // The event title is found by the other platform's identifier too, unlike the conversion
    // above. An unknown identifier gives a title that can still be logged, not an empty string.
    EXPECT_EQ(converter.getAchievementEventTitleForFlurry("OTH07"),
              "Achievement_07_Curious_LookedAtCredits");
    EXPECT_EQ(converter.getAchievementEventTitleForFlurry("nothing"), "Achievement_Unknown");
}

TEST_F(TQSocialGamingManagerTest, ShowingTheServicesListAndItsMessages) {
    struct Case {
        const char* name;
        bool network;
        bool shown;
        int serviceType;  // 0: none signed in
        bool result;
        const char* message;  // null: none
        bool connects;
    };
    const Case cases[] = {
        {"no network", false, false, 0, false, "No internet", false},
        {"shown", true, true, 1, true, nullptr, false},
        {"not signed in, service 1", true, false, 1, false, "Sign in 1", false},
        {"not signed in, none connected", true, false, 0, false, "Sign in 2", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Connection state and open boxes would otherwise carry over from one row to the next and
        // change its message or its count.
        TQSocialGamingManager::purgeManager();
        TQDialogBoxManager::sharedManager()->removeAllObjectsInQueue();
        bridge.calls.clear();
        bridge.networkAvailable = c.network;
        bridge.achievementsShown = c.shown;
        // With 0 nothing is reported and the type keeps its starting value of 2. That is why the
        // last row expects "Sign in 2" and a connection attempt, while a reported service 1 gives
        // "Sign in 1" and none.
        if (c.serviceType) {
            achievements()->reportSuccessfulConnectionToThirdParty(c.serviceType);
        }
        EXPECT_EQ(TQGKGameManager::sharedManager()->showThirdPartyAchievements(), c.result);
        TQDialogBoxManager* boxes = TQDialogBoxManager::sharedManager();
        if (c.message) {
            ASSERT_EQ(boxes->getObjectCount(), 1u);
            auto* box = dynamic_cast<TQDialogBox*>(boxes->getFirstObject());
            EXPECT_EQ(labelText(box->getTextLabel()), c.message);
            EXPECT_FLOAT_EQ(box->getAutoHideDelay(), 2.0f);
        } else {
            EXPECT_EQ(boxes->getObjectCount(), 0u);
        }
        const Strings calls = serviceCalls();
        // Other service calls may be in the list, so just the connection attempts are counted.
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "achievementsConnect"),
                  c.connects ? 1 : 0);
    }
}

TEST_F(TQSocialGamingManagerTest, AChangeOfSceneRemovesQueuedNotifications) {
    achievements()->unlockAchievement("tolmo.ach.0001");
    achievements()->unlockAchievement("tolmo.ach.0002");
    TQPopupQueues::getShared()->removeAllObjectsInQueues();
    EXPECT_EQ(notifications()->getObjectCount(), 0u);
    // After one more frame neither the pop-up that was showing nor the one waiting behind it may
    // be a child of the scene.
    host.step();
    for (const engine::RefPtr<engine::Node>& child : scene->getChildren()) {
        EXPECT_EQ(dynamic_cast<TQSocialGamingNotification*>(child.get()), nullptr);
    }
}

}  // namespace
