// The course of the multiplayer match on both clocks: the countdown and the
// pause pop-up on the tween library's seconds, the power-up drops on update
// steps; the placement of a drop, the ranking, game over and the way out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "core/Record.h"
#include "core/Reservations.h"
#include "game/states/MatchWorld.h"
#include "objects/InGameMessage.h"
#include "objects/Laser.h"
#include "objects/Player.h"
#include "objects/powerUps/PowerUp.h"
#include "orb/OrbBackdropMark.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/OrbSprite.h"
#include "orb/group/OrbGroup.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/text/OrbText.h"
#include "platform/display/BackdropPicture.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/display/Renderer.h"
#include "platform/display/Sprite.h"
#include "platform/media/Sound.h"
#include "platform/system/Random.h"
#include "rigid/phys/Body.h"
#include "rigid/space/Space.h"
#include "states/MenuState.h"
#include "states/PlayState.h"
#include "states/SinglePlayerPlayState.h"
#include "states/menuSubStates/ScoresMulti.h"
#include "states/menuSubStates/ScoresMultiItem.h"
#include "support/FilledRooms.h"
#include "support/ReservationsLedger.h"
#include "support/SanitizerAllocations.h"
#include "support/orb/SpriteScene.h"
#include "utilities/Globals.h"
#include "utilities/Popup.h"
#include "utilities/PowerUpType.h"
#include "utilities/Sound.h"
#include "utilities/extensionClasses/Collider.h"

namespace play_state_flow_test {

using objects::Player;
using utilities::Globals;
using utilities::PowerUpType;

// The first seed whose first random place (the drop's first try) satisfies
// `in`, with that place; the random source is left seeded with it.
struct SeededPlace {
    uint64_t seed;
    double x, y;
};
template <class In>
SeededPlace seedWhoseFirstPlace(In in) {
    for (uint64_t seed = 1;; ++seed) {
        platform::system::Random::seed(seed);
        const double x = Globals::randomInt(5, 635);
        const double y = Globals::randomInt(5, 355);
        if (in(x, y)) {
            platform::system::Random::seed(seed);
            return {seed, x, y};
        }
    }
}

// The engine's own sound front end in place of the world's recorder while
// it lives: what the match plays goes to the mixer.
struct RealSounds {
    RealSounds() : previous(orb::OrbG::sound) { orb::OrbG::sound = real; }
    ~RealSounds() { orb::OrbG::sound = previous; }
    RealSounds(const RealSounds&) = delete;
    RealSounds& operator=(const RealSounds&) = delete;
    core::Ref<orb::system::frontEnds::SoundFrontEnd> real = core::make<orb::system::frontEnds::SoundFrontEnd>();
    core::Ref<orb::system::frontEnds::SoundFrontEnd> previous;
};

class PlayStateFlowTest : public ::testing::Test {
protected:
    void TearDown() override {
        if (utilities::Popup::currentPopup) utilities::Popup::currentPopup->destroy();
    }
    std::string message() const { return world.match->inGameMessage->normal->get_text(); }
    // The frames until the message changes, and its new text.
    std::pair<double, std::string> nextMessage(double limitSeconds = 20) {
        const std::string before = message();
        while (world.now() < limitSeconds) {
            world.frame();
            if (message() != before) return {world.now(), message()};
        }
        return {world.now(), "(none)"};
    }
    match_world::MatchWorld world;
};

// A match whose timers follow one another (each started as the last ends,
// as the single-player match's arrivals) with one handler made ahead.
class ChainedTimers : public states::PlayState {
public:
    void chain(int32_t timers) {
        _left = timers;
        _next = core::make<core::Function>([this](std::span<const core::Value>) {
            if (--_left > 0) after(kSeconds, _next);
            return core::Value();
        });
        after(kSeconds, _next);
    }
    int32_t left() const { return _left; }

private:
    static constexpr double kSeconds = 0.05;
    int32_t _left = 0;
    core::Ref<core::Function> _next;
};

// The match lets go of each finished timer, so the tween library hands it
// out again for the next: once warm, a long chain makes no timer and the
// match's list of them does not grow.
TEST_F(PlayStateFlowTest, TimersThatFollowOneAnotherAreHandedOutAgain) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    auto match = core::make<ChainedTimers>();
    match->chain(200);
    while (match->left() > 190) world.frame();
    const int64_t before = testsupport::allocationsSoFar();
    while (match->left() > 1) world.frame();
    EXPECT_EQ(testsupport::allocationsSoFar() - before, 0);
    match->destroy();
}

