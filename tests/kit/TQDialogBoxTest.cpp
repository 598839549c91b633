/*
 * Drives dialog boxes through a simulated host and checks their queueing, timing, layout and
 * buttons. Creating a box also puts it in the shared TQDialogBoxManager queue: the front box is
 * attached to the running scene, and the next one starts when that box has gone. The tests advance
 * time frame by frame and send touches through the host, then read the box's state, the queue's
 * length and the counts kept by the choice target.
 */
#include "TQGameKit/ui/TQDialogBox.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "TQGameKit/application/TQGKGameManager.h"
#include "TQGameKit/ui/TQDialogBoxManager.h"
#include "TQGameKit/ui/TQMenuItemSprite.h"
#include "TQGameKit/ui/TQPopupQueues.h"
#include "TQGameKit/ui/TQScale9Sprite.h"
#include "UiTestSupport.h"
#include "engine/renderer/PngCodec.h"
#include "engine/scene/Scene.h"
#include "engine/text/LabelProtocol.h"

namespace {

// A target that counts the choices it is told of.
class ChoiceTarget : public engine::Ref {
  public:
    int ok = 0;
    int no = 0;
};

class TQDialogBoxTest : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // The frame picture and the two button frames (48 x 32 points).
        std::vector<uint8_t> pixels(24 * 24 * 4, 255);
        std::vector<uint8_t> png;
        std::string error;
        // The picture is generated, 24 x 24 opaque white pixels, so the tests need no image asset.
        // The iterator range used for the string below keeps the zero bytes a PNG contains.
        ASSERT_TRUE(engine::PngCodec::encodeRgba(pixels.data(), 24, 24, png, error));
        engine::test::writeText(dir / "res_common/tqs9.png", std::string(png.begin(), png.end()));
        addFrame(TQDialogBox::kOkFrame, 48, 32);
        addFrame(TQDialogBox::kNoFrame, 48, 32);
        // The scene has to be running before a test creates a box, because shown() recognises a
        // visible box by its parent being this scene.
        scene = engine::Scene::create();
        host.runScene(scene.get());
        host.step();
        target = new ChoiceTarget();
        // The RefPtr keeps the target alive for the test, while autorelease() gives up the
        // reference that came with new.
        target->autorelease();
    }
    void TearDown() override {
        scene = nullptr;
        UiTest::TearDown();
    }

    // Both callbacks capture the plain pointer, so the fixture's target must outlive the box. Only
    // the closing animation differs between the tests that use this helper.
    TQDialogBox* boxWithButtons(bool closeAnimated) {
        ChoiceTarget* t = target.get();
        return TQDialogBox::createWithTitle(
            "Rate", "Would you?", 0.5f, t, true, [t] { ++t->ok; }, true, [t] { ++t->no; }, false,
            closeAnimated);
    }

    // Turns seconds into whole frames at 60 per second. Adding 0.5 rounds to the nearest frame, so
    // 1.9 s gives 114 frames even if the float product falls slightly below 114.
    static void seconds(float s) { frames(static_cast<int>(s * 60.0f + 0.5f)); }
    bool shown(TQDialogBox* box) const { return box->getParent() == scene.get(); }
    TQDialogBoxManager* queue() const { return TQDialogBoxManager::sharedManager(); }

    // Press and release carry the same touch id so that they form one touch, with a frame after
    // each. Passing different points simulates a finger that slides before lifting.
    void tap(const engine::Vec2& down, const engine::Vec2& up) {
        host.touchDownAt(7, down);
        host.step();
        host.touchUpAt(7, up);
        host.step();
    }

    engine::RefPtr<engine::Scene> scene;
    engine::RefPtr<ChoiceTarget> target;
};

TEST_F(TQDialogBoxTest, TwoBoxesOfOneFrameShowOneAfterTheOther) {
    engine::RefPtr<TQDialogBox> first =
        TQDialogBox::createWithDelay(2, "", "one", 0.5f, true, false);
    engine::RefPtr<TQDialogBox> second =
        TQDialogBox::createWithDelay(2, "", "two", 0.5f, true, false);
    // The count includes the box on show, so it is 2 here and falls to 1 once the first box has
    // gone.
    EXPECT_EQ(queue()->getObjectCount(), 2u);
    EXPECT_TRUE(shown(first.get()));
    EXPECT_TRUE(first->isActivated());
    EXPECT_FALSE(shown(second.get()));
    EXPECT_FALSE(second->isActivated());
    EXPECT_EQ(first->getLocalZOrder(), INT_MAX);
    seconds(1.9f);
    EXPECT_TRUE(shown(first.get()));
    EXPECT_FALSE(shown(second.get()));
    // 1.9 + 0.2 = 2.1 s, just past the first box's delay of 2 s. It has no closing animation, so
    // it leaves at once.
    seconds(0.2f);
    EXPECT_FALSE(shown(first.get()));
    EXPECT_TRUE(shown(second.get())) << "the next box starts when the first has gone";
    EXPECT_EQ(queue()->getObjectCount(), 1u);
}

