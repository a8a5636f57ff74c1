// The pick-ups: the effect and duration of each kind, a timed effect
// replaced by the next, hearts, the drift against the knights, the fade,
// and removal with its shine, once or several times in one update.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Error.h"
#include "objects/Lance.h"
#include "objects/Player.h"
#include "objects/powerUps/DeathRay.h"
#include "objects/powerUps/Haste.h"
#include "objects/powerUps/Heart.h"
#include "objects/powerUps/HoldPosition.h"
#include "objects/powerUps/PowerUp.h"
#include "objects/powerUps/RapidFire.h"
#include "objects/powerUps/Reverse.h"
#include "objects/powerUps/TripleShot.h"
#include "orb/OrbG.h"
#include "orb/animation/OrbAnimation.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/group/OrbGroup.h"
#include "orb/util/OrbPoint.h"
#include "rigid/phys/Body.h"
#include "support/TraceCapture.h"
#include "support/game/KnightArena.h"
#include "support/game/RecordingSounds.h"
#include "support/motion/TweenLibraryWorld.h"
#include "support/orb/SpriteScene.h"
#include "utilities/Globals.h"
#include "utilities/Sound.h"
#include "utilities/extensionClasses/Collider.h"

namespace power_up_test {

using objects::Player;
using objects::powerUps::PowerUp;
using utilities::Globals;

// Each test gets a fresh arena with its knights, a fixed step of 16 ms, and a tween clock it moves
// by hand with frameAt. Pick-ups reach the knight by a direct Activate call, and a timed effect
// ends when timeRunsOut runs the action left on the knight, so no test has to wait out a
// countdown.
class PowerUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::resetForTests();
        Globals::elapsedTime = 16;
        arena = std::make_unique<testsupport::KnightArena>();
        knight = arena->knight(0);
    }
    void TearDown() override {
        // The list of knights is static. Left filled, it would keep steering pick-ups in the next
        // test, and the drift test relies on starting with none.
        PowerUp::players.clear();
        // The arena goes before the globals are reset, so its teardown still finds the state it
        // was built with.
        arena.reset();
        Globals::elapsedTime = 0;
        Globals::resetForTests();
    }

    // Adding the pick-up to the layer gives it a second owner besides the returned reference, so a
    // test that wants it destroyed has to take it out of the layer as well.
    template <class Kind>
    core::Ref<Kind> drop(double x = 300, double y = 200) {
        auto made = core::make<Kind>(x, y);
        Globals::powerUpLayer->add(made);
        return made;
    }
    // The pending deactivation runs as the knight's countdown would run it.
    void timeRunsOut(Player& k) {
        ASSERT_TRUE(k._delayedAction);
        // The action is copied first because running it may replace or clear the knight's own,
        // which would destroy the function while it is still executing. The timer is set to -1,
        // the value it has when nothing is pending.
        auto action = k._delayedAction;
        k._delayedActionTimer = -1;
        action(k);
    }
    // The name is optional, so a shine with no animation playing gives an empty string instead of
    // failing.
    static std::string shine(const PowerUp& p) { return p._shineSprite->animation->get_name().value_or(""); }

    testsupport::TweenLibraryWorld tweens;
    testsupport::TraceCapture traces;
    testsupport::RecordingSounds sounds;
    orbscene::EngineSetup engine{640, 360};
    std::unique_ptr<testsupport::KnightArena> arena;
    core::Ref<Player> knight;
};