TEST_F(PlayStateFlowTest, TheCountdownHoldsTheKnightsForFourSeconds) {
    Globals::initialPowerupDelay = 1e9;
    world.start("HC", 5);
    EXPECT_EQ(message(), "0") << "the first step runs inside the set-up";
    EXPECT_EQ(world.sounds.paths().back(), utilities::Sound::menuFmffa3);
    struct Step {
        double at;
        const char* text;
        double speed;
        bool free;
    } steps[] = {{1, "3", 0, false}, {2, "2", 0, false}, {3, "1", 0.1, false}, {4, "GO", -1, true}, {5, "", -1, true}};
    for (const Step& s : steps) {
        // Whole frames of 16 ms: a step lands in the frame that passes it.
        const auto [at, text] = nextMessage();
        EXPECT_EQ(text, s.text);
        EXPECT_NEAR(at, s.at, 0.017) << s.text;
        for (int32_t slot : {0, 1}) {
            EXPECT_DOUBLE_EQ(world.knight(slot).speedProportion, s.speed) << s.text;
            EXPECT_EQ(world.knight(slot).allowMovement, s.free) << s.text;
            EXPECT_EQ(world.knight(slot).allowShooting, s.free) << s.text;
        }
    }
    std::vector<std::string> countdownSounds;
    for (const std::string& path : world.sounds.paths())
        if (path.find("/menu/") != std::string::npos) countdownSounds.push_back(path);
    EXPECT_EQ(countdownSounds, (std::vector<std::string>{utilities::Sound::menuFmffa3, utilities::Sound::menuFmffa4,
                                                         utilities::Sound::menuFmffa5, utilities::Sound::menuFmffa6,
                                                         utilities::Sound::menuFmffa7}));
}

TEST_F(PlayStateFlowTest, NoShotLeavesBeforeGo) {
    Globals::initialPowerupDelay = 1e9;
    world.start("HH", 5);
    auto shotsOut = [] {
        int32_t out = 0;
        for (const auto& shot : Globals::laserLayer->members) out += shot && shot->alive;
        return out;
    };
    // Player 0 presses Shoot every quarter second from the start.
    while (world.now() < 3.95) {
        world.tap(Globals::keyShoot[0]);
        world.run(0.2);
        EXPECT_EQ(shotsOut(), 0) << world.now();
    }
    // The cooldown counts only while shooting is allowed: ten updates.
    world.runUntil(4.3);
    world.tap(Globals::keyShoot[0]);
    EXPECT_EQ(shotsOut(), 1) << "a press after GO fires";
}

TEST_F(PlayStateFlowTest, APauseHoldsBothClocks) {
    world.start("HC", 5);
    world.runUntil(2.5);
    const double counter = world.match->_powerupCounter;
    world.tap(Globals::keyQuit);
    EXPECT_TRUE(world.match->paused);
    ASSERT_TRUE(utilities::Popup::currentPopup);
    // The press was seen in the first of the tap's two frames.
    const double pausedAt = world.now() - 0.016;
    world.run(10);
    EXPECT_EQ(message(), "2") << "the countdown stood still";
    EXPECT_EQ(world.match->_powerupCounter, counter - 1) << "the drop timer too (one update ran with the press)";

    // Back out with A: the default option is RESUME.
    world.tap("ESCAPE");
    for (int i = 0; i < 60 && world.match->paused; ++i) world.frame();
    EXPECT_FALSE(world.match->paused);
    const double resumedAt = world.now();
    const auto [at, text] = nextMessage(30);
    EXPECT_EQ(text, "1");
    // The library's clock stood still from the press to the resume: the
    // half second left of "2" comes after it.
    EXPECT_NEAR(at - resumedAt, 3.0 - pausedAt, 0.034);
}

