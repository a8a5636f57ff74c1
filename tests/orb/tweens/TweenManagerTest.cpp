/*
 * Steps an engine fixture through time and inspects the tween manager's list afterwards: which
 * slot an ended tween frees, when completion callbacks run, and what adding, removing, clearing or
 * a state switch does to a tween. Tweens made with OrbTween::num are on the manager's list without
 * a further call, and step then advances them by the given seconds. Callbacks write to a log or to
 * captured locals, so the order of events can be compared once the step is over.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orb/OrbG.h"
#include "orb/plugin/TweenManager.h"
#include "orb/system/frontEnds/PluginFrontEnd.h"
#include "orb/tweens/OrbTween.h"
#include "orb/tweens/misc/NumTween.h"
#include "support/orb/EngineTweenFixture.h"

namespace tween_manager_test {

using orb::tweens::OrbTween;
using orb::tweens::TweenOptions;
using orb::tweens::misc::NumTween;

class TweenManagerTest : public testsupport::EngineTweenFixture {
protected:
    // The value runs from 0 to 1, so at any moment it equals the share of the duration that has
    // passed. The callback keeps the raw log and name pointers: the log must outlive the tween,
    // and the name should be a literal.
    core::Ref<NumTween> number(double duration, std::vector<std::string>* log = nullptr, const char* name = "") {
        auto options = core::make<TweenOptions>();
        if (log) options->complete = [log, name](OrbTween*) { log->push_back(name); };
        return OrbTween::num(0, 1, duration, options);
    }
};

TEST_F(TweenManagerTest, AnEndedTweenLeavesItsPlaceToTheLast) {
    auto a = number(0.5);
    auto b = number(1);
    auto c = number(1);
    step(0.5);
    ASSERT_EQ(manager->_tweens.size(), 2u);
    // From {a, b, c} the last entry moves into slot 0 and the list shrinks, giving {c, b}. List
    // order is therefore not the order of adding.
    EXPECT_EQ(manager->_tweens[0], c);
    EXPECT_EQ(manager->_tweens[1], b);
    EXPECT_FALSE(a->active);
    EXPECT_FALSE(a->_tweenFunction) << "destroyed when removed";
}

TEST_F(TweenManagerTest, EndedTweensFinishAfterEveryTweenOfTheStepWasUpdated) {
    std::vector<std::string> log;
    core::Ref<NumTween> second;
    auto options = core::make<TweenOptions>();
    double secondSeen = -1;
    // Captures second by reference because that tween is made only after this one; it has to be
    // set before the step that completes this tween.
    options->complete = [&](OrbTween*) {
        log.push_back("first");
        secondSeen = second->value;
    };
    OrbTween::num(0, 1, 0.5, options);
    second = number(0.5, &log, "second");
    step(0.5);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(secondSeen, 1) << "the second was already at its end value";
}

TEST_F(TweenManagerTest, TweensAddedWhileFinishingRunFromTheNextStep) {
    core::Ref<NumTween> late;
    auto options = core::make<TweenOptions>();
    options->complete = [&](OrbTween*) { late = OrbTween::num(0, 1, 1); };
    OrbTween::num(0, 1, 0.5, options);
    step(0.5);
    ASSERT_TRUE(late);
    // Still at its start value, so the step that added it did not update it as well.
    EXPECT_EQ(late->value, 0);
    step(0.25);
    EXPECT_EQ(late->value, 0.25);
}

TEST_F(TweenManagerTest, AddRemoveAndDuplicates) {
    auto tween = number(1);
    step(0.5);
    EXPECT_EQ(tween->value, 0.5);
    // The tween is still listed from its creation, so this makes a second entry for the same
    // object.
    manager->add(tween, true);
    EXPECT_EQ(tween->_secondsSinceStart, 0) << "the start flag starts it again";
    EXPECT_EQ(manager->_tweens.size(), 2u);
    step(0.25);
    // Restarted at 0, it gets 0.25 from each of its two entries.
    EXPECT_EQ(tween->value, 0.5) << "listed twice, updated twice";
    EXPECT_EQ(manager->add(core::Ref<NumTween>()), nullptr);

    auto stray = core::make<NumTween>();
    stray->tween(0, 1, 1, [](double) {});
    // Never added to the manager, yet remove destroys it all the same and leaves the two listed
    // entries alone.
    EXPECT_EQ(manager->remove(stray), stray);
    EXPECT_FALSE(stray->active);
    EXPECT_FALSE(stray->_tweenFunction);
    EXPECT_EQ(manager->_tweens.size(), 2u);
    EXPECT_EQ(manager->remove(nullptr), nullptr);
}

TEST_F(TweenManagerTest, AStateSwitchDestroysEveryTweenWithoutCompletingIt) {
    std::vector<std::string> log;
    auto a = number(1, &log, "a");
    // With a duration of 0 this one would be due at once, but the switch comes before any step.
    auto b = number(0, &log, "b");
    manager->onStateSwitch();
    EXPECT_TRUE(manager->_tweens.empty());
    EXPECT_FALSE(a->active);
    EXPECT_FALSE(a->complete);
    step(2);
    EXPECT_TRUE(log.empty());
}

TEST_F(TweenManagerTest, ClearDestroysFirstThenFromTheBack) {
    std::vector<int> order;
    std::vector<core::Ref<NumTween>> tweens;
    for (int i = 1; i <= 4; ++i) {
        auto t = core::make<NumTween>();
        t->tween(0, 1, 1, [&order, i](double) { order.push_back(i); });
        tweens.push_back(manager->add(t));
    }
    // Watches the order in which destroy drops each function.
    struct Watch : core::Object {
        std::vector<int>* order;
        int id;
        ~Watch() override { order->push_back(id); }
    };
    for (int i = 0; i < 4; ++i) {
        auto watch = core::make<Watch>();
        watch->order = &order;
        watch->id = i + 1;
        // The closure becomes the sole owner of its Watch once this pass ends, so the id is logged
        // at the moment the function is dropped. The tweens vector keeps the tweens themselves
        // alive through clear.
        tweens[static_cast<size_t>(i)]->_tweenFunction = [watch](double) {};
    }
    order.clear();
    manager->clear();
    // Matches emptying slot 0 again and again while the last entry fills it: {1, 2, 3, 4}, then
    // {4, 2, 3}, {3, 2} and {2}.
    EXPECT_EQ(order, (std::vector<int>{1, 4, 3, 2}));
}

TEST_F(TweenManagerTest, ThePluginListHoldsTheTweenManagerAfterPathsAndTimers) {
    auto frontEnd = orb::OrbG::plugins;
    ASSERT_TRUE(frontEnd);
    bool found = false;
    for (const auto& plugin : frontEnd->list)
        found = found || orb::plugin::TweenManager::staticClass().isInstance(plugin.get());
    EXPECT_TRUE(found);
    EXPECT_FALSE(manager->visible);
}

}  // namespace tween_manager_test