// Each kind goes through a whole cycle on one knight: taken, effect on, pick-up destroyed, time
// run out, effect off. The cycles share the knight, so an effect that was not fully undone would
// leak into the following ones.
TEST_F(PowerUpTest, EachTimedKindSwitchesItsEffectForItsDuration) {
    struct Case {
        const char* name;
        std::function<core::Ref<PowerUp>()> make;
        std::function<bool(const Player&)> on;
        double duration;
        const std::string* sound;
    };
    const Case cases[] = {
        {"death ray", [this]() -> core::Ref<PowerUp> { return drop<objects::powerUps::DeathRay>(); },
         [](const Player& k) { return k.deathRay && k.turnSpeed == 0.5 && k.lance->_deathRayActive; }, 210,
         &utilities::Sound::deathray},
        {"haste", [this]() -> core::Ref<PowerUp> { return drop<objects::powerUps::Haste>(); },
         [](const Player& k) { return k.haste; }, 300, &utilities::Sound::haste},
        {"hold position", [this]() -> core::Ref<PowerUp> { return drop<objects::powerUps::HoldPosition>(); },
         [](const Player& k) { return k.holdPosition && !k.allowMovement; }, 300, &utilities::Sound::holdposition},
        {"rapid fire", [this]() -> core::Ref<PowerUp> { return drop<objects::powerUps::RapidFire>(); },
         [](const Player& k) { return k.rapidFire; }, 300, &utilities::Sound::rapidfire},
        {"reverse", [this]() -> core::Ref<PowerUp> { return drop<objects::powerUps::Reverse>(); },
         [](const Player& k) { return k.reversePower; }, 600, &utilities::Sound::reverse},
        {"triple shot", [this]() -> core::Ref<PowerUp> { return drop<objects::powerUps::TripleShot>(); },
         [](const Player& k) { return k.splitShot; }, 400, &utilities::Sound::splitshot},
    };
    uint64_t clock = 1000;
    // The second round halves each duration, so the death ray's 210 becomes 105, and it also shows
    // that each kind can be taken again after it has ended.
    for (double modifier : {1.0, 0.5}) {
        Globals::powerupDurationModifier = modifier;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // Emptied for each case, because the check below looks at the first sound played and
            // would otherwise find one from the case before.
            sounds.played.clear();
            core::Ref<PowerUp> pickUp = c.make();
            // The clock is set before the pick-up is taken, so the burst is timed from a known
            // moment: taken at 1000, it is over by the frame at 2100.
            tweens.frameAt(clock);
            pickUp->Activate(knight.get());
            EXPECT_TRUE(c.on(*knight));
            EXPECT_EQ(knight->_delayedActionTimer, c.duration * modifier);
            ASSERT_FALSE(sounds.played.empty());
            EXPECT_EQ(sounds.played.front().path, *c.sound);
            EXPECT_FALSE(pickUp->exists) << "taken";
            // The switch-off outlives the pick-up and holds nothing of it:
            // once its burst has ended, nothing does.
            const core::WeakRef<PowerUp> gone(pickUp);
            // The burst's timer ends, and the next frame lets go of it.
            tweens.frameAt(clock += 1100);
            // The weak reference can turn null only when the last owner lets go, so the tweens,
            // the layer and this local variable have to release the pick-up in turn. If the
            // knight's pending action had captured the pick-up, it would still be alive at the
            // check.
            tweens.frameAt(clock += 10);
            pickUp->releaseRemoved();
            Globals::powerUpLayer->remove(pickUp);
            pickUp = nullptr;
            EXPECT_FALSE(gone.get());
            // The switch-off runs with the pick-up already destroyed, so it can rely on the knight
            // alone.
            timeRunsOut(*knight);
            EXPECT_FALSE(c.on(*knight));
        }
    }
    // The death ray had set the turn speed to 0.5 and hold position had blocked movement; both
    // have to be back at their normal values, not just their flags cleared.
    EXPECT_EQ(knight->turnSpeed, Globals::playerBaseTurnSpeed);
    EXPECT_TRUE(knight->allowMovement);
}

// A knight has one pending action and one timer, so a new timed effect cannot simply be added to a
// running one: overwriting the action without running it would leave the old effect on for good.
TEST_F(PowerUpTest, ANewTimedPickUpEndsTheRunningOneFirst) {
    drop<objects::powerUps::Reverse>()->Activate(knight.get());
    drop<objects::powerUps::Haste>()->Activate(knight.get());
    EXPECT_FALSE(knight->reversePower) << "reverse ends at once";
    EXPECT_TRUE(knight->haste);
    EXPECT_EQ(knight->_delayedActionTimer, 300);

    // The old action has to run before the new effect is switched on. In the other order the first
    // triple shot's switch-off would also end the second one. The timer restarts at 400 and the
    // 100 that were left are not added.
    drop<objects::powerUps::TripleShot>()->Activate(knight.get());
    knight->_delayedActionTimer = 100;
    drop<objects::powerUps::TripleShot>()->Activate(knight.get());
    EXPECT_TRUE(knight->splitShot) << "the same kind again stays on";
    EXPECT_EQ(knight->_delayedActionTimer, 400) << "counted from the second pick-up";
}

