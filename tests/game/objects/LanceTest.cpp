// The lance: its parts and hit boxes, its tip animations, the frame-time
// correction of their rates, and the death ray's course.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <span>
#include <string>

#include "core/Error.h"
#include "objects/Lance.h"
#include "objects/Player.h"
#include "orb/OrbG.h"
#include "orb/addons/rigid/OrbRigidState.h"
#include "orb/animation/OrbAnimation.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/group/OrbGroup.h"
#include "orb/util/OrbPoint.h"
#include "platform/display/BitmapData.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/InteractionListener.h"
#include "rigid/callbacks/InteractionType.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/phys/Body.h"
#include "rigid/space/Space.h"
#include "support/game/KnightArena.h"
#include "support/orb/SpriteScene.h"
#include "utilities/Globals.h"
#include "utilities/extensionClasses/Collider.h"

namespace lance_test {

using objects::Lance;
using orb::addons::rigid::OrbRigidState;
using utilities::Globals;
using utilities::extensionClasses::Collider;

// Puts one lance under test into a full arena, held by a knight who stands still. Tests either
// update the lance alone, for its animations and rates, or the whole arena, when the world has to
// report touches.
class LanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::resetForTests();
        // Frames on time: the lance's rates are its base rates.
        Globals::elapsedTime = 16;
        // Built after the reset, which would otherwise wipe what the arena sets up, and before the
        // lance is added to its layer below.
        arena = std::make_unique<testsupport::KnightArena>();
        // A knight that stands (it is in no layer that updates it), with its
        // own lance and hit boxes out of the world: only the lance under
        // test touches anything.
        knight = core::make<objects::Player>(0);
        knight->reset(100, 100);
        // Each of these boxes could otherwise meet the target or the tested lance and spoil the
        // touch counts.
        for (Collider* box : {knight->colliderBody.get(), knight->colliderFace.get(), knight->lance->collider.get()})
            box->set_physicsEnabled(false);
        lance = core::make<Lance>(knight.get());
        Globals::lanceLayer->add(lance);
    }
    void TearDown() override {
        Globals::elapsedTime = 0;
        Globals::resetForTests();
    }

    // An animation that has no name yet reads as an empty string, so a comparison fails plainly
    // instead of throwing.
    std::string tip() const { return lance->animation->get_name().value_or(""); }
    std::string ray() const { return lance->_deathRay->animation->get_name().value_or(""); }
    static bool member(const core::Ref<orb::group::OrbGroup>& layer, const orb::OrbBasic* object) {
        for (const auto& m : layer->members)
            if (m.get() == object) return true;
        return false;
    }
    // Updates the lance alone until its tip animation has finished.
    void finishTip() {
        // The cap of 200 updates keeps an animation that never finishes from hanging the run.
        for (int i = 0; i < 200 && !lance->animation->get_finished(); ++i) lance->update();
        // A fatal assertion in a helper returns only from the helper, so the calling test carries
        // on after a failure here.
        ASSERT_TRUE(lance->animation->get_finished());
    }
    // A knight's hit box 200 pixels ahead of the lance, where only the death
    // ray reaches, and a count of the lance touches on it.
    int& horseAhead() {
        // The fixture holds the target, as the collider is given only a raw pointer to it.
        target = core::make<orb::OrbSprite>(lance->x + 200, lance->y);
        Globals::collisionLayer->add(
            core::make<Collider>(target.get(), Globals::collisionTypeHorse, core::make<orb::util::OrbPoint>(16, 8)));
        auto handler = core::make<core::Function>([this](std::span<const core::Value>) {
            ++touches;
            return core::Value();
        });
        // Listens for BEGIN only, so an overlap that lasts over many steps counts once. The count
        // is returned by reference, which lets a test read it again after each update.
        OrbRigidState::space->get_listeners()->add(core::make<rigid::callbacks::InteractionListener>(
            rigid::callbacks::CbEvent::get_BEGIN(), rigid::callbacks::InteractionType::get_SENSOR(),
            core::Value(Globals::collisionTypeLance), core::Value(Globals::collisionTypeHorse), handler));
        return touches;
    }

    // Members are destroyed in reverse order: the target, the lance and the knight are released
    // first, then the arena, and the engine last.
    orbscene::EngineSetup engine{640, 360};
    std::unique_ptr<testsupport::KnightArena> arena;
    core::Ref<objects::Player> knight;
    core::Ref<Lance> lance;
    core::Ref<orb::OrbSprite> target;
    int touches = 0;
};

