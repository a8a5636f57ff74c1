// The peaks of a match and of its results page add up, count by count, but
// for the values of one draw record, which is as large as the larger. That
// every count is in the sum is checked as MatchPeaks.cpp compiles.
//
// The cameras' draw records a match makes room for are those of every
// sprite that may show at once, each in a batch of its own: the match with
// everything in it shown, and everything that joins it in play, fills them.
// The physics' vectors the warm-up makes for the hit boxes set aside are
// there when those boxes come in.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Reservations.h"
#include "game/states/MatchWorld.h"
#include "game/states/SinglePlayerArrivals.h"
#include "objects/Lance.h"
#include "objects/Player.h"
#include "objects/powerUps/PowerUp.h"
#include "orb/OrbBasic.h"
#include "orb/OrbCamera.h"
#include "orb/group/OrbGroup.h"
#include "orb/system/layer/DrawRecordPool.h"
#include "states/MatchPeaks.h"
#include "states/PlayState.h"
#include "states/SinglePlayerPlayState.h"
#include "states/menuSubStates/ScoresMulti.h"
#include "states/menuSubStates/ScoresMultiItem.h"
#include "states/menuSubStates/ScoresSingle.h"
#include "support/FilledRooms.h"
#include "support/ReservationsLedger.h"
#include "support/SanitizerAllocations.h"
#include "support/game/ShownSprites.h"
#include "support/platform/TemporaryStore.h"
#include "utilities/Globals.h"
#include "utilities/Popup.h"
#include "utilities/PowerUpType.h"