// Lives stop at 12. A golden heart gives two to the knight with ID 0, so 9 becomes 11 and 11
// becomes 12, but one to the knight with ID 1, so 9 becomes 10.
TEST_F(PowerUpTest, AHeartAddsALifeAndAGoldenOneSeveral) {
    struct Case {
        int32_t lives;
        bool golden;
        int32_t playerID;
        int32_t after;
    } cases[] = {
        {11, false, 0, 12}, {11, true, 0, 12}, {9, true, 0, 11}, {12, false, 0, 12},
        {10, true, 0, 12},  {9, true, 1, 10},  {0, false, 0, 1},
    };
    for (const Case& c : cases) {
        knight->lives = c.lives;
        knight->playerID = c.playerID;
        const auto heart = drop<objects::powerUps::Heart>();
        if (c.golden) heart->setAffectAll();
        heart->Activate(knight.get());
        EXPECT_EQ(knight->lives, c.after) << c.lives << (c.golden ? " golden" : "") << " knight " << c.playerID;
        EXPECT_FALSE(heart->exists);
    }
    // Timed pick-ups set this timer when taken. It is still idle after all the hearts, so a heart
    // does not cut short an effect that is running.
    EXPECT_EQ(knight->_delayedActionTimer, -1) << "a heart registers nothing";
}

// The velocities add up to 150 + 150 - 150 = 150, and the pick-up gets -3, a fiftieth of the sum
// in the opposite direction.
TEST_F(PowerUpTest, PickUpsDriftAgainstTheKnightsSummedVelocity) {
    const auto second = arena->knight(1);
    const auto third = arena->knight(2);
    knight->velocity->set(150, 0);
    second->velocity->set(150, 0);
    third->velocity->set(-150, 0);
    const auto pickUp = drop<objects::powerUps::Haste>(300, 200);
    pickUp->update();
    EXPECT_EQ(pickUp->velocity->x, 0) << "no knights given yet";

    PowerUp::updatePlayers({knight, second, third});
    pickUp->update();
    EXPECT_DOUBLE_EQ(pickUp->velocity->x, -3);
    EXPECT_DOUBLE_EQ(pickUp->velocity->y, 0);
    // After two updates with knights the pick-up has moved by one step, 3 * 0.016 = 0.048, because
    // the velocity found in one update first moves it in the next.
    pickUp->update();
    EXPECT_NEAR(pickUp->x, 300 - 3 * 0.016, 1e-9);
}

// Alpha falls by 0.01 per update, so it is at 0.5 after 50. The hit box stays in its physics space
// until the last update, which removes the pick-up and retires the shine without waiting for a
// timer.
TEST_F(PowerUpTest, ARetiredPickUpFadesOverAHundredUpdatesAndGoesWithoutABurst) {
    const auto pickUp = drop<objects::powerUps::Haste>();
    pickUp->velocity->set(5, 0);
    pickUp->Despawn();
    for (int i = 0; i < 50; ++i) pickUp->update();
    EXPECT_DOUBLE_EQ(pickUp->alpha, 0.5);
    EXPECT_EQ(pickUp->velocity->x, 5) << "a fading pick-up drifts on";
    EXPECT_TRUE(pickUp->collider->body->get_space()) << "still to be taken";
    for (int i = 0; i < 50; ++i) pickUp->update();
    EXPECT_FALSE(pickUp->exists);
    EXPECT_FALSE(pickUp->collider->body->get_space());
    EXPECT_FALSE(pickUp->_shineSprite->exists) << "the shine is gone at once";
}