TEST_F(LanceTest, ANewLanceShowsItsEmptyTipAndKeepsItsDeathRayOut) {
    EXPECT_EQ(tip(), "empty");
    EXPECT_EQ(lance->animation->frameIndex, 0);
    EXPECT_EQ(lance->frameWidth, 44);
    EXPECT_EQ(lance->x, 100);
    EXPECT_EQ(lance->parent.get(), knight.get());
    EXPECT_EQ(lance->_player.get(), knight.get());

    ASSERT_EQ(lance->_children.size(), 2u);
    EXPECT_EQ(lance->_children[0], lance->laserOrigin);
    EXPECT_EQ(lance->_childrenOffset[0]->x, 50);
    EXPECT_EQ(lance->_childrenOffset[0]->y, 1);
    EXPECT_EQ(lance->laserOrigin->frameWidth, 1);
    EXPECT_FALSE(lance->laserOrigin->visible);
    EXPECT_TRUE(member(Globals::lanceLayer, lance->laserOrigin.get()));

    EXPECT_EQ(lance->_children[1], lance->_deathRay);
    EXPECT_EQ(lance->_childrenOffset[1]->x, 25);
    EXPECT_EQ(lance->_childrenOffset[1]->y, -6);
    EXPECT_EQ(lance->_deathRay->frameWidth, 678);
    EXPECT_FALSE(lance->_deathRay->visible);
    EXPECT_FALSE(member(Globals::lanceLayer, lance->_deathRay.get()));

    EXPECT_TRUE(member(Globals::collisionLayer, lance->collider.get()));
    EXPECT_TRUE(member(Globals::collisionLayer, lance->colliderDeathray.get()));
    EXPECT_EQ(lance->collider->body->get_space(), OrbRigidState::space);
    EXPECT_FALSE(lance->colliderDeathray->body->get_space());
    EXPECT_FALSE(lance->colliderDeathray->physicsEnabled);

    // With the ray out of the world, five arena updates must leave a target 200 pixels ahead
    // untouched, although the lance's own box is active.
    int& begins = horseAhead();
    for (int i = 0; i < 5; ++i) arena->update();
    EXPECT_EQ(begins, 0);
}

TEST_F(LanceTest, TheTipSwellsOnceAndTheLoopsResume) {
    lance->SetTheTipPowerLevel(4);
    EXPECT_EQ(tip(), "HighPowerIn");
    lance->update();
    lance->SetTheTipPowerLevel(4);
    EXPECT_EQ(tip(), "HighPowerIn") << "nothing until the swelling has ended";
    finishTip();
    // The end of the swelling does not start the loop by itself; it takes another call with the
    // level.
    lance->SetTheTipPowerLevel(4);
    EXPECT_EQ(tip(), "HighPowerLoop");
    for (double level : {2.0, 3.0, 4.0}) {
        lance->SetTheTipPowerLevel(level);
        EXPECT_EQ(tip(), "HighPowerLoop") << level;
    }
    // The default level drops the tip to the low loop directly, with no animation in between.
    lance->SetTheTipPowerLevel();
    EXPECT_EQ(tip(), "lowPowerLoop");

    lance->SetTheTipPowerLevel(-1);
    EXPECT_EQ(tip(), "out");
    for (int i = 0; i < 8; ++i) lance->update();
    const int32_t reached = lance->animation->frameIndex;
    // If the animation still stood on frame 15, a restart could not be told from no restart, and
    // the check below would prove nothing.
    ASSERT_NE(reached, 15) << "out has moved on";
    lance->SetTheTipPowerLevel(-1);
    EXPECT_EQ(lance->animation->frameIndex, reached) << "a running out is not restarted";
}