namespace match_peaks_test {

using utilities::Globals;

TEST(MatchPeaksTest, ASumAddsTheCountsAndKeepsTheLargerRecordValues) {
    states::MatchPeaks match;
    match.shots = 28;
    match.drawValues = 120;
    match.worldBodies = 40;
    states::MatchPeaks page;
    page.shots = 2;
    page.drawValues = 60;
    page.worldBodies = 5;
    page.resultElements = 82;
    match += page;
    EXPECT_EQ(match.shots, 30u);
    EXPECT_EQ(match.worldBodies, 45u);
    EXPECT_EQ(match.resultElements, 82u);
    EXPECT_EQ(match.drawValues, 120u);
    page += states::MatchPeaks{.drawValues = 200};
    EXPECT_EQ(page.drawValues, 200u);
}

class MatchRoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        Globals::elapsedTime = 16;
        Globals::initialPowerupDelay = 1e9;
        Globals::powerupChanceToAffectAll = 0;
        Globals::powerupChanceToBeRandom = 0;
    }
    void TearDown() override { Globals::elapsedTime = 0; }

    // The match ends with every knight holding every kill it needs of the
    // next and every kind of pick-up, and its results page at its fullest:
    // the slides landed at once, every row leafed both ways and then right
    // after a computer's row has flipped by itself.
    void endWithAFullPage() {
        const std::vector<core::Ref<objects::Player>>& knights = world.match->players;
        for (size_t k = 0; k < knights.size(); ++k) {
            objects::Player& victim = *knights[(k + 1) % knights.size()];
            for (int32_t kill = 0; kill < Globals::fragLimit; ++kill) {
                ++knights[k]->kills;
                knights[k]->killedOther.emplace_back(&victim);
                victim.killedBy.emplace_back(knights[k].get());
            }
            for (int32_t kind = 0; kind < utilities::index(utilities::PowerUpType::heart); ++kind)
                knights[k]->pickedUpPowerup[static_cast<utilities::PowerUpType>(kind)] = 1;
        }
        states::menuSubStates::ScoresMulti& page = *world.match->scoreScreen;
        page.timeMaxRandomDelay = 0;
        for (const auto& row : page.playerItems) row->timeMaxRandomDelay = 0;
        world.match->GameOver();
        world.run(2.05);
        for (const char* key : kBothWays) world.set(key, true);
        world.run(2.6);
        for (const char* key : kBothWays) world.set(key, false);
        world.frame();
        const auto* flippedFrom = page.playerItems[0]->currentPage.get();
        for (int32_t f = 0; f < 600 && page.playerItems[0]->currentPage.get() == flippedFrom; ++f) world.frame();
        ASSERT_NE(page.playerItems[0]->currentPage.get(), flippedFrom) << "the computers' rows flip by themselves";
        for (const char* key : {"RIGHT", "D", "H", "L"}) world.set(key, true);
        world.frame();
        for (const char* key : {"RIGHT", "D", "H", "L"}) world.set(key, false);
        world.frame();
    }
    // Every spare pick-up dropped: as many of each kind the match drops,
    // hearts in the single-player run.
    void dropEverySpare(bool hearts = false) {
        using utilities::PowerUpType;
        std::vector<PowerUpType> kinds = {PowerUpType::haste,   PowerUpType::deathRay,     PowerUpType::rapidFire,
                                          PowerUpType::reverse, PowerUpType::holdPosition, PowerUpType::tripleShot};
        if (hearts) kinds.push_back(PowerUpType::heart);
        const size_t perKind = world.match->sparePickUpsLeft() / kinds.size();
        for (const PowerUpType kind : kinds)
            for (size_t i = 0; i < perKind; ++i) world.match->CreatePowerUps(kind, true);
        ASSERT_EQ(world.match->sparePickUpsLeft(), 0u);
    }
    // Every knight fires its death ray and bleeds, in waves of no more
    // blood than the match makes ahead: a wave's blood dies before the next
    // takes it over, and stays in the emitters of its bursts.
    void bringInEveryKnightsParts() {
        constexpr size_t kBurstsAtOnce = 10;
        size_t bursts = 0;
        for (const core::Ref<objects::Player>& knight : world.match->players) {
            knight->lance->EnableDeathray();
            if (bursts++ % kBurstsAtOnce == 0)
                for (const core::Ref<orb::OrbBasic>& drop : Globals::bloodParts->members) drop->kill();
            knight->BloodExplosion(0, 0, 0, true);
        }
    }
    // Two pause pop-ups, as when one opens while the one before flies out.
    static void openTwoPopUps() {
        for (int32_t i = 0; i < 2; ++i) utilities::Popup::ShowPopup("PAUSED", "", "MENU", "RESUME", nullptr, nullptr);
    }
    // One frame's draw of the match with everything in it shown.
    void drawEverything() {
        testsupport::ShowEverything().tree(*world.match);
        for (const core::Ref<orb::OrbCamera>& camera : orb::OrbCamera::defaultCameras->items) camera->clearDrawStack();
        world.match->draw();
    }

    testsupport::TemporaryStore store;
    static constexpr const char* kBothWays[] = {"LEFT", "A", "F", "J", "RIGHT", "D", "H", "L"};
    match_world::MatchWorld world;
};

TEST_F(MatchRoomTest, EverySpriteThatMayShowFillsTheMatchsRoomForDrawRecords) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    world.start("CCCC", 5);
    world.frame();
    endWithAFullPage();
    dropEverySpare();
    bringInEveryKnightsParts();
    openTwoPopUps();
    drawEverything();
    testsupport::expectFilled({{"cameras' draw records"}});
}

// Every tile a camera draws takes a record of the pool but its first, which
// takes the camera's own: a scene of one tile asks the pool for none.
TEST_F(MatchRoomTest, EachCamerasFirstTileTakesTheCamerasOwnRecord) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    ASSERT_EQ(orb::OrbCamera::defaultCameras->items.size(), 1u);
    const struct {
        size_t tiles;
        std::optional<size_t> records;
    } cases[] = {{1, std::nullopt}, {3, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tiles);
        core::Reservations::startAfresh();
        // Those an earlier draw left in the stacks come back first.
        const size_t inStacks = orb::OrbCamera::drawRecords.taken();
        states::MatchPeaks{.drawnTiles = c.tiles}.reserve();
        const std::optional<core::Reservations::Entry> entry = testsupport::ledgerEntry("cameras' draw records");
        EXPECT_EQ(entry ? std::optional<size_t>(entry->asked - inStacks) : std::nullopt, c.records);
    }
}

