// The multiplayer match's set-up and its update: the line-up, the layers,
// the score rows and indicators, the frag-limit test, and what the state
// leaves behind when it is destroyed.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/states/MatchWorld.h"
#include "objects/InGameMessage.h"
#include "objects/Lance.h"
#include "objects/Player.h"
#include "objects/PlayerAI.h"
#include "objects/powerUps/PowerUp.h"
#include "orb/OrbBackdropMark.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/addons/rigid/OrbRigidState.h"
#include "orb/group/OrbGroup.h"
#include "orb/system/OrbSound.h"
#include "orb/text/OrbText.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/space/Space.h"
#include "states/PlayState.h"
#include "states/SinglePlayerPlayState.h"
#include "support/SanitizerAllocations.h"
#include "utilities/BackgroundGenerator.h"
#include "utilities/Globals.h"
#include "utilities/Sound.h"
#include "utilities/extensionClasses/OrbParticleExt.h"

namespace play_state_test {

using objects::Player;
using orb::addons::rigid::OrbRigidState;
using utilities::Globals;

// Each test starts a match through MatchWorld from a line-up string, one character per slot, and
// in most tests a frag limit, then compares the state's own members with the shared layers and
// settings in Globals. Checks made straight after start see what the set-up built; those that need
// the update advance the match with frame or run first. Since layers, limit and names live in
// Globals and not in the match, a test that needs its own names or exhibition setting writes them
// before start, because the set-up reads them.
class PlayStateTest : public ::testing::Test {
protected:
    // Compares addresses over the layer's direct members, so an object nested in a group of the
    // layer is not found. Two texts with equal content still count as different objects.
    bool inUiLayer(const orb::OrbBasic* object) const {
        for (const auto& m : Globals::uiLayer->members)
            if (m.get() == object) return true;
        return false;
    }
    match_world::MatchWorld world;
};

TEST_F(PlayStateTest, EmptySlotsLeaveHolesAndShowNoRow) {
    // The position in the string is the slot: 'H' gives a plain Player, 'C' a PlayerAI and '-' a
    // null entry. Here slots 0 and 2 are null and slots 1 and 3 hold knights, so code that walks
    // players has to expect holes.
    auto match = world.start("-H-C", 5);
    ASSERT_EQ(match->players.size(), 4u);
    EXPECT_FALSE(match->players[0]);
    EXPECT_FALSE(match->players[2]);
    EXPECT_EQ(match->players[1]->playerID, 1);
    EXPECT_FALSE(dynamic_cast<objects::PlayerAI*>(match->players[1].get()));
    // An ASSERT, because the next line casts by reference, which throws when the knight is of
    // another type.
    ASSERT_TRUE(dynamic_cast<objects::PlayerAI*>(match->players[3].get()));
    EXPECT_EQ(dynamic_cast<objects::PlayerAI&>(*match->players[3]).difficulty, Globals::multiplayerAISetting);

    ASSERT_EQ(match->scorePlayerNames.size(), 4u);
    // The score lists keep four entries whatever the line-up, so an empty slot shows by its
    // absence from the UI layer and not by a shorter list.
    for (size_t slot = 0; slot < 4; ++slot) {
        const bool shown = slot == 1 || slot == 3;
        EXPECT_EQ(inUiLayer(match->scorePlayerNames[slot].get()), shown) << slot;
        EXPECT_EQ(inUiLayer(match->scorePlayerNamesBig[slot].get()), shown) << slot;
        EXPECT_EQ(inUiLayer(match->scorePlayerDashes[slot].get()), shown) << slot;
    }
    // Three rows of the two knights, and two indicator sprites each.
    EXPECT_EQ(Globals::uiLayer->length, 3 * 2 + 2 * 2);
    // The layer may hold things other than knights, so the cast filters them out. The vectors are
    // compared in order, which also requires slot 1 to come before slot 3.
    std::vector<const orb::OrbBasic*> knightsInLayer;
    for (const auto& m : Globals::playerLayer->members)
        if (dynamic_cast<Player*>(m.get())) knightsInLayer.push_back(m.get());
    EXPECT_EQ(knightsInLayer, (std::vector<const orb::OrbBasic*>{match->players[1].get(), match->players[3].get()}));

    // A line-up that ends in empty slots ends at its last knight.
    auto shorter = world.start("CH--", 5);
    // Only trailing empty slots are dropped: "CH--" gives two entries, while "-H-C" above keeps
    // all four because a knight stands in the last slot.
    EXPECT_EQ(shorter->players.size(), 2u);
}

TEST_F(PlayStateTest, TheLayersAreTheStateMembersInDrawOrder) {
    auto match = world.start("HH", 3);
    // Position in this list is position on screen, with later members drawn over earlier ones.
    // Moving or inserting a layer in the set-up shifts the indices after it and fails the loop
    // below from that point on.
    const std::vector<const orb::OrbBasic*> expected{Globals::bloodLayer.get(),
                                                     Globals::bloodParts.get(),
                                                     Globals::powerUpLayer.get(),
                                                     Globals::powerUpShineLayer.get(),
                                                     Globals::respawnLayer.get(),
                                                     Globals::playerLayer.get(),
                                                     Globals::lanceLayer.get(),
                                                     Globals::laserLayer.get(),
                                                     Globals::uiLayer.get(),
                                                     Globals::collisionLayer.get(),
                                                     match->overlay.get(),
                                                     Globals::screenBorderLayer.get(),
                                                     match->backdropMark.get(),
                                                     Globals::scoreScreenLayer.get(),
                                                     Globals::scoreScreenFrontLayer.get()};
    // More members may follow the listed ones, as the message does, so only a minimum is required.
    // Stopping here also keeps the loop from indexing past the end.
    ASSERT_GE(match->members.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(match->members[i].get(), expected[i]) << i;
    // The message (after its own text) draws over everything.
    EXPECT_EQ(match->members[static_cast<size_t>(match->length) - 1].get(), match->inGameMessage.get());
    EXPECT_FALSE(match->overlay->visible);
    EXPECT_FALSE(match->backdropMark->visible) << "the arena is the backdrop from game over on";
    EXPECT_EQ(OrbRigidState::space->get_listeners()->get_length(), 3);
}

TEST_F(PlayStateTest, ScoreRowsPlaceTheirMarksAndNamesByCorner) {
    // Names are set before start because the rows are built from them during the set-up. The line
    // break tests the splitting: the small name shows it as a space, and the big name is the
    // second word alone.
    Globals::playerNames.set(1, "AAA BBBB\nCC");
    Globals::playerNames.set(2, "ONEWORD");
    auto match = world.start("HHHH", 10);
    struct Row {
        int32_t slot;
        double firstMarkX, lastMarkX, markY, nameX, nameY, bigX, bigY;
    } rows[] = {
        {0, 17, 44, 322, 15, 336, 48, 318},
        {1, 624, 597, 322, 625 - 296, 336, 625 - 33 - 296, 318},
        {2, 17, 44, 24, 15, 11, 48, 20},
        {3, 624, 597, 24, 625 - 296, 11, 625 - 33 - 296, 20},
    };
    // Slots 0 and 2 sit on the left and slots 1 and 3 mirror them on the right. Ten marks span
    // nine steps, so (44 - 17) / 9 puts them 3 pixels apart, and on the right (597 - 624) / 9
    // gives -3, so that row grows leftwards. The big name is shifted 33 pixels inwards from the
    // small one on both sides: 15 to 48 on the left, 329 to 296 on the right.
    for (const Row& r : rows) {
        const auto& marks = match->scorePlayerDashes[static_cast<size_t>(r.slot)]->members;
        // One mark per frag needed, so the count follows the limit of 10 passed to start.
        ASSERT_EQ(marks.size(), 10u) << r.slot;
        auto& first = dynamic_cast<orb::OrbSprite&>(*marks.front());
        auto& last = dynamic_cast<orb::OrbSprite&>(*marks.back());
        EXPECT_DOUBLE_EQ(first.x, r.firstMarkX) << r.slot;
        EXPECT_DOUBLE_EQ(last.x, r.lastMarkX) << r.slot;
        EXPECT_DOUBLE_EQ(first.y, r.markY) << r.slot;
        EXPECT_EQ(first.color, 0x555555) << "dimmed until a kill";
        const auto& name = *match->scorePlayerNames[static_cast<size_t>(r.slot)];
        EXPECT_DOUBLE_EQ(name.x, r.nameX) << r.slot;
        EXPECT_DOUBLE_EQ(name.y, r.nameY) << r.slot;
        const auto& big = *match->scorePlayerNamesBig[static_cast<size_t>(r.slot)];
        EXPECT_DOUBLE_EQ(big.x, r.bigX) << r.slot;
        EXPECT_DOUBLE_EQ(big.y, r.bigY) << r.slot;
        if (r.slot == 0) {
            // This test sets no name for slot 0, so the expected word comes from the name already
            // in Globals.
            EXPECT_EQ(big.get_text(), "EARL");
        }
        if (r.slot == 1) {
            EXPECT_EQ(big.get_text(), "BBBB");
            EXPECT_EQ(name.get_text(), "AAA BBBB CC");
        }
        if (r.slot == 2) {
            EXPECT_EQ(big.get_text(), "") << "one word, no big name";
        }
    }
}

TEST_F(PlayStateTest, TheExhibitionFragLimitFollowsTheActiveSlots) {
    // With the exhibition setting on, a limit of 0 is replaced by 5 per active slot: three knights
    // give 15, two give 10. A limit already set, such as 7, is kept, and without the setting 0
    // stays 0.
    struct Case {
        bool exhibition;
        int32_t fragLimit;
        const char* lineUp;
        int32_t expected;
    } cases[] = {
        {true, 0, "HCC", 15},
        {true, 0, "HC", 10},
        {true, 7, "HCC", 7},
        {false, 0, "HCC", 0},
    };
    for (const Case& c : cases) {
        Globals::UseExhibitionScreen = c.exhibition;
        world.start(c.lineUp, c.fragLimit);
        EXPECT_EQ(Globals::fragLimit, c.expected) << c.lineUp << " " << c.exhibition;
    }
}

TEST_F(PlayStateTest, AFragLimitOfZeroEndsTheMatchInItsFirstUpdate) {
    auto match = world.start("HC", 0);
    EXPECT_FALSE(match->_gameOver);
    // Every knight starts with 0 kills, which already meets a limit of 0. The check before this
    // frame shows that the set-up itself does not end the match.
    world.frame();
    EXPECT_TRUE(match->_gameOver);
    EXPECT_TRUE(Globals::gameOver);
}

TEST_F(PlayStateTest, AMatchWithoutKnightsRunsAndNeverEnds) {
    auto match = world.start("----", 0);
    // With all four slots empty the trimming of trailing holes leaves no entries at all, so the
    // frag-limit test has no knight to look at.
    EXPECT_TRUE(match->players.empty());
    world.run(10);
    EXPECT_FALSE(match->_gameOver) << "nobody reaches even a limit of 0";
    EXPECT_EQ(match->powerups.size(), 1u) << "the drops go on";
}

TEST_F(PlayStateTest, TheFirstKnightOfThePlayerLayerAtTheLimitGetsTheFlash) {
    auto match = world.start("HHCH", 3);
    world.frame();
    // Both knights reach the limit before the same update, the later slot written first, so the
    // result can depend only on the layer's order, where slot 1 precedes slot 3.
    match->players[3]->kills = 3;
    match->players[1]->kills = 3;
    // Ends camera effects still running from the start of the match, so that the flash looked at
    // below is the one the next frame brings.
    orb::OrbG::camera->stopFX();
    world.frame();
    EXPECT_TRUE(match->_gameOver);
    EXPECT_EQ(orb::OrbG::camera->_fxFlashColor, Globals::lazerColors[1]);
}

// The set-up makes room for what play does a first time: each knight's
// first blood (its emitter joins the blood layer) and death ray (which
// joins the lance layer), the border's first flash and the first double
// kill's sound then allocate nothing.
TEST_F(PlayStateTest, TheSetUpMakesRoomForTheFirstsOfPlay) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    auto match = world.start("CCCC", 20);
    // The mixer has played a sound before, as in a match's countdown (this
    // world's front end only records what the match plays).
    auto warm = core::make<orb::system::OrbSound>();
    warm->loadEmbedded(core::Value(utilities::Sound::doubleKill));
    warm->play();
    warm->stop();
    std::vector<std::string> allocating;
    // Runs one action and notes it only if the allocation count rose. The label and the function
    // object are built before the first reading and the note is stored after the second, so the
    // bookkeeping does not count against the action.
    auto first = [&](const std::string& what, const std::function<void()>& action) {
        const int64_t before = testsupport::allocationsSoFar();
        action();
        if (const int64_t made = testsupport::allocationsSoFar() - before)
            allocating.push_back(what + ": " + std::to_string(made));
    };
    // The line-up has no holes, so each entry can be used without a null check. All four knights
    // are tried because room made for one knight's effects would not cover the others.
    for (const core::Ref<Player>& knight : match->players) {
        const std::string slot = std::to_string(knight->playerID);
        first("blood " + slot, [&] { knight->BloodExplosion(60, -20, 0, false); });
        first("death ray " + slot, [&] { knight->lance->EnableDeathray(); });
    }
    first("border", [] { utilities::BackgroundGenerator::SetGlowingEdge(2); });
    first("double kill", [&] { match->doubleKillSound->play(); });
    // Comparing with an empty list, not just counting, makes a failure print which actions
    // allocated and how often.
    EXPECT_EQ(allocating, std::vector<std::string>{});
}

TEST_F(PlayStateTest, DestroyLetsGoOfTheLayersTheWorldAndTheKnights) {
    auto match = world.start("HCCC", 5);
    // Weak references watch the knight and the star without keeping them alive; a strong one here
    // would make the checks below fail by itself.
    core::WeakRef<Player> knight(match->players[0].get());
    ASSERT_TRUE(utilities::BackgroundGenerator::emitter);
    core::WeakRef<orb::OrbSprite> star(utilities::BackgroundGenerator::pixel.get());
    // Long enough for the match to be under way, yet short of the countdown's end, so steps are
    // still pending when the state is destroyed.
    world.run(1.5);
    const size_t soundsBefore = world.sounds.played.size();
    match->destroy();
    // The test still holds the match, and its players list holds strong references. Without
    // clearing it the knight would outlive destroy and the weak reference could not show whether
    // anything else keeps it.
    match->players.clear();
    for (const auto* layer : {&Globals::bloodLayer, &Globals::playerLayer, &Globals::uiLayer, &Globals::collisionLayer,
                              &Globals::scoreScreenFrontLayer})
        EXPECT_FALSE(*layer);
    EXPECT_FALSE(OrbRigidState::space);
    EXPECT_TRUE(objects::powerUps::PowerUp::players.empty());
    EXPECT_FALSE(knight.lock()) << "nothing keeps the knights of a match that is gone";
    EXPECT_FALSE(utilities::BackgroundGenerator::emitter);
    EXPECT_TRUE(utilities::BackgroundGenerator::glowingEdges.empty());
    EXPECT_FALSE(star.lock()) << "nothing keeps the star field of a match that is gone";
    // The countdown's later steps find the state gone.
    world.use(nullptr);
    // Gives the pending countdown steps time to come due; a step that still acted would add to the
    // sound count or set the global stop flag.
    world.run(5);
    EXPECT_EQ(world.sounds.played.size(), soundsBefore);
    EXPECT_FALSE(Globals::gameOverStopEverything);
}

// The single-player match with only what it inherits of the set-up and the
// update.
class InheritedStepsOnly : public states::SinglePlayerPlayState {
public:
    // The qualified call passes over the single-player class's own set-up, while the object
    // remains a SinglePlayerPlayState, so the base code can still tell which kind of match it runs
    // in.
    void create() override { PlayState::create(); }
    void update() override { PlayState::update(); }
};

TEST_F(PlayStateTest, TheSinglePlayerMatchRunsOnlyTheFirstStepsHere) {
    // The inherited set-up gets as far as creating the physics space and stops before the layers,
    // the members and the countdown, leaving those to the single-player class. The inherited
    // update likewise must not end the match.
    auto match = world.start<InheritedStepsOnly>("H", 1);
    EXPECT_FALSE(Globals::singlePlayerGameStarted);
    EXPECT_TRUE(OrbRigidState::space);
    EXPECT_FALSE(Globals::playerLayer);
    EXPECT_TRUE(match->members.empty());
    EXPECT_TRUE(world.sounds.played.empty()) << "no countdown";
    world.frame();
    EXPECT_FALSE(match->_gameOver);
}

}  // namespace play_state_test