TEST_F(TQDialogBoxTest, AnAutoHidingBoxClosesWithItsAnimation) {
    engine::RefPtr<TQDialogBox> box =
        TQDialogBox::createWithDelay(2, "Title", "text", 0.5f, true, true);
    engine::RefPtr<TQDialogBox> next =
        TQDialogBox::createWithDelay(0, "", "next", 0.5f, false, false);
    EXPECT_FLOAT_EQ(box->getContainer()->getScale(), 0.0f) << "opens from nothing";
    seconds(0.6f);
    EXPECT_FLOAT_EQ(box->getContainer()->getScale(), 1.0f);
    // 0.6 + 1.5 = 2.1 s after creation: the delay of 2 s includes the opening animation. The steps
    // below reach 2.45 s, still within the closing animation, and then 2.55 s, past its end at 2.5
    // s.
    seconds(1.5f);
    EXPECT_TRUE(box->isHiding());
    EXPECT_TRUE(shown(box.get())) << "still closing";
    seconds(0.35f);
    EXPECT_TRUE(shown(box.get()));
    seconds(0.1f);
    EXPECT_FALSE(shown(box.get())) << "gone after 2 + 0.5 s";
    EXPECT_TRUE(shown(next.get()));
    seconds(10);
    EXPECT_TRUE(shown(next.get())) << "a delay of 0 never hides";
}

TEST_F(TQDialogBoxTest, ALongTextIsScaledToThirtyPointsNarrowerThanTheWindow) {
    const std::string longText(200, 'W');
    TQDialogBox* box = TQDialogBox::createWithDelay(0, "", longText, 0.5f, false, false);
    engine::Node* label = box->getTextLabel();
    ASSERT_NE(label, nullptr);
    const float window = engine::Director::getInstance()->getWinSize().width;
    // The content size doesn't include the label's own scale, so the width on screen is the
    // product of the two.
    EXPECT_NEAR(label->getContentSize().width * label->getScale(), window - 30.0f, 0.01f);
    EXPECT_LT(label->getScale(), 0.5f);
    // This box waits behind the first one, yet its label already has its final scale: the text is
    // fitted at creation, not when the box is shown.
    TQDialogBox* shortBox = TQDialogBox::createWithDelay(0, "", "Hi", 0.5f, false, false);
    EXPECT_FLOAT_EQ(shortBox->getTextLabel()->getScale(), 0.5f) << "short texts keep their scale";
}

TEST_F(TQDialogBoxTest, LayoutOfTitleTextAndButtons) {
    TQDialogBox* box = boxWithButtons(false);
    engine::Node* title = box->getTitleLabel();
    engine::Node* text = box->getTextLabel();
    ASSERT_NE(title, nullptr);
    ASSERT_NE(text, nullptr);
    ASSERT_NE(box->getOkItem(), nullptr);
    ASSERT_NE(box->getNoItem(), nullptr);
    // Title above text above the buttons, No left of OK, all inside the frame.
    EXPECT_GT(title->getPositionY(), text->getPositionY());
    EXPECT_LT(box->getNoRect().getMaxX(), box->getOkRect().getMinX());
    // The button rectangle is in the coordinates touches use, whereas a label's position is
    // relative to its parent. Adding 160 makes the two heights comparable.
    EXPECT_LT(box->getOkRect().getMaxY(), 160 + text->getPositionY());
    EXPECT_FLOAT_EQ(box->getOkRect().size.width, 48.0f);
    const engine::Size frame = box->getBackground()->getContentSize();
    EXPECT_GE(frame.width, box->getBoxContentSize().width);
    // Two buttons of 48 points and 10 more make 106 points, the least width the contents may take.
    EXPECT_GE(box->getBoxContentSize().width, 48.0f * 2 + 10.0f);
}

TEST_F(TQDialogBoxTest, TheFirstButtonPressWins) {
    engine::RefPtr<TQDialogBox> box = boxWithButtons(true);
    // The box gets a frame to register for touches, since a tap sent before that would not reach
    // it.
    host.step();
    ASSERT_TRUE(box->isTouchRegistered());
    // (24, 16) is half of the 48 x 32 button frame, so both points lie at the centre of their
    // button.
    const engine::Vec2 ok = box->getOkRect().origin + engine::Vec2(24, 16);
    const engine::Vec2 no = box->getNoRect().origin + engine::Vec2(24, 16);
    tap(ok, ok);
    EXPECT_TRUE(box->isHiding());
    tap(no, no);  // during the closing animation
    // Calling the handler directly bypasses touch handling, so the first choice has to hold in the
    // handlers too, not just by ignoring touches while the box closes.
    box->btnNo(nullptr);
    seconds(1);
    EXPECT_EQ(target->ok, 1);
    EXPECT_EQ(target->no, 0);
    EXPECT_FALSE(shown(box.get()));
    EXPECT_EQ(queue()->getObjectCount(), 0u);
}