// The single-player run: its three enemies killed and back twice, which
// takes every emitter made ahead, then every spare knight brought in, each
// of them in the layers at once. The results page's own room stays empty.
TEST_F(MatchRoomTest, EverySpriteThatMayShowFillsTheSinglePlayerRunsRoomForDrawRecords) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    core::Ref<states::SinglePlayerPlayState> match = world.start<states::SinglePlayerPlayState>("", 5);
    single_player_arrivals::arriveInEverySlot(*match);
    for (int32_t round = 0; round < 2; ++round)
        ASSERT_TRUE(single_player_arrivals::killAndBringBack(world, *match)) << "round " << round;
    while (match->spareKnightsHitBoxes() > 0) single_player_arrivals::arrive(*match);
    dropEverySpare(true);
    bringInEveryKnightsParts();
    openTwoPopUps();
    drawEverything();
    // The page's room but for what its layers already hold.
    const size_t page = states::MatchPeaks::ofResultsPage(match->scoreScreenSingle->mostShown()).drawnTiles;
    const size_t onPage =
        testsupport::spritesIn(*Globals::scoreScreenLayer) + testsupport::spritesIn(*Globals::scoreScreenFrontLayer);
    testsupport::expectFilled({{"cameras' draw records", page - onPage}});
}

// The physics' vectors that the spare knights' hit boxes take as they are
// built in play are made ahead by the warm-up, last, so that nothing else
// of the set-up takes them first: two multiplayer matches before the run
// leave none to spare, and every spare knight then comes in without
// making one.
TEST_F(MatchRoomTest, SpareKnightsComeInAfterTwoMatchesWithoutAllocating) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    world.sounds.keep = false;
    for (int32_t played = 0; played < 2; ++played) {
        world.start("CCCC", 5);
        for (int32_t f = 0; f < 200; ++f) world.frame();
    }
    core::Ref<states::SinglePlayerPlayState> match = world.start<states::SinglePlayerPlayState>("", 5);
    const auto spares = static_cast<int32_t>(match->spareKnightsHitBoxes() / objects::Player::kHitBoxes);
    ASSERT_GT(spares, 0);
    const std::string allocating =
        testsupport::allocatingSteps([&match] { single_player_arrivals::arrive(*match); }, 1, spares);
    EXPECT_EQ(allocating, "");
    EXPECT_EQ(match->spareKnightsHitBoxes(), 0u) << "every spare came in";
}

// Each taken pick-up holds a list for its burst's timer, one for each
// knight that took it, until the burst ends a second later: every pick-up
// the match made ahead, each taken by every knight in one update (an
// affect-all hit), fills the room for them.
TEST_F(MatchRoomTest, EveryPickUpTakenByEveryKnightFillsTheRoomForArgumentLists) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    world.start("CCC", 5);
    world.frame();
    dropEverySpare();
    size_t taken = 0;
    for (const core::Ref<orb::OrbBasic>& member : Globals::powerUpLayer->members) {
        auto* pickUp = dynamic_cast<objects::powerUps::PowerUp*>(member.get());
        if (!pickUp || !pickUp->alive) continue;
        for (const core::Ref<objects::Player>& knight : world.match->players) pickUp->Activate(knight.get());
        ++taken;
    }
    ASSERT_GT(taken, 0u);
    testsupport::expectFilled({{"tween library's handler argument lists"}});
}