TEST_F(PlayStateFlowTest, LeavingThroughMenuDuringTheCountdown) {
    struct Case {
        bool exhibition;
        bool singlePlayer;
    } cases[] = {{false, false}, {false, true}, {true, false}};
    for (const Case& c : cases) {
        Globals::UseExhibitionScreen = c.exhibition;
        auto match = world.start("HC", 5);
        world.game->_requestedState = nullptr;
        world.run(1.5);
        world.tap(Globals::keyQuit);
        world.run(1);
        world.tap("LEFT");
        world.run(0.2);
        world.tap("O");
        world.run(0.5);
        EXPECT_TRUE(match->killAllTweens);
        EXPECT_FALSE(match->paused);
        const std::string shown = message();
        Globals::singlePlayerGameStarted = c.singlePlayer;
        match->SwitchStateToMenu();
        ASSERT_TRUE(world.game->_requestedState);
        auto* menu = dynamic_cast<states::MenuState*>(world.game->_requestedState.get());
        EXPECT_EQ(menu == nullptr, c.exhibition);
        if (menu) {
            EXPECT_EQ(menu->startOnSingleplayerScreen, c.singlePlayer);
            EXPECT_EQ(menu->startOnMultiplayerScreen, !c.singlePlayer);
        }
        Globals::singlePlayerGameStarted = false;
        world.run(5);
        EXPECT_EQ(message(), shown) << "no countdown text after MENU";
        EXPECT_FALSE(world.knight(0).allowMovement);
        world.game->_requestedState = nullptr;
    }
}

TEST_F(PlayStateFlowTest, DropsComeOnUpdateStepsAndTheOldestFades) {
    Globals::initialPowerupDelay = 3;
    Globals::powerupSpawnDelay = 2;
    Globals::powerupChanceToAffectAll = 0;
    Globals::powerupChanceToBeRandom = 0;
    auto match = world.start("HC", 5);
    auto setWeights = [](int32_t w) {
        Globals::hasteDropRate = Globals::deathrayDropRate = Globals::rapidfireDropRate = Globals::reverseDropRate =
            Globals::sniperDropRate = Globals::tripleShotDropRate = w;
    };
    std::vector<size_t> listed;
    for (int update = 1; update <= 15; ++update) {
        // The fourth drop finds no kind: an empty entry.
        setWeights(update == 9 ? 0 : 1);
        world.frame();
        listed.push_back(match->powerups.size());
        if (update == 9) {
            EXPECT_FALSE(match->powerups.back()) << "an empty entry";
        }
    }
    // Drops in updates 3, 5, 7, ..., 15; the list holds three.
    EXPECT_EQ(listed, (std::vector<size_t>{0, 0, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 3}));
    // Six pick-ups were made (the empty drop made none); the three oldest
    // fade, one for each drop after the list was full but the last, which
    // took out the empty entry.
    ASSERT_EQ(Globals::powerUpLayer->length, 6);
    std::vector<bool> fading;
    for (const auto& member : Globals::powerUpLayer->members)
        fading.push_back(dynamic_cast<objects::powerUps::PowerUp&>(*member).isDespawning);
    EXPECT_EQ(fading, (std::vector<bool>{true, true, true, false, false, false}));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(match->powerups[i].get(), Globals::powerUpLayer->members[3 + i].get());
}

// The drop list's room is the most it holds: the cap rounded up, since a
// drop that finds the list full takes out the oldest before it joins;
// with a cap of none it still lists the newest drop. Drops in every update
// fill that room to the last, and no more (the ledger of room made ahead,
// kept in builds with assertions on).
TEST_F(PlayStateFlowTest, TheDropListHoldsTheCapRoundedUpAndNoMore) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    const struct {
        double cap;
        size_t listed;
    } cases[] = {{3, 3}, {2.5, 3}, {0, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cap);
        Globals::powerupCap = c.cap;
        Globals::initialPowerupDelay = 1;
        Globals::powerupSpawnDelay = 1;
        auto match = world.start("HC", 5);
        for (size_t update = 0; update < c.listed + 2; ++update) world.frame();
        EXPECT_EQ(match->powerups.size(), c.listed);
        EXPECT_EQ(core::Reservations::overruns(), "") << testsupport::reservationsLedger();
        testsupport::expectFilled({{"match's drop list"}});
    }
}

