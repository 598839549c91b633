/*
 * Checks the engine's easing actions by wrapping each one around a probe interval that stores the
 * progress it receives, then comparing the stored value with curves worked out here in double
 * precision. The curve tests need no scene or clock: they call update directly and read the probe
 * back, for clones and reverses too, since the probe answers both with a fresh probe. The last
 * test instead runs two eased moves and a callback in a sequence, stepped frame by frame through
 * the director's scheduler.
 */
#include "engine/actions/ActionEase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <typeinfo>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionMove.h"
#include "engine/actions/Sequence.h"
#include "engine/base/Scheduler.h"
#include "engine/director/Director.h"
#include "engine/scene/Node.h"
#include "tests/support/DirectorTime.h"
#include "tests/support/SingleInstances.h"

namespace engine {
namespace {

using ::testing::ElementsAre;

const double kPi = 3.14159265358979323846;

// An interval that records the progress it is given.
class ProgressProbe : public ActionInterval {
  public:
    static ProgressProbe* create() {
        auto* probe = new ProgressProbe();
        probe->initWithDuration(1.0f);
        probe->autorelease();
        return probe;
    }
    void update(float t) override { last = t; }
    // A clone does not inherit the recorded value but starts again at -100, so the clone check
    // below passes only if the copied ease drove its own inner action.
    ProgressProbe* clone() const override { return create(); }
    // Not null, so that an ease around a probe has an inner reverse to wrap.
    ProgressProbe* reverse() const override { return create(); }