// The room for spare pick-ups is room for each kind alone: drops of one
// kind past its spares make pick-ups in play, an overrun of the room while
// the other kinds' spares wait.
TEST_F(MatchRoomTest, DropsPastAKindsSparesCountInTheSparesPeak) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    world.start("CCCC", 5);
    world.frame();
    const std::optional<core::Reservations::Entry> before = testsupport::ledgerEntry("spare pick-ups of a kind");
    ASSERT_TRUE(before);
    const size_t perKind = before->asked;
    ASSERT_GT(perKind, 0u);
    world.match->CreatePowerUps(utilities::PowerUpType::deathRay, true);
    for (size_t drop = 0; drop < perKind; ++drop) world.match->CreatePowerUps(utilities::PowerUpType::haste, true);
    testsupport::expectFilled({{"spare pick-ups of a kind"}});
    world.match->CreatePowerUps(utilities::PowerUpType::haste, true);
    const std::optional<core::Reservations::Entry> past = testsupport::ledgerEntry("spare pick-ups of a kind");
    ASSERT_TRUE(past);
    EXPECT_EQ(past->peak, perKind + 1);
    EXPECT_NE(core::Reservations::overruns().find("spare pick-ups of a kind"), std::string::npos)
        << testsupport::reservationsLedger();
}

// A pick-up comes into play on a new body: a spare at its first drop, and
// one taken and let go at a later drop. The bodies of every hit box set
// aside come from room the warm-up made, in the ledger: every spare
// dropped at once, then taken and let go, then re-armed, all at once, keeps
// to it and allocates nothing.
TEST_F(MatchRoomTest, PickUpsComeIntoPlayOnBodiesMadeAheadWithoutAllocating) {
    world.sounds.keep = false;
    world.start("CCCC", 5);
    world.frame();
    using utilities::PowerUpType;
    const std::vector<PowerUpType> kinds = {PowerUpType::haste,   PowerUpType::deathRay,     PowerUpType::rapidFire,
                                            PowerUpType::reverse, PowerUpType::holdPosition, PowerUpType::tripleShot};
    std::vector<PowerUpType> drops;
    const size_t perKind = world.match->sparePickUpsLeft() / kinds.size();
    for (const PowerUpType kind : kinds) drops.insert(drops.end(), perKind, kind);
    std::vector<core::Ref<objects::powerUps::PowerUp>> dropped;
    dropped.reserve(2 * drops.size());
    const auto drop = [&] {
        dropped.push_back(world.match->CreatePowerUps(drops[dropped.size() % drops.size()], true));
        ASSERT_TRUE(dropped.back());
    };
    const auto everyDrop = [&](const char* which) {
        SCOPED_TRACE(which);
        const auto count = static_cast<int32_t>(drops.size());
        if (testsupport::countingAllocations()) {
            EXPECT_EQ(testsupport::allocatingSteps(drop, 1, count), "");
        } else {
            for (int32_t i = 0; i < count; ++i) drop();
        }
    };
    everyDrop("the spares");
    ASSERT_EQ(world.match->sparePickUpsLeft(), 0u);
    for (const core::Ref<objects::powerUps::PowerUp>& pickUp : dropped) pickUp->Activate(world.match->players[0].get());
    world.match->powerups.clear();
    // The bursts end; the next drops give the bodies back and re-arm.
    world.run(1.2);
    for (const core::Ref<objects::powerUps::PowerUp>& pickUp : dropped) pickUp->releaseRemoved();
    everyDrop("the pick-ups taken");
    for (size_t i = drops.size(); i < dropped.size(); ++i)
        EXPECT_EQ(dropped[i]->life(), 2) << "a pick-up taken before, not a new one";
    if (core::Reservations::kKept) {
        EXPECT_EQ(core::Reservations::overruns(), "") << testsupport::reservationsLedger();
        const std::optional<core::Reservations::Entry> bodies = testsupport::ledgerEntry("physics bodies");
        ASSERT_TRUE(bodies) << testsupport::reservationsLedger();
        EXPECT_GE(bodies->peak, drops.size());
    }
}

}  // namespace match_peaks_test