TEST_F(PlayStateFlowTest, TheFirstDropComesInUpdate200ThenEveryDelay) {
    auto match = world.start("HC", 50);
    int firstDrop = 0, secondDrop = 0;
    for (int update = 1; update <= 800 && !secondDrop; ++update) {
        world.frame();
        if (!firstDrop && !match->powerups.empty()) firstDrop = update;
        if (match->powerups.size() == 2) secondDrop = update;
    }
    EXPECT_EQ(firstDrop, 200);
    EXPECT_EQ(secondDrop, 700);
}

// Seeds whose first point falls in each corner, and where the drop lands.
TEST_F(PlayStateFlowTest, ADropIsShiftedOutOfTheCornersOfTheScoreRows) {
    world.start("", 5);
    Globals::powerupChanceToAffectAll = 0;
    Globals::powerupChanceToBeRandom = 0;
    struct Corner {
        const char* what;
        bool (*in)(double x, double y);
        double dx, dy;
    } corners[] = {
        {"top left", [](double x, double y) { return x < 305 && y < 55; }, 300, 50},
        {"top right", [](double x, double y) { return x > 335 && y < 55; }, -300, 50},
        {"bottom right", [](double x, double y) { return x > 335 && y > 305; }, -300, -50},
        {"bottom left", [](double x, double y) { return x < 305 && y > 305; }, 300, -50},
        {"middle", [](double x, double y) { return x > 335 && y > 60 && y < 300; }, 0, 0},
    };
    for (const Corner& c : corners) {
        const auto [seed, x, y] = seedWhoseFirstPlace(c.in);
        auto pickUp = world.match->CreatePowerUps(PowerUpType::haste);
        ASSERT_TRUE(pickUp) << c.what;
        EXPECT_EQ(pickUp->x, x + c.dx) << c.what;
        EXPECT_EQ(pickUp->y, y + c.dy) << c.what;
        pickUp->Remove();
        Globals::powerUpLayer->clear();
    }
}

TEST_F(PlayStateFlowTest, ADropTriesSixPlacesThenGivesUp) {
    world.start("", 5);
    // Taken places every 20 px: no point of the arena is 30 px from all.
    for (int x = 0; x <= 640; x += 20)
        for (int y = 0; y <= 360; y += 20) Globals::powerUpLayer->add(core::make<orb::OrbSprite>(x, y));
    platform::system::Random::seed(7);
    EXPECT_FALSE(world.match->CreatePowerUps(PowerUpType::haste));
    const double next = platform::system::Random::uniform();
    platform::system::Random::seed(7);
    for (int draw = 0; draw < 12; ++draw) platform::system::Random::uniform();
    EXPECT_EQ(platform::system::Random::uniform(), next) << "two draws per place, six places";
    // Without the search the first point is taken, whatever stands there.
    EXPECT_TRUE(world.match->CreatePowerUps(PowerUpType::haste, true));
}

// A taken pick-up keeps its hit box, out of the world, until the drop timer's
// next drop: the handlers of the step that took it may still reach it through
// the body, and may make pick-ups themselves (an affect-all disguised one
// taken), which must leave the boxes alone. The drop gives back the boxes of
// removed pick-ups only.
TEST_F(PlayStateFlowTest, TheNextDropGivesBackTheHitBoxesOfRemovedPickUpsOnly) {
    Globals::initialPowerupDelay = 2;
    auto match = world.start("", 5);
    // The timer's drop is of a kind none of these is, so it re-arms none.
    Globals::hasteDropRate = Globals::deathrayDropRate = Globals::rapidfireDropRate = Globals::reverseDropRate =
        Globals::sniperDropRate = 0;
    Globals::tripleShotDropRate = 1;
    auto taken = match->CreatePowerUps(PowerUpType::haste, true);
    auto faded = match->CreatePowerUps(PowerUpType::reverse, true);
    auto waiting = match->CreatePowerUps(PowerUpType::rapidFire, true);
    ASSERT_TRUE(taken && faded && waiting);
    taken->Remove(true);
    faded->Remove();
    const core::Ref<rigid::phys::Body> box = taken->collider->body;
    ASSERT_TRUE(box);
    EXPECT_FALSE(box->get_space()) << "out of the world at once";
    auto inStep = match->CreatePowerUps(PowerUpType::haste, true);
    ASSERT_TRUE(inStep);
    EXPECT_TRUE(box->get_userData()->get("parent").isObject()) << "still names its pick-up";

    world.frame();
    world.frame();
    ASSERT_EQ(match->powerups.size(), 1u) << "the timer's drop";
    EXPECT_FALSE(taken->collider->body);
    EXPECT_FALSE(faded->collider->body);
    EXPECT_TRUE(box->get_userData()->get("parent").isNull());
    for (const auto& inPlay : {waiting, inStep, match->powerups.front()}) {
        ASSERT_TRUE(inPlay && inPlay->collider->body);
        EXPECT_TRUE(inPlay->collider->body->get_space());
    }
    EXPECT_EQ(Globals::powerUpLayer->length, 5) << "removed pick-ups keep their places";
    EXPECT_TRUE(faded->canReArm());
    EXPECT_FALSE(taken->canReArm()) << "its shine still bursts";
}