// Both takings start from the same frame at 1000, so the shine still exists at 1500 and is gone by
// 2100. The second Activate finds the pick-up already removed and still has to give its knight the
// effect.
TEST_F(PowerUpTest, ATakenPickUpBurstsItsShineForASecondEvenWhenTakenTwice) {
    const auto pickUp = drop<objects::powerUps::RapidFire>();
    pickUp->Despawn();
    for (int i = 0; i < 30; ++i) pickUp->update();
    const auto second = arena->knight(1);
    tweens.frameAt(1000);
    // An affect-all pick-up is taken by every knight in one update.
    pickUp->setAffectAll();
    pickUp->Activate(knight.get());
    pickUp->Activate(second.get());
    EXPECT_TRUE(knight->rapidFire) << "taken while it fades, it works";
    EXPECT_TRUE(second->rapidFire);
    EXPECT_FALSE(pickUp->exists);
    EXPECT_FALSE(pickUp->collider->body->get_space());
    EXPECT_EQ(shine(*pickUp), "pickedUp");
    EXPECT_TRUE(pickUp->_shineSprite->exists);

    tweens.frameAt(1500);
    EXPECT_TRUE(pickUp->_shineSprite->exists);
    tweens.frameAt(2100);
    EXPECT_FALSE(pickUp->_shineSprite->exists);
    tweens.frameAt(3000);

    // By now the pick-up is removed and its shine retired, yet the second knight's own action
    // still ends the effect.
    timeRunsOut(*second);
    EXPECT_FALSE(second->rapidFire) << "the deactivation outlives its pick-up";
}

