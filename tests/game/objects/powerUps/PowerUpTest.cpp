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

class PowerUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::resetForTests();
        Globals::elapsedTime = 16;
        arena = std::make_unique<testsupport::KnightArena>();
        knight = arena->knight(0);
    }
    void TearDown() override {
        PowerUp::players.clear();
        arena.reset();
        Globals::elapsedTime = 0;
        Globals::resetForTests();
    }

    template <class Kind>
    core::Ref<Kind> drop(double x = 300, double y = 200) {
        auto made = core::make<Kind>(x, y);
        Globals::powerUpLayer->add(made);
        return made;
    }
    // The pending deactivation runs as the knight's countdown would run it.
    void timeRunsOut(Player& k) {
        ASSERT_TRUE(k._delayedAction);
        auto action = k._delayedAction;
        k._delayedActionTimer = -1;
        action(k);
    }
    static std::string shine(const PowerUp& p) { return p._shineSprite->animation->get_name().value_or(""); }

    testsupport::TweenLibraryWorld tweens;
    testsupport::TraceCapture traces;
    testsupport::RecordingSounds sounds;
    orbscene::EngineSetup engine{640, 360};
    std::unique_ptr<testsupport::KnightArena> arena;
    core::Ref<Player> knight;
};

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
    for (double modifier : {1.0, 0.5}) {
        Globals::powerupDurationModifier = modifier;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            sounds.played.clear();
            core::Ref<PowerUp> pickUp = c.make();
            pickUp->Activate(knight.get());
            EXPECT_TRUE(c.on(*knight));
            EXPECT_EQ(knight->_delayedActionTimer, c.duration * modifier);
            ASSERT_FALSE(sounds.played.empty());
            EXPECT_EQ(sounds.played.front().path, *c.sound);
            EXPECT_FALSE(pickUp->exists) << "taken";
            // The switch-off outlives the pick-up and holds nothing of it.
            const core::WeakRef<PowerUp> gone(pickUp);
            pickUp->releaseRemoved();
            Globals::powerUpLayer->remove(pickUp);
            pickUp = nullptr;
            EXPECT_FALSE(gone.get());
            timeRunsOut(*knight);
            EXPECT_FALSE(c.on(*knight));
        }
    }
    EXPECT_EQ(knight->turnSpeed, Globals::playerBaseTurnSpeed);
    EXPECT_TRUE(knight->allowMovement);
}

TEST_F(PowerUpTest, ANewTimedPickUpEndsTheRunningOneFirst) {
    drop<objects::powerUps::Reverse>()->Activate(knight.get());
    drop<objects::powerUps::Haste>()->Activate(knight.get());
    EXPECT_FALSE(knight->reversePower) << "reverse ends at once";
    EXPECT_TRUE(knight->haste);
    EXPECT_EQ(knight->_delayedActionTimer, 300);

    drop<objects::powerUps::TripleShot>()->Activate(knight.get());
    knight->_delayedActionTimer = 100;
    drop<objects::powerUps::TripleShot>()->Activate(knight.get());
    EXPECT_TRUE(knight->splitShot) << "the same kind again stays on";
    EXPECT_EQ(knight->_delayedActionTimer, 400) << "counted from the second pick-up";
}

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
    EXPECT_EQ(knight->_delayedActionTimer, -1) << "a heart registers nothing";
}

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
    pickUp->update();
    EXPECT_NEAR(pickUp->x, 300 - 3 * 0.016, 1e-9);
}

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

    timeRunsOut(*second);
    EXPECT_FALSE(second->rapidFire) << "the deactivation outlives its pick-up";
}

// A new pick-up may re-arm the retired shine of a removed one: it must show
// and run exactly as a shine made new, whatever the old one played, and the
// old pick-up lets go of it. An affect-all pick-up keeps its shine, which a
// late timer of its own may still retire.
TEST_F(PowerUpTest, AReArmedShineStartsAsANewOne) {
    orb::OrbG::elapsed = 0.016;
    const auto advance = [](orb::OrbSprite& sprite, int steps) {
        for (int i = 0; i < steps; ++i) sprite.update();
    };
    const auto old = drop<objects::powerUps::Haste>(100, 100);
    old->_shineSprite->animation->play("goldenShine");
    advance(*old->_shineSprite, 7);
    old->_shineSprite->animation->play("shine");
    advance(*old->_shineSprite, 11);
    old->update();
    EXPECT_EQ(old->_shineSprite->x, 100);
    tweens.frameAt(1000);
    old->Activate(knight.get());
    EXPECT_FALSE(old->takeRetiredShine()) << "still bursting";
    tweens.frameAt(2100);
    const core::Ref<orb::OrbSprite> retired = old->takeRetiredShine();
    ASSERT_TRUE(retired);
    EXPECT_FALSE(old->_shineSprite);
    for (const auto& member : Globals::powerUpShineLayer->members)
        EXPECT_NE(member.get(), retired.get()) << "out of the shine layer";
    old->Remove(true);

    const auto reArmed = core::make<objects::powerUps::Reverse>(300, 200, retired);
    Globals::powerUpLayer->add(reArmed);
    const auto made = drop<objects::powerUps::Reverse>(300, 200);
    ASSERT_EQ(reArmed->_shineSprite.get(), retired.get());
    const auto same = [&](const char* when) {
        SCOPED_TRACE(when);
        const orb::OrbSprite& a = *reArmed->_shineSprite;
        const orb::OrbSprite& b = *made->_shineSprite;
        EXPECT_EQ(a.exists, b.exists);
        EXPECT_EQ(a.x, b.x);
        EXPECT_EQ(a.y, b.y);
        EXPECT_EQ(a.angle, b.angle);
        EXPECT_EQ(a.animation->frameIndex, b.animation->frameIndex);
        EXPECT_EQ(shine(*reArmed), shine(*made));
        for (const char* name : {"shine", "goldenShine", "pickedUp"}) {
            const auto* x = a.animation->get(name);
            const auto* y = b.animation->get(name);
            EXPECT_EQ(x->curFrame, y->curFrame) << name;
            EXPECT_EQ(x->_frameTimer, y->_frameTimer) << name;
            EXPECT_EQ(x->finished, y->finished) << name;
            EXPECT_EQ(x->paused, y->paused) << name;
        }
    };
    same("new");
    EXPECT_EQ(Globals::powerUpShineLayer->members.back().get(), made->_shineSprite.get());
    reArmed->setAffectAll();
    made->setAffectAll();
    advance(*reArmed->_shineSprite, 5);
    advance(*made->_shineSprite, 5);
    same("golden");

    made->Activate(knight.get());
    tweens.frameAt(3200);
    EXPECT_FALSE(made->takeRetiredShine()) << "an affect-all pick-up keeps its shine";
    made->releaseRemoved();
    EXPECT_FALSE(made->_shineSprite->animation) << "and lets it go";
    orb::OrbG::elapsed = 0;
}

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

TEST_F(PowerUpTest, PickUpsActOnKnightsOnly) {
    const auto pickUp = drop<objects::powerUps::Haste>();
    EXPECT_THROW(pickUp->Activate(nullptr), core::Error);
    EXPECT_THROW(pickUp->Deactivate(nullptr), core::Error);
    EXPECT_TRUE(pickUp->exists);
}

}  // namespace power_up_test