// A drop re-arms a removed pick-up of its kind once the pick-up's hit box
// has given back its body, instead of making one; the place where the
// pick-up lay stays taken for later drops.
TEST_F(PlayStateFlowTest, ADropReArmsARemovedPickUpOfItsKindAndItsPlaceStaysTaken) {
    auto match = world.start("", 5);
    Globals::powerupChanceToAffectAll = 0;
    Globals::powerupChanceToBeRandom = 0;
    // A seed whose first point is one no corner shifts.
    const auto [seed, x, y] = seedWhoseFirstPlace([](double px, double py) { return px > 335 && py > 60 && py < 300; });
    auto first = match->CreatePowerUps(PowerUpType::haste, true);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->x, x);
    ASSERT_EQ(first->y, y);
    auto other = match->CreatePowerUps(PowerUpType::reverse, true);
    other->Remove();
    other->releaseRemoved();
    first->Remove();
    auto inStep = match->CreatePowerUps(PowerUpType::haste, true);
    EXPECT_NE(inStep.get(), first.get()) << "its body may still reach the handlers of this step";

    first->releaseRemoved();
    const int32_t layered = Globals::powerUpLayer->length;
    auto again = match->CreatePowerUps(PowerUpType::haste, true);
    EXPECT_EQ(again.get(), first.get());
    ASSERT_TRUE(again->collider->body);
    EXPECT_TRUE(again->alive);
    EXPECT_TRUE(again->collider->body->get_space());
    EXPECT_EQ(Globals::powerUpLayer->length, layered) << "moved, not added";
    EXPECT_EQ(Globals::powerUpLayer->members.back().get(), again.get()) << "last, as a new one";
    EXPECT_FALSE(again->x == x && again->y == y);
    EXPECT_FALSE(other->alive) << "a removed pick-up of another kind stays removed";
    if (core::Reservations::kKept) {
        const std::optional<core::Reservations::Entry> kept = testsupport::ledgerEntry("places kept taken");
        ASSERT_TRUE(kept) << testsupport::reservationsLedger();
        EXPECT_EQ(kept->peak, 1u) << "the place where `first` lay";
    }

    // The first point of the seed is where `first` lay: taken.
    platform::system::Random::seed(seed);
    auto next = match->CreatePowerUps(PowerUpType::rapidFire);
    ASSERT_TRUE(next);
    EXPECT_FALSE(next->x == x && next->y == y);
}

// What a match plays or drops first comes ready from its set-up: every
// sound it may play is loaded (decoded) in the engine's sound cache, and the
// first drops of each kind, as many as the timed drops keep alive at once,
// re-arm pick-ups made before play instead of making new ones mid-match.
TEST_F(PlayStateFlowTest, TheSetUpLoadsTheMatchSoundsAndMakesEachKindsFirstDrops) {
    RealSounds sounds;
    auto match = world.start("CCCC", 5);
    for (const std::string* path : utilities::Sound::matchSounds()) {
        const auto cached = sounds.real->_soundCache.find(*path);
        ASSERT_NE(cached, sounds.real->_soundCache.end()) << *path << " is read at its first play";
        EXPECT_TRUE(cached->second) << *path << " does not load";
    }

    const PowerUpType kinds[] = {PowerUpType::haste,   PowerUpType::deathRay,     PowerUpType::rapidFire,
                                 PowerUpType::reverse, PowerUpType::holdPosition, PowerUpType::tripleShot};
    const int32_t atOnce = static_cast<int32_t>(Globals::powerupCap) + 1;
    const int32_t layered = Globals::powerUpLayer->length;
    for (const PowerUpType kind : kinds) {
        for (int32_t i = 0; i < atOnce; ++i) {
            core::Ref<objects::powerUps::PowerUp> drop = match->CreatePowerUps(kind, true);
            ASSERT_TRUE(drop);
            EXPECT_EQ(drop->life(), 1) << "drop " << i << " of kind " << utilities::index(kind) << " is new";
            EXPECT_TRUE(drop->alive);
            EXPECT_TRUE(drop->collider->body);
            EXPECT_TRUE(drop->_shineSprite->exists);
        }
    }
    EXPECT_EQ(Globals::powerUpLayer->length, layered + atOnce * static_cast<int32_t>(std::size(kinds)))
        << "the spares wait out of the layer";
}

