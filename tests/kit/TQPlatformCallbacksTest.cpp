/*
 * Checks the static entry points through which the platform reports back to the game. A delivery
 * goes straight to the registered receiver, or is lost when there is none.
 */
#include "TQGameKit/services/TQPlatformCallbacks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Writes both kinds of callback into one list, so their order can be checked as well as their
// values.
class RecordingReceiver : public TQPlatformCallbacks {
  public:
    std::vector<std::string> received;
    void receiveServerAchievement(const std::string& id) override {
        received.push_back("achievement " + id);
    }
    void reportSuccessfulConnectionToThirdParty(int type) override {
        received.push_back("connected " + std::to_string(type));
    }
};

TEST(TQPlatformCallbacksTest, CallsReachTheRegisteredReceiverAndAreDroppedWithoutOne) {
    // The receiver is shared by the whole process, so the test starts from a known empty state.
    TQPlatformCallbacks::setReceiver(nullptr);
    // Nobody listens yet: dropped, and not kept for a receiver that comes later.
    TQPlatformCallbacks::deliverServerAchievement("tolmo.ach.0001");
    TQPlatformCallbacks::deliverSuccessfulConnectionToThirdParty(1);

    RecordingReceiver receiver;
    TQPlatformCallbacks::setReceiver(&receiver);
    EXPECT_EQ(TQPlatformCallbacks::getReceiver(), &receiver);
    TQPlatformCallbacks::deliverServerAchievement("tolmo.ach.0003");
    TQPlatformCallbacks::deliverSuccessfulConnectionToThirdParty(2);
    EXPECT_EQ(receiver.received,
              (std::vector<std::string>{"achievement tolmo.ach.0003", "connected 2"}));

    // Also needed for cleanup: the receiver is a local object and must not stay registered after
    // the test.
    TQPlatformCallbacks::setReceiver(nullptr);
    TQPlatformCallbacks::deliverServerAchievement("tolmo.ach.0004");
    EXPECT_EQ(receiver.received.size(), 2u);
}

}  // namespace