    // Far outside what the curves yield, so an ease that never forwards its progress fails the
    // first comparison.
    float last = -100.0f;
};

class EaseTest : public tlmtest::SingleInstancesTest {};

// The textbook curves, in double precision, written out independently of the engine's.
double elasticWave(double u, double p) {
    // The quarter-period shift starts the wave at its trough: for u = 0 it is sin(-pi / 2) = -1,
    // so elastic out begins at 2^0 * -1 + 1 = 0.
    return std::sin((u - p / 4.0) * 2.0 * kPi / p);
}

TEST_F(EaseTest, EachEaseFollowsItsFormula) {
    struct Case {
        const char* name;
        std::function<ActionEase*(ActionInterval*)> make;
        std::function<double(double)> formula;
    };
    // A bare power does not reach its end point: 2^(10 * (0 - 1)) is about 0.00098, not 0. The
    // exponential and elastic rows therefore return such ends outright.
    const Case kCases[] = {
        {"exponential in", [](ActionInterval* a) { return EaseExponentialIn::create(a); },
         [](double t) { return t == 0 ? 0 : std::pow(2.0, 10 * (t - 1)); }},
        {"exponential out", [](ActionInterval* a) { return EaseExponentialOut::create(a); },
         [](double t) { return t == 1 ? 1 : 1 - std::pow(2.0, -10 * t); }},
        {"exponential in-out", [](ActionInterval* a) { return EaseExponentialInOut::create(a); },
         [](double t) {
             if (t == 0 || t == 1) {
                 return t;
             }
             t *= 2;
             // The halves meet at t = 0.5, where both expressions give 0.5. For t = 0.25 the
             // doubled value is 0.5 and the result 0.5 * 2^-5 = 0.015625.
             return t < 1 ? 0.5 * std::pow(2.0, 10 * (t - 1))
                          : 0.5 * (2 - std::pow(2.0, -10 * (t - 1)));
         }},
        {"sine in", [](ActionInterval* a) { return EaseSineIn::create(a); },
         [](double t) { return 1 - std::cos(t * kPi / 2); }},
        {"sine out", [](ActionInterval* a) { return EaseSineOut::create(a); },
         [](double t) { return std::sin(t * kPi / 2); }},
        {"sine in-out", [](ActionInterval* a) { return EaseSineInOut::create(a); },
         [](double t) { return -0.5 * (std::cos(kPi * t) - 1); }},
        {"elastic in, default period 0.3",
         [](ActionInterval* a) { return EaseElasticIn::create(a); },
         [](double t) {
             return t == 0 || t == 1 ? t : -std::pow(2.0, 10 * (t - 1)) * elasticWave(t - 1, 0.3);
         }},
        {"elastic out, default period 0.3",
         [](ActionInterval* a) { return EaseElasticOut::create(a); },
         [](double t) {
             // The curve overshoots before it settles: at t = 0.1 it is 2^-1 * sin(30 degrees) + 1
             // = 1.25.
             return t == 0 || t == 1 ? t : std::pow(2.0, -10 * t) * elasticWave(t, 0.3) + 1;
         }},
        {"elastic out, period 0.5",
         [](ActionInterval* a) { return EaseElasticOut::create(a, 0.5f); },
         [](double t) {
             return t == 0 || t == 1 ? t : std::pow(2.0, -10 * t) * elasticWave(t, 0.5) + 1;
         }},
        {"elastic in-out, period 0.5",
         [](ActionInterval* a) { return EaseElasticInOut::create(a, 0.5f); },
         [](double t) {
             if (t == 0 || t == 1) {
                 return t;
             }
             // Maps 0..1 to -1..1, which puts the middle at the wave's trough, where both branches
             // give 0.5.
             t = t * 2 - 1;
             return t < 0 ? -0.5 * std::pow(2.0, 10 * t) * elasticWave(t, 0.5)
                          : 0.5 * std::pow(2.0, -10 * t) * elasticWave(t, 0.5) + 1;
         }},
        {"ease in, rate 2", [](ActionInterval* a) { return EaseIn::create(a, 2); },
         [](double t) { return t * t; }},
        {"ease in, rate 1 is linear", [](ActionInterval* a) { return EaseIn::create(a, 1); },
         [](double t) { return t; }},
        {"ease out, rate 3", [](ActionInterval* a) { return EaseOut::create(a, 3); },
         [](double t) { return 1 - std::pow(1 - t, 3); }},
        {"ease in-out, rate 2", [](ActionInterval* a) { return EaseInOut::create(a, 2); },
         [](double t) {
             t *= 2;
             return t < 1 ? 0.5 * std::pow(t, 2) : 1 - 0.5 * std::pow(2 - t, 2);
         }},
    };
    // Both ends, the middle where the in-out curves change branch, and pairs that mirror each
    // other around it.
    const float kPoints[] = {0.0f, 0.1f, 0.25f, 0.4f, 0.5f, 0.6f, 0.75f, 0.9f, 1.0f};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ProgressProbe* probe = ProgressProbe::create();
        ActionEase* ease = c.make(probe);
        ASSERT_NE(ease, nullptr);
        EXPECT_EQ(ease->getInnerAction(), probe);
        EXPECT_FLOAT_EQ(ease->getDuration(), probe->getDuration());
        ease->startWithTarget(nullptr);
        for (float t : kPoints) {
            ease->update(t);
            // The formula gets the same float widened to double, so the rounding of a point such
            // as 0.1f does not count as an error of the ease.
            EXPECT_NEAR(probe->last, c.formula(t), 2e-6) << "t = " << t;
        }
        // The ends are exact, so that an eased action ends exactly where it should.
        ease->update(0.0f);
        // The loop left the probe at progress 1, so the 0 must come from this update.
        EXPECT_EQ(probe->last, 0.0f);
        ease->update(1.0f);
        EXPECT_EQ(probe->last, 1.0f);
        // A clone eases the same way.
        ActionEase* copy = ease->clone();
        auto* copiedProbe = static_cast<ProgressProbe*>(copy->getInnerAction());
        EXPECT_NE(copiedProbe, probe);
        copy->update(0.4f);
        EXPECT_NEAR(copiedProbe->last, c.formula(0.4f), 2e-6);
    }
}

TEST_F(EaseTest, ReversesMirrorTheCurve) {
    struct Case {
        const char* name;
        ActionEase* ease;
        // A reference, because std::type_info cannot be copied; the object typeid names lives
        // until the program ends.
        const std::type_info& reverseType;
    };
    auto probe = [] { return ProgressProbe::create(); };
    // The elastic rows use a period other than the default, so a reverse that dropped it would
    // miss the mirror check: elastic out at 0.7 is 1 with period 0.4 but about 1.004 with 0.3.
    const Case kCases[] = {
        {"exponential in", EaseExponentialIn::create(probe()), typeid(EaseExponentialOut)},
        {"exponential out", EaseExponentialOut::create(probe()), typeid(EaseExponentialIn)},
        {"exponential in-out", EaseExponentialInOut::create(probe()), typeid(EaseExponentialInOut)},
        {"sine in", EaseSineIn::create(probe()), typeid(EaseSineOut)},
        {"sine out", EaseSineOut::create(probe()), typeid(EaseSineIn)},
        {"sine in-out", EaseSineInOut::create(probe()), typeid(EaseSineInOut)},
        {"elastic in", EaseElasticIn::create(probe(), 0.4f), typeid(EaseElasticOut)},
        {"elastic out", EaseElasticOut::create(probe(), 0.4f), typeid(EaseElasticIn)},
        {"elastic in-out", EaseElasticInOut::create(probe(), 0.4f), typeid(EaseElasticInOut)},
        {"ease in", EaseIn::create(probe(), 2), typeid(EaseOut)},
        {"ease out", EaseOut::create(probe(), 2), typeid(EaseIn)},
        {"ease in-out", EaseInOut::create(probe(), 2), typeid(EaseInOut)},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ActionEase* back = c.ease->reverse();
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(typeid(*back), c.reverseType);
        // Mirrored: the reverse at t is the original's complement at 1 - t.
        c.ease->update(0.3f);
        // For ease in at rate 2 this is 0.3 * 0.3 = 0.09, and ease out at 0.7 must give 1 - 0.3 *
        // 0.3 = 0.91.
        float forward = static_cast<ProgressProbe*>(c.ease->getInnerAction())->last;
        back->update(0.7f);
        float backward = static_cast<ProgressProbe*>(back->getInnerAction())->last;
        EXPECT_NEAR(backward, 1.0f - forward, 1e-5f);
    }
    // No reverse without an inner reverse.
    EXPECT_EQ(EaseSineIn::create(MoveTo::create(1, Vec2()))->reverse(), nullptr);
}

TEST_F(EaseTest, BadParametersFallBackAndMissingActionsGiveNull) {
    // The wave divides by the period, so zero has no curve to follow.
    EXPECT_FLOAT_EQ(EaseElasticOut::create(ProgressProbe::create(), 0.0f)->getPeriod(),
                    EaseElastic::kDefaultPeriod);
    EXPECT_FLOAT_EQ(EaseElasticIn::create(ProgressProbe::create(), -1.0f)->getPeriod(),
                    EaseElastic::kDefaultPeriod);
    EXPECT_FLOAT_EQ(EaseIn::create(ProgressProbe::create(), -2.0f)->getRate(), 1.0f);
    // NaN compares false with every number, so a plain test for a rate below zero would not catch
    // it.
    EXPECT_FLOAT_EQ(EaseInOut::create(ProgressProbe::create(), NAN)->getRate(), 1.0f);
    EXPECT_EQ(EaseExponentialOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseElasticOut::create(nullptr), nullptr);
    EXPECT_EQ(EaseOut::create(nullptr, 2), nullptr);
}

TEST_F(EaseTest, EasedActionsKeepTheirTiming) {
    RefPtr<Node> node = Node::create();
    tlmtest::giveDirectorTime(node.get());
    node->onEnter();
    std::vector<float> xAtCall;
    int callFrame = 0;
    int frame = 0;
    node->runAction(Sequence::create(
        {EaseExponentialOut::create(MoveBy::create(0.5f, Vec2(100, 0))),
         EaseSineInOut::create(MoveBy::create(0.5f, Vec2(0, 100))), CallFunc::create([&] {
             callFrame = frame;
             xAtCall.push_back(node->getPositionX());
         })}));
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    // 45 frames are 0.75 s: 30 for the first move and 15 of the second's 30. The callback reads
    // this same counter through its reference capture.
    for (frame = 1; frame <= 45; ++frame) {
        scheduler->update(1.0f / 60.0f);
    }
    // Half-way through the second move: the sine in-out is at one half.
    EXPECT_FLOAT_EQ(node->getPositionX(), 100.0f);
    EXPECT_NEAR(node->getPositionY(), 50.0f, 1e-3f);
    // Goes on from frame 46, where the first loop left the counter, to one full second.
    for (; frame <= 60; ++frame) {
        scheduler->update(1.0f / 60.0f);
    }
    // Sixty rounded float steps must still finish both moves on frame 60, not one frame late.
    EXPECT_EQ(callFrame, 60);
    EXPECT_THAT(xAtCall, ElementsAre(100.0f));
    EXPECT_FLOAT_EQ(node->getPositionY(), 100.0f);
}

}  // namespace
}  // namespace engine