// The room the set-up makes in the layers counts every pick-up it made
// ahead (and, in the single-player match, every knight made ahead): drops
// that take them all, of every kind the weights can draw, and enemies that
// take every spare knight join the layers without their member lists
// growing, and nothing the warm-up made room for holds more than that room
// (the ledger of room made ahead, kept in builds with assertions on): a
// count of spares one too small fails here, as no ordinary run takes them
// all.
TEST_F(PlayStateFlowTest, EverythingMadeAheadJoinsTheLayersInTheRoomMadeForIt) {
    const struct {
        const char* what;
        bool single;
        std::vector<PowerUpType> kinds;
    } cases[] = {
        {"multiplayer",
         false,
         {PowerUpType::haste, PowerUpType::deathRay, PowerUpType::rapidFire, PowerUpType::reverse,
          PowerUpType::holdPosition, PowerUpType::tripleShot}},
        {"single-player",
         true,
         {PowerUpType::haste, PowerUpType::deathRay, PowerUpType::rapidFire, PowerUpType::reverse,
          PowerUpType::holdPosition, PowerUpType::tripleShot, PowerUpType::heart}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        core::Ref<states::PlayState> match =
            c.single ? core::Ref<states::PlayState>(world.start<states::SinglePlayerPlayState>("", 5))
                     : world.start("CCCC", 5);
        const core::Ref<orb::group::OrbGroup>* layers[] = {
            &Globals::powerUpLayer, &Globals::powerUpShineLayer, &Globals::collisionLayer, &Globals::playerLayer,
            &Globals::lanceLayer,   &Globals::respawnLayer,      &Globals::bloodLayer};
        std::vector<size_t> room;
        for (const auto* layer : layers) room.push_back((*layer)->members.capacity());
        ASSERT_GT(match->sparePickUpsLeft(), 0u);
        while (match->sparePickUpsLeft() > 0) {
            const size_t left = match->sparePickUpsLeft();
            for (const PowerUpType kind : c.kinds) ASSERT_TRUE(match->CreatePowerUps(kind, true));
            ASSERT_EQ(match->sparePickUpsLeft(), left - c.kinds.size()) << "each drop takes a spare";
        }
        if (auto* single = dynamic_cast<states::SinglePlayerPlayState*>(match.get())) {
            ASSERT_GT(single->spareKnightsHitBoxes(), 0u);
            while (single->spareKnightsHitBoxes() > 0) single->addNextAI();
        }
        for (int32_t i = 0; i < 60; ++i) world.frame();
        for (size_t i = 0; i < std::size(layers); ++i)
            EXPECT_EQ((*layers[i])->members.capacity(), room[i]) << "layer " << i << " grew";
        EXPECT_EQ(core::Reservations::overruns(), "") << testsupport::reservationsLedger();
    }
}

// The spare shots and the sound objects a match makes are for the most
// shots alive and sounds playing at once: four standing knights on rapid
// fire, whose shots stand where they leave the lance and so live their
// whole span, have exactly as many shots out as the match made, and play
// more shot sounds at once than the mixer has channels. No ordinary match
// comes near either (a four-knight match holds some 16 shots and 9 sounds),
// so a count one short is caught here. The normal cooldown's volleys are
// put out of the way, so the rapid-fire count is the one that answers. Only
// these entries of the ledger are read: shots piled where they leave the
// lance, as no match has them, meet in the physics far more than moving
// ones.
TEST_F(PlayStateFlowTest, KnightsFiringAsFastAsTheyCanFillTheShotsAndSoundsMadeAhead) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    Globals::initialPowerupDelay = 1e9;
    Globals::laserCooldown = 1e6;
    Globals::playerBaseSpeed = 0;
    RealSounds sounds;
    world.start("HHHH", 5);
    for (const auto& knight : world.match->players)
        if (knight) knight->rapidFire = true;
    world.runUntil(12);
    // All of it in use at once, and no more; the sound objects hold those
    // playing, the paused loop of the soundtrack and a play that finds
    // every channel busy.
    testsupport::expectFilled({{"shots alive"}, {"sounds playing"}, {"sounds"}});
}