// A removed pick-up re-armed for a new drop must show and run exactly as a
// pick-up made new, whatever its last life did to its box, its shine and its
// hit box; and what is still pending of that life must leave it alone.
TEST_F(PowerUpTest, AReArmedPickUpStartsAsANewOne) {
    // The shines' animations advance by this engine step, which is separate from the 16 ms in
    // Globals that the fixture sets. At zero the advance calls would leave the frame timers where
    // they were and the comparison would prove little.
    orb::OrbG::elapsed = 0.016;
    const auto advance = [](orb::OrbSprite& sprite, int steps) {
        for (int i = 0; i < steps; ++i) sprite.update();
    };
    PowerUp::updatePlayers({knight});
    // Movement on both axes makes the old pick-up leave its starting place and carry a velocity,
    // so a position or velocity that reArm failed to reset would show.
    knight->velocity->set(150, -60);
    const auto old = drop<objects::powerUps::Reverse>(100, 100);
    const auto second = arena->knight(1);
    // A whole life: disguised, golden, drifting, half faded, then taken by
    // two knights, whose bursts end a frame apart.
    old->disguise();
    old->setAffectAll();
    old->Despawn();
    for (int i = 0; i < 40; ++i) old->update();
    advance(*old->_shineSprite, 11);
    old->collider->update();
    // Two bursts are started 10 ms apart, at 1000 and at 1010, and each lasts a second. The frame
    // at 2005 therefore ends the first and leaves the second pending while the pick-up is
    // re-armed.
    tweens.frameAt(1000);
    old->Activate(knight.get());
    EXPECT_FALSE(old->canReArm()) << "its hit box still has its body";
    // Giving back the body is one of two conditions. The shine also has to be retired, and that
    // happens only when a burst's timer ends.
    old->releaseRemoved();
    EXPECT_FALSE(old->canReArm()) << "still bursting";
    tweens.frameAt(1010);
    old->Remove(true);
    tweens.frameAt(2005);
    ASSERT_TRUE(old->canReArm()) << "the first burst retired the shine";

    // These references are kept to show that reArm reuses the same shine and hit box objects
    // instead of making new ones.
    const core::Ref<orb::OrbSprite> shineOf = old->_shineSprite;
    const core::Ref<utilities::extensionClasses::Collider> colliderOf = old->collider;
    old->reArm(300, 200);
    // The new pick-up is dropped after the re-arm and at the same place, so the values can be
    // compared directly and the re-armed parts are expected second to last in their layers.
    const auto made = drop<objects::powerUps::Reverse>(300, 200);
    EXPECT_EQ(old->_shineSprite, shineOf);
    EXPECT_EQ(old->collider, colliderOf);
    EXPECT_EQ(Globals::powerUpShineLayer->members.back().get(), made->_shineSprite.get());
    EXPECT_EQ(Globals::powerUpShineLayer->members[Globals::powerUpShineLayer->members.size() - 2].get(),
              old->_shineSprite.get())
        << "last in the layer again, before the one made after it";
    EXPECT_EQ(Globals::collisionLayer->members[Globals::collisionLayer->members.size() - 2].get(), old->collider.get());

    // Used for the box, the shine and the hit box alike. The checks do not stop at the first
    // difference, so one run lists every field that the last life left behind.
    const auto sameSprite = [](const orb::OrbSprite& a, const orb::OrbSprite& b) {
        EXPECT_EQ(a.exists, b.exists);
        EXPECT_EQ(a.alive, b.alive);
        EXPECT_EQ(a.visible, b.visible);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.last->x, b.last->x);
        EXPECT_EQ(a.last->y, b.last->y);
        EXPECT_EQ(a.angle, b.angle);
        EXPECT_EQ(a.velocity->x, b.velocity->x);
        EXPECT_EQ(a.velocity->y, b.velocity->y);
        EXPECT_EQ(a.width, b.width);
        EXPECT_EQ(a.height, b.height);
        EXPECT_EQ(a.origin->x, b.origin->x);
        EXPECT_EQ(a.offset->x, b.offset->x);
        EXPECT_EQ(a.alpha, b.alpha);
        EXPECT_EQ(a.colorTransform.has_value(), b.colorTransform.has_value());
        EXPECT_EQ(a.useColorTransform, b.useColorTransform);
        EXPECT_EQ(a.dirty, b.dirty);
        EXPECT_EQ(a.cachedGraphics, b.cachedGraphics);
        EXPECT_EQ(a.frame, b.frame);
        EXPECT_EQ(a.animation->frameIndex, b.animation->frameIndex);
        EXPECT_EQ(a.animation->get_name(), b.animation->get_name());
    };
    // The sprites are captured by reference, so each call compares their state at that moment, and
    // the text passed in names the stage in a failure.
    const auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        {
            SCOPED_TRACE("box");
            sameSprite(*old, *made);
            EXPECT_EQ(old->isDespawning, made->isDespawning);
            EXPECT_EQ(old->despawnCounter, made->despawnCounter);
            EXPECT_EQ(old->affectsAllPlayers, made->affectsAllPlayers);
            EXPECT_EQ(old->isRandom, made->isRandom);
            EXPECT_EQ(old->velocityFactor, made->velocityFactor);
            EXPECT_EQ(old->type, made->type);
            EXPECT_EQ(old->antialiasing, made->antialiasing);
        }
        {
            SCOPED_TRACE("shine");
            const orb::OrbSprite& a = *old->_shineSprite;
            const orb::OrbSprite& b = *made->_shineSprite;
            sameSprite(a, b);
            // Each animation keeps its own frame and timer, so the ones not playing are compared
            // too. Leftover progress in the golden one would otherwise stay hidden until
            // setAffectAll plays it.
            for (const char* name : {"shine", "goldenShine", "pickedUp"}) {
                const auto* x = a.animation->get(name);
                const auto* y = b.animation->get(name);
                EXPECT_EQ(x->curFrame, y->curFrame) << name;
                EXPECT_EQ(x->_frameTimer, y->_frameTimer) << name;
                EXPECT_EQ(x->finished, y->finished) << name;
                EXPECT_EQ(x->paused, y->paused) << name;
            }
        }
        {
            SCOPED_TRACE("hit box");
            const utilities::extensionClasses::Collider& a = *old->collider;
            const utilities::extensionClasses::Collider& b = *made->collider;
            sameSprite(a, b);
            EXPECT_EQ(a.size->x, b.size->x);
            EXPECT_EQ(a.size->y, b.size->y);
            EXPECT_EQ(a.parentOffset->x, b.parentOffset->x);
            ASSERT_TRUE(a.body && b.body);
            // The old body was given back, so the re-armed hit box has to own one of its own, in
            // the same space and with the same set-up as the new pick-up's.
            EXPECT_NE(a.body, b.body);
            EXPECT_EQ(a.body->get_space(), b.body->get_space());
            EXPECT_EQ(a.body->get_position()->get_x() - old->x, b.body->get_position()->get_x() - made->x);
            EXPECT_EQ(a.body->get_position()->get_y() - old->y, b.body->get_position()->get_y() - made->y);
            EXPECT_EQ(a.body->get_rotation(), b.body->get_rotation());
            EXPECT_EQ(a.body->get_type(), b.body->get_type());
            EXPECT_EQ(a.body->get_cbTypes()->get_length(), b.body->get_cbTypes()->get_length());
            const auto boxA = a.body->get_shapes()->at(0);
            const auto boxB = b.body->get_shapes()->at(0);
            EXPECT_EQ(boxA->get_sensorEnabled(), boxB->get_sensorEnabled());
            EXPECT_EQ(boxA->get_filter()->get_collisionGroup(), boxB->get_filter()->get_collisionGroup());
            EXPECT_EQ(boxA->get_filter()->get_collisionMask(), boxB->get_filter()->get_collisionMask());
            EXPECT_EQ(boxA->get_material()->get_elasticity(), boxB->get_material()->get_elasticity());
            EXPECT_EQ(boxA->get_material()->get_density(), boxB->get_material()->get_density());
            // This entry leads from the body back to its pick-up. It has to name the re-armed one
            // itself, or whoever follows it would act on another sprite.
            EXPECT_EQ(a.body->get_userData()->get("parent").as<orb::OrbSprite>().get(), old.get());
        }
    };
    same("new");
    // The second knight's burst ends now, in the new life: it must not
    // retire the shine.
    tweens.frameAt(2015);
    same("a burst of the last life ended");
    // Both get the same calls from here on, so a hidden leftover that changes later behaviour
    // appears as a difference after the step.
    old->update();
    made->update();
    old->collider->update();
    made->collider->update();
    same("updated");
    old->setAffectAll();
    made->setAffectAll();
    advance(*old->_shineSprite, 5);
    advance(*made->_shineSprite, 5);
    same("golden");
    // The step is static and would carry over into the tests that run after this one.
    orb::OrbG::elapsed = 0;
}