TEST_F(TQDialogBoxTest, ATouchThatLeavesTheButtonActivatesNothing) {
    engine::RefPtr<TQDialogBox> box = boxWithButtons(false);
    host.step();
    const engine::Vec2 ok = box->getOkRect().origin + engine::Vec2(24, 16);
    // The press lands on OK but the release at (5, 5) is outside it. The button must also lose its
    // selected look, and the second tap shows that the box still accepts a choice.
    tap(ok, engine::Vec2(5, 5));
    seconds(0.2f);
    EXPECT_EQ(target->ok, 0);
    EXPECT_TRUE(shown(box.get()));
    EXPECT_FALSE(box->getOkItem()->isSelected());
    tap(ok, ok);
    seconds(0.2f);
    EXPECT_EQ(target->ok, 1) << "a box without closing animation still tells its target";
    EXPECT_FALSE(shown(box.get()));
}

TEST_F(TQDialogBoxTest, ChangingSceneRemovesEveryQueuedBox) {
    engine::RefPtr<TQDialogBox> a = TQDialogBox::createWithDelay(0, "", "a", 0.5f, false, false);
    engine::RefPtr<TQDialogBox> b = TQDialogBox::createWithDelay(0, "", "b", 0.5f, false, false);
    // Removing the shown box normally starts the next one. Clearing the queues must not do so,
    // which is why b is checked again after a further frame.
    TQPopupQueues::getShared()->removeAllObjectsInQueues();
    EXPECT_EQ(queue()->getObjectCount(), 0u);
    EXPECT_FALSE(shown(a.get()));
    EXPECT_FALSE(shown(b.get()));
    EXPECT_FALSE(a->isActivated());
    host.step();
    EXPECT_FALSE(shown(b.get())) << "the waiting box did not start either";
}

TEST_F(TQDialogBoxTest, QueuedBoxesMoveToAnotherParentAndKeepTheirAnimations) {
    engine::RefPtr<TQDialogBox> box = TQDialogBox::createWithDelay(0, "", "a", 0.5f, true, false);
    engine::RefPtr<TQDialogBox> waiting =
        TQDialogBox::createWithDelay(0, "", "b", 0.5f, false, false);
    // Six frames in, the opening is under way but not finished, so the scale lies strictly between
    // 0 and 1 and there is a running action to preserve.
    seconds(0.1f);
    const float opening = box->getContainer()->getScale();
    ASSERT_GT(opening, 0.0f);
    ASSERT_LT(opening, 1.0f);
    // The boxes are detached from the old parent before they are linked to the new one. They stay
    // in the queue meanwhile, so the count is still 2 afterwards.
    queue()->removeLinkBetweenObjectsAndParents();
    EXPECT_EQ(box->getParent(), nullptr);
    engine::RefPtr<engine::Scene> other = engine::Scene::create();
    queue()->linkObjectsToParent(other.get());
    EXPECT_EQ(box->getParent(), other.get());
    EXPECT_EQ(box->getLocalZOrder(), INT_MAX);
    EXPECT_EQ(waiting->getParent(), other.get()) << "every queued box goes along";
    EXPECT_EQ(queue()->getObjectCount(), 2u);
    EXPECT_GT(box->getContainer()->getNumberOfRunningActions(), 0u)
        << "detached without clean-up: the opening goes on";
}

TEST_F(TQDialogBoxTest, TheGameManagersMessagesAreDialogBoxes) {
    TQGKGameManager::sharedManager()->showDialogBox("Locked", 2);
    // With a third argument the first string becomes the title and the third the text. Without it,
    // as in the call above, the first string is the text and no title label is made.
    TQGKGameManager::sharedManager()->showDialogBox("Title", 0, "Body");
    ASSERT_EQ(queue()->getObjectCount(), 2u);
    // The queue hands out its entries under a more general type, so the cast also proves that the
    // message is a TQDialogBox.
    auto* first = dynamic_cast<TQDialogBox*>(queue()->getObjects()[0].get());
    auto* second = dynamic_cast<TQDialogBox*>(queue()->getObjects()[1].get());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The label is returned as a plain node, and its string can be read only through
    // LabelProtocol.
    EXPECT_EQ(dynamic_cast<engine::LabelProtocol*>(first->getTextLabel())->getString(), "Locked");
    EXPECT_EQ(first->getTitleLabel(), nullptr);
    EXPECT_FLOAT_EQ(first->getTextLabel()->getScale(), 0.5f);
    EXPECT_FLOAT_EQ(first->getAutoHideDelay(), 2.0f);
    EXPECT_EQ(dynamic_cast<engine::LabelProtocol*>(second->getTitleLabel())->getString(), "Title");
}

}  // namespace