TEST_F(PlayStateFlowTest, WithoutWeightsOnlyTheSinglePlayerMatchDropsHearts) {
    world.start("", 5);
    Globals::hasteDropRate = Globals::deathrayDropRate = Globals::rapidfireDropRate = Globals::reverseDropRate =
        Globals::sniperDropRate = Globals::tripleShotDropRate = 0;
    EXPECT_FALSE(world.match->CreatePowerUps());
    auto single = core::make<states::SinglePlayerPlayState>();
    auto heart = single->CreatePowerUps();
    ASSERT_TRUE(heart);
    EXPECT_EQ(heart->type, PowerUpType::heart);
    Globals::heartDropRate = 0;
    EXPECT_FALSE(single->CreatePowerUps());
}

TEST_F(PlayStateFlowTest, RankingByKillsThenDeathsThenSlotWithEmptySlotsLeftOut) {
    world.start("HHHH", 20);
    struct Case {
        const char* what;
        std::vector<std::pair<int32_t, int32_t>> killsDeaths;  // by slot; -1 kills: empty
        std::vector<int32_t> order;                            // slots, best first
    } cases[] = {
        {"fewest deaths breaks a tie", {{4, 3}, {4, 1}, {2, 0}, {0, 0}}, {1, 0, 2, 3}},
        {"slot order breaks the rest", {{1, 1}, {1, 1}, {1, 1}, {1, 1}}, {0, 1, 2, 3}},
        {"empty slots in front", {{-1, 0}, {0, 5}, {-1, 0}, {3, 0}}, {3, 1}},
        {"empty slots between", {{0, 0}, {-1, 0}, {5, 2}, {5, 1}}, {3, 2, 0}},
        {"the last past all the others", {{0, 0}, {0, 0}, {0, 0}, {7, 0}}, {3, 0, 1, 2}},
    };
    // Ranked into one list from case to case, as the match ranks into the
    // list it made while it loaded: what the last case left is no part of it.
    std::vector<core::Ref<Player>> reused;
    for (const Case& c : cases) {
        std::vector<core::Ref<Player>> list;
        for (size_t slot = 0; slot < c.killsDeaths.size(); ++slot) {
            if (c.killsDeaths[slot].first < 0) {
                list.push_back(nullptr);
                continue;
            }
            core::Ref<Player> k = world.match->players[slot];
            k->kills = c.killsDeaths[slot].first;
            k->deaths = c.killsDeaths[slot].second;
            list.push_back(k);
        }
        std::vector<int32_t> order;
        for (const auto& k : states::PlayState::rankPlayers(list)) order.push_back(k->playerID);
        EXPECT_EQ(order, c.order) << c.what;
        states::PlayState::rankPlayers(list, reused);
        order.clear();
        for (const auto& k : reused) order.push_back(k->playerID);
        EXPECT_EQ(order, c.order) << c.what << ", into a list in use";
    }
    EXPECT_EQ(states::PlayState::playerSortHandler(world.match->players[0].get(), nullptr), 0);
}