// Only a removed pick-up whose hit box has given back its body and whose
// shine has retired can be re-armed; one of a state that ended cannot.
TEST_F(PowerUpTest, OnlyARemovedPickUpWithNothingRunningCanBeReArmed) {
    const auto pickUp = drop<objects::powerUps::Haste>();
    EXPECT_FALSE(pickUp->canReArm()) << "in play";
    // Removed without a burst, the shine is retired at once, so the body is the one thing still in
    // the way and no tween frame is needed.
    pickUp->Remove();
    EXPECT_FALSE(pickUp->canReArm()) << "its body may still reach the match's handlers";
    // Removal takes the body out of its space but keeps the object itself; releaseRemoved is the
    // step that lets go of it.
    EXPECT_FALSE(pickUp->collider->body->get_space());
    pickUp->releaseRemoved();
    EXPECT_FALSE(pickUp->collider->body);
    EXPECT_TRUE(pickUp->canReArm());
    // Destroying ends the pick-up for good, although it is still removed, without a body and
    // without a running shine.
    pickUp->destroy();
    EXPECT_FALSE(pickUp->canReArm());
}

// The golden look has two parts, the second frame of the box and a different shine animation. The
// kind stays as it was, so what the pick-up does when taken is still chosen by its type.
TEST_F(PowerUpTest, AffectAllShowsTheGoldenLook) {
    const auto pickUp = drop<objects::powerUps::Reverse>();
    EXPECT_EQ(shine(*pickUp), "shine");
    EXPECT_EQ(pickUp->animation->frameIndex, 0);
    pickUp->setAffectAll();
    EXPECT_TRUE(pickUp->affectsAllPlayers);
    EXPECT_EQ(shine(*pickUp), "goldenShine");
    EXPECT_EQ(pickUp->animation->frameIndex, 1);
    EXPECT_EQ(pickUp->collider->size->x, 17);
    EXPECT_EQ(pickUp->type, utilities::PowerUpType::reverse);
}

// A null knight is refused before anything is changed: after both throws the pick-up still exists
// and can be taken.
TEST_F(PowerUpTest, PickUpsActOnKnightsOnly) {
    const auto pickUp = drop<objects::powerUps::Haste>();
    EXPECT_THROW(pickUp->Activate(nullptr), core::Error);
    EXPECT_THROW(pickUp->Deactivate(nullptr), core::Error);
    EXPECT_TRUE(pickUp->exists);
}

}  // namespace power_up_test