TEST_F(LanceTest, TheRatesFollowHowLateTheFrameWas) {
    // The finite rows fit factor = real seconds / game seconds - 1 and rate = 10 * (1 + factor):
    // 24 ms against 0.016 s gives 1.5 - 1 = 0.5 and a rate of 15. The last two rows divide by
    // zero: 0 / 0 counts as on time, while 32 / 0 leaves an infinite factor but must not reach the
    // rate.
    struct Case {
        int32_t frameMilliseconds;
        double elapsed;
        double factor;
        int32_t rate;
    } cases[] = {
        {32, 0.016, 1, 20},
        {16, 0.016, 0, 10},
        {24, 0.016, 0.5, 15},
        {0, 0, 0, 10},                                         // not a number: on time
        {32, 0, std::numeric_limits<double>::infinity(), 10},  // no game time: the base rate
    };
    lance->SetTheTipPowerLevel(1);
    for (const Case& c : cases) {
        Globals::elapsedTime = c.frameMilliseconds;
        orb::OrbG::elapsed = c.elapsed;
        lance->update();
        // Exact equality also holds for infinity, where a tolerance check would subtract infinity
        // from itself and fail.
        EXPECT_EQ(lance->slowDownFactor, c.factor) << c.frameMilliseconds << " ms";
        ASSERT_TRUE(lance->animation->get_curAnim());
        EXPECT_EQ(lance->animation->get_curAnim()->frameRate, c.rate) << c.frameMilliseconds << " ms";
    }
}

TEST_F(LanceTest, TheDeathRayKillsFromTheUpdateAfterItsEntranceAndStopsAtOnce) {
    int& begins = horseAhead();
    lance->EnableDeathray();
    EXPECT_TRUE(lance->_deathRay->visible);
    EXPECT_TRUE(member(Globals::lanceLayer, lance->_deathRay.get()));
    EXPECT_EQ(ray(), "in");

    int updates = 0;
    // Waits for the ray's box to enter the world. The name is checked before each update, so the
    // box may not join while the entrance is still playing.
    while (!lance->colliderDeathray->body->get_space() && updates < 100) {
        EXPECT_EQ(ray(), "in");
        arena->update();
        ++updates;
    }
    ASSERT_LT(updates, 100);
    // Two frames at 10 per second last 0.2 s, which is 12.5 steps of 16 ms, so a box that appears
    // within 10 updates came too early.
    EXPECT_GT(updates, 10) << "two frames at 10 per second";
    EXPECT_EQ(ray(), "loop");
    // The box has joined but no step has seen it yet; the touch is reported in the next update.
    EXPECT_EQ(begins, 0);
    arena->update();
    EXPECT_EQ(begins, 1);

    lance->SetTheTipPowerLevel(4);
    arena->update();
    EXPECT_EQ(tip(), "lowPowerLoop") << "the tip stays low while the ray is out";

    lance->DisableDeathray();
    // Checked with no update in between: the box leaves the world within the call, while the
    // picture still plays its way out.
    EXPECT_FALSE(lance->colliderDeathray->body->get_space());
    EXPECT_EQ(ray(), "out");
    for (int i = 0; i < 100 && lance->_deathRay->visible; ++i) arena->update();
    EXPECT_FALSE(lance->_deathRay->visible);
    EXPECT_FALSE(member(Globals::lanceLayer, lance->_deathRay.get()));
    // Still the single touch from before: the fading ray adds none.
    EXPECT_EQ(begins, 1);

    lance->EnableDeathray();
    EXPECT_TRUE(member(Globals::lanceLayer, lance->_deathRay.get())) << "back in for the next one";
}

// The constructor refuses a null knight with a core::Error, so a lance that exists was given one.
TEST_F(LanceTest, ALanceNeedsAKnight) { EXPECT_THROW(core::make<Lance>(nullptr), core::Error); }

}  // namespace lance_test