TEST_F(PlayStateFlowTest, GameOverSlowsDownThenShowsTheResults) {
    Globals::initialPowerupDelay = 1e9;
    auto match = world.start("-H-C", 20);
    world.runUntil(5.5);
    world.sounds.played.clear();
    match->players[3]->kills = 2;
    match->players[1]->kills = 1;
    match->GameOver();
    EXPECT_EQ(world.sounds.paths(), std::vector<std::string>{utilities::Sound::endScreenSound});
    EXPECT_TRUE(Globals::gameOver);
    EXPECT_TRUE(match->overlay->visible);
    // The rows hold the knights best first; no row for an empty slot.
    const auto& rows = match->scoreScreen->playerItems;
    EXPECT_EQ(rows[0]->player.get(), match->players[3].get());
    EXPECT_EQ(rows[1]->player.get(), match->players[1].get());
    EXPECT_FALSE(rows[2]->player);
    EXPECT_FALSE(rows[3]->player);
    const double end = world.now();
    auto& name = *match->scorePlayerNames[1];
    world.run(1.5);
    EXPECT_LT(Globals::gameSpeedMultiplier, 1);
    EXPECT_GT(name.y, 360) << "bottom rows fly out at the bottom";
    world.runUntil(end + 2.85);
    EXPECT_FALSE(match->scoreScreen->active);
    EXPECT_FALSE(Globals::gameOverStopEverything);
    world.runUntil(end + 3.05);
    EXPECT_TRUE(match->scoreScreen->active) << "input 0.9 s after the page starts to slide in";
    EXPECT_TRUE(Globals::gameOverStopEverything);
    EXPECT_EQ(Globals::gameSpeedMultiplier, 0);
    // Start opens the pause pop-up on the results too.
    world.tap(Globals::keyQuit);
    EXPECT_TRUE(match->paused);
}

// From game over on, the arena under the overlay is the camera's backdrop,
// kept as one picture and put back while it is drawn the same. Every frame
// shows the pixels of the arena drawn again: through the shake, the
// overlay's fade-in, the results sliding in, the stars that come and go
// behind the overlay, and scaled up as for a larger window.
TEST_F(PlayStateFlowTest, TheArenaPutBackUnderTheResultsShowsThePixelsOfTheArenaDrawnAgain) {
    Globals::initialPowerupDelay = 1e9;
    auto match = world.start("CCHC", 10);
    world.runUntil(5.5);
    for (int32_t slot = 0; slot < 4; ++slot) match->players[static_cast<size_t>(slot)]->kills = (slot * 3) % 10 + 1;
    match->GameOver();
    const platform::display::BackdropPicture& kept = orb::OrbG::camera->canvas->get_graphics().backdropPicture();
    auto render = [&](bool marked, int32_t scale) {
        match->backdropMark->set_visible(marked);
        orbscene::drawState(*match);
        return orbscene::renderCameras(640 * scale, 360 * scale, scale, true);
    };
    const double end = world.now();
    auto compare = [&](int32_t scale) {
        const auto drawn = render(false, scale);
        const auto putBack = render(true, scale);
        const size_t count = size_t{640} * 360 * static_cast<size_t>(scale * scale);
        const auto differ = std::mismatch(drawn->data(), drawn->data() + count, putBack->data());
        EXPECT_EQ(differ.first, drawn->data() + count) << "scale " << scale << ", " << world.now() - end
                                                       << " s after game over, pixel " << differ.first - drawn->data();
    };
    int64_t restingPutBacks = 0;
    for (int32_t f = 0; world.now() < end + 5; ++f) {
        world.frame();
        orb::OrbG::cameras->update();
        const double since = world.now() - end;
        // Every frame as the shake ends and as the fade ends and after, every
        // third otherwise.
        if (f % 3 == 0 || (since > 1.4 && since < 1.7) || (since > 3.1 && since < 4.3)) {
            const int64_t before = kept.timesPutBack();
            compare(1);
            if (since > 3.3) restingPutBacks += kept.timesPutBack() - before;
        }
    }
    EXPECT_GT(restingPutBacks, 20) << "the arena at a standstill is put back";
    compare(2);
    compare(2);
    compare(3);
    match->backdropMark->set_visible(true);
}

TEST_F(PlayStateFlowTest, NothingTheMatchStartedTouchesItOnceItIsDestroyed) {
    auto match = world.start("HC", 20);
    world.runUntil(5.5);
    match->GameOver();
    world.run(0.5);
    const double speed = Globals::gameSpeedMultiplier;
    world.match = nullptr;
    world.use(nullptr);
    match->destroy();
    core::WeakRef<states::PlayState> weak(match.get());
    match = nullptr;
    EXPECT_FALSE(weak.lock()) << "nothing in the tween library holds the state";
    world.run(4);
    EXPECT_EQ(Globals::gameSpeedMultiplier, speed) << "the slow-down stopped with the match";
    EXPECT_FALSE(Globals::gameOverStopEverything);
}

}  // namespace play_state_flow_test
