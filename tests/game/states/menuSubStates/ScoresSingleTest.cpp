// The single-player page: its rows and tables in the results and in the
// menus, the online top five from a loopback server (an answer, an error,
// silence, an answer after the page has gone), the flicker, the page flips,
// the way back and the retry, and the picture it draws.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/Reservations.h"
#include "game/states/ResultsWorld.h"
#include "objects/Player.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/OrbSprite.h"
#include "orb/text/OrbText.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngCodec.h"
#include "platform/net/URLLoader.h"
#include "states/LoadingState.h"
#include "states/MatchPeaks.h"
#include "states/MenuState.h"
#include "states/PlayState.h"
#include "states/menuSubStates/MenuSubStateItem.h"
#include "states/menuSubStates/ScoreItemPage.h"
#include "states/menuSubStates/ScoresSingle.h"
#include "states/menuSubStates/Settings.h"
#include "states/menuSubStates/SettingsItem.h"
#include "support/FilledRooms.h"
#include "support/ReservationsLedger.h"
#include "support/SanitizerAllocations.h"
#include "support/ScopedEnvironment.h"
#include "support/TestFolder.h"
#include "support/TestHttpServer.h"
#include "support/game/ShownSprites.h"
#include "support/orb/SpriteScene.h"
#include "support/platform/TemporaryStore.h"
#include "utilities/DataHandler.h"
#include "utilities/Globals.h"
#include "utilities/HighScoresHandler.h"
#include "utilities/LeaderboardService.h"
#include "utilities/PowerUpType.h"

namespace scores_single_test {

using objects::Player;
using states::menuSubStates::ScoresSingle;
using testsupport::TestHttpServer;
using utilities::Globals;
using utilities::HighScoresHandler;
using Reply = TestHttpServer::Reply;

std::string board(const std::vector<std::pair<std::string, int32_t>>& entries) {
    std::string list;
    for (const auto& [name, score] : entries)
        list += std::string(list.empty() ? "" : ",") + R"({"name":")" + name + R"(","score":)" + std::to_string(score) +
                "}";
    return R"({"Quorvel":{"leaderboard":{"entry":[)" + list + "]}}}";
}

class ScoresSingleTest : public ::testing::Test {
protected:
    void SetUp() override { HighScoresHandler::resetForTests(); }
    void TearDown() override {
        pumpNetwork([] { return false; }, 20);
        HighScoresHandler::resetForTests();
    }

    void useServer(const TestHttpServer& server) {
        HighScoresHandler::useServiceForTests(utilities::LeaderboardService{server.url("/svc"), "private", "public"});
    }
    // Runs the network's events until `done` or the milliseconds have passed.
    static void pumpNetwork(const std::function<bool()>& done, int milliseconds = 5000) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            platform::net::URLLoader::onFrame(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    // The results page of a knight with the kills, filled as at game over.
    ScoresSingle& results(int32_t kills, const std::string& name = "RED FOX") {
        knight = world.knight(0);
        knight->kills = kills;
        page = core::make<ScoresSingle>(match.get());
        page->setPlayer(knight, name);
        return *page;
    }
    void frame() {
        world.world.frame();
        if (page) page->update();
    }
    void run(double seconds) {
        const double end = world.world.now() + seconds;
        while (world.world.now() < end - 0.0005) frame();
    }
    void press(const char* key) {
        world.world.set(key, true);
        frame();
        world.world.set(key, false);
        frame();
    }
    std::vector<std::string> onlineNames() const {
        std::vector<std::string> names;
        for (const auto& text : page->scoreOnlineNames) names.push_back(text->get_text());
        return names;
    }
    bool flickers(const orb::text::OrbText* text) const {
        for (const auto& t : page->flickerThis)
            if (t.get() == text) return true;
        return false;
    }
    // The page's text at the place, or null.
    orb::text::OrbText* textAt(double x, double y) const {
        for (const auto& item : page->spriteList)
            if (item->baseX == x && item->baseY == y)
                if (auto* text = dynamic_cast<orb::text::OrbText*>(item->sprite.get())) return text;
        return nullptr;
    }

    // The results of a knight with a lit mark for each of its kills and
    // every kind of pick-up, with room made for them before game over fills
    // the page, as a match's warm-up makes it, in a fresh ledger; the slides
    // land at once.
    ScoresSingle& openFull() {
        knight = world.knight(0);
        knight->kills = ScoresSingle::MARK_COUNT;
        for (const utilities::PowerUpType kind :
             {utilities::PowerUpType::deathRay, utilities::PowerUpType::haste, utilities::PowerUpType::holdPosition,
              utilities::PowerUpType::random, utilities::PowerUpType::rapidFire, utilities::PowerUpType::reverse,
              utilities::PowerUpType::tripleShot})
            knight->pickedUpPowerup[kind] = 1;
        page = core::make<ScoresSingle>(match.get());
        core::Reservations::startAfresh();
        states::MatchPeaks::ofResultsPage(page->mostShown()).reserve();
        page->timeMaxRandomDelay = 0;
        page->setPlayer(knight, "RED FOX");
        return *page;
    }

    testsupport::TemporaryStore store;
    results_world::ResultsWorld world;
    core::Ref<states::PlayState> match = core::make<states::PlayState>();
    core::Ref<Player> knight;
    core::Ref<ScoresSingle> page;
};

TEST_F(ScoresSingleTest, ScoreMarksAndNamesInTheTables) {
    struct Case {
        int32_t kills;
        int32_t lit;
    } cases[] = {{0, 0}, {12, 12}, {35, 35}, {40, 35}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kills);
        ScoresSingle& p = results(c.kills);
        EXPECT_EQ(p.scoreText->get_text(), std::to_string(c.kills));
        int32_t marks = 0, lit = 0;
        for (const auto& item : p.spriteList) {
            if (item->sprite->get_width() != 2 || item->sprite->get_height() != 30) continue;
            EXPECT_EQ(item->baseX, 320 - 90 + 3 * marks);
            EXPECT_EQ(item->baseY, 180 - 73);
            ++marks;
            lit += item->sprite->alpha == 1;
        }
        EXPECT_EQ(marks, 35);
        EXPECT_EQ(lit, c.lit);
    }
    EXPECT_EQ(ScoresSingle::shortened("ABCDEFGHIJKLMNOP", 15), "ABCDEFGHIJKLMNO...");
    EXPECT_EQ(ScoresSingle::shortened("ABCDEFGHIJKLMNO", 15), "ABCDEFGHIJKLMNO");
}

TEST_F(ScoresSingleTest, ARunThatEntersTheLocalTopFiveFlickersThere) {
    for (int32_t score : {50, 40, 20, 10}) HighScoresHandler::pushScoreLocal("OLD", score);
    ScoresSingle& p = results(30, "SIXTEEN LETTERSS");
    // Third place: its place, name and score texts.
    const double y = 109 + 60 + 20;
    auto* place = textAt(260, y);
    auto* name = textAt(275, y);
    auto* score = textAt(385, y);
    ASSERT_TRUE(place && name && score);
    EXPECT_EQ(place->get_text(), "3.");
    EXPECT_EQ(name->get_text(), "SIXTEEN LETTERS...");
    EXPECT_EQ(score->get_text(), "30");
    EXPECT_TRUE(flickers(place) && flickers(name) && flickers(score));
    EXPECT_EQ(p.flickerThis.size(), 3u);
    EXPECT_EQ(textAt(385, y + 10)->get_text(), "20");
    // While active the three share one colour drawn among the four every
    // frame.
    p.appearFromRight();
    run(1.0);
    std::vector<int32_t> seen;
    for (int f = 0; f < 40; ++f) {
        frame();
        EXPECT_EQ(name->color, place->color);
        EXPECT_EQ(score->color, place->color);
        seen.push_back(place->color);
    }
    for (int32_t colour : seen) {
        bool known = false;
        for (int32_t i = 0; i < 4; ++i) known = known || colour == (Globals::lazerColors[i] & 0xFFFFFF);
        EXPECT_TRUE(known) << std::hex << colour;
    }
}

// A new result's rows flicker through the laser colours, each a format of
// its own: the texts were laid out with them all when the page was made, so
// laying them out again in any of them allocates nothing.
TEST_F(ScoresSingleTest, FlickeringRowsAreLaidOutWithoutAllocating) {
    if (!testsupport::countingAllocations()) GTEST_SKIP() << "allocations are counted under AddressSanitizer";
    ScoresSingle& p = results(30, "RED FOX");
    ASSERT_FALSE(p.flickerThis.empty());
    p.appearFromRight();
    run(1.0);
    int64_t made = 0;
    for (int f = 0; f < 40; ++f) {
        frame();
        const int64_t before = testsupport::allocationsSoFar();
        for (const auto& text : p.flickerThis) text->get_textField()->get_textWidth();
        made += testsupport::allocationsSoFar() - before;
    }
    EXPECT_EQ(made, 0);
}

TEST_F(ScoresSingleTest, TheOnlineTableFromTheBoard) {
    TestHttpServer server([](const std::string& path) {
        if (path.find("/add/") != std::string::npos) return Reply(200, "OK");
        return Reply(200, board({{"ACE", 90},
                                 {" red fox", 30},
                                 {"SOMEONE WITH A LONG NAME", 20},
                                 {"RED FOX ", 12},
                                 {"X", 5},
                                 {"RED FOX", 1}}));
    });
    useServer(server);
    ScoresSingle& p = results(12);
    EXPECT_EQ(onlineNames(), std::vector<std::string>(5, "..."));
    pumpNetwork([&] { return p.scoreOnlineNames[0]->get_text() != "..."; });
    EXPECT_EQ(onlineNames(), (std::vector<std::string>{"ACE", " red fox", "SOMEONE WITH A ...", "RED FOX ", "X"}));
    EXPECT_EQ(p.scoreOnlineScores[3]->get_text(), "12");
    // The player's name, whatever its case and blanks, wherever it stands;
    // the sixth entry has no row.
    for (size_t row : {1u, 3u}) {
        EXPECT_TRUE(flickers(p.scoreOnlineNames[row].get())) << row;
        EXPECT_TRUE(flickers(p.scoreOnlineScores[row].get())) << row;
    }
    EXPECT_FALSE(flickers(p.scoreOnlineNames[0].get()));
    const std::vector<std::string> paths = server.paths();
    ASSERT_EQ(paths.size(), 2u);
    EXPECT_NE(paths[0].find("/add/RED%20FOX/12"), std::string::npos) << "the score goes to the board first";
}

TEST_F(ScoresSingleTest, AnErrorAndSilence) {
    {
        TestHttpServer server([](const std::string&) { return Reply(500, "no"); });
        useServer(server);
        ScoresSingle& p = results(3);
        pumpNetwork([&] { return p.scoreOnlineNames[0]->get_text() != "..."; });
        EXPECT_EQ(onlineNames(), (std::vector<std::string>{"(CONNECTION ERROR)", "...", "...", "...", "..."}));
        EXPECT_EQ(p.scoreOnlineScores[0]->get_text(), " ");
    }
    {
        TestHttpServer server([](const std::string&) { return Reply(200, "", Reply::Kind::Silent); });
        useServer(server);
        results(3);
        pumpNetwork([] { return false; }, 300);
        EXPECT_EQ(onlineNames(), std::vector<std::string>(5, "...")) << "no answer yet";
    }
}

// No board configured: the board is off, which is no error, and nothing is
// asked of the network; a configured board that cannot be reached is one.
TEST_F(ScoresSingleTest, NoBoardReadsOfflineAnUnreachableOneAConnectionError) {
    testsupport::ScopedEnvironment env;
    env.set("XDG_CONFIG_HOME", "/nonexistent-zv-config");
    for (const char* name : {"ZV_LEADERBOARD_URL", "ZV_LEADERBOARD_PRIVATE_KEY", "ZV_LEADERBOARD_PUBLIC_KEY"})
        env.unset(name);
    HighScoresHandler::useServiceForTests(std::nullopt);
    ASSERT_FALSE(HighScoresHandler::onlineBoardAvailable());
    {
        auto menu = core::make<states::MenuState>();
        page = core::make<ScoresSingle>(menu.get());
        EXPECT_EQ(onlineNames(), (std::vector<std::string>{"OFFLINE", "...", "...", "...", "..."}));
        page->destroy();
    }
    results(3);
    EXPECT_EQ(onlineNames(), (std::vector<std::string>{"OFFLINE", "...", "...", "...", "..."}));
    EXPECT_EQ(page->scoreOnlineScores[0]->get_text(), " ");
    page->destroy();

    // A board whose address answers nothing at all: the connection fails.
    HighScoresHandler::useServiceForTests(utilities::LeaderboardService{"http://127.0.0.1:9", "private", "public"});
    ScoresSingle& p = results(3);
    pumpNetwork([&] { return p.scoreOnlineNames[0]->get_text() != "..."; });
    EXPECT_EQ(onlineNames(), (std::vector<std::string>{"(CONNECTION ERROR)", "...", "...", "...", "..."}));
}

// The stored name is shown without the blanks around it; one of blanks
// only is no name.
TEST_F(ScoresSingleTest, TheStoredNameInTheMenuWithoutItsOuterBlanks) {
    struct Case {
        core::Value stored;
        std::string shown;
    } cases[] = {{core::Value(" RED FOX  "), "RED FOX"}, {core::Value("   "), ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toString());
        utilities::DataHandler::save("playername", c.stored);
        testsupport::TemporaryStore::restart();
        EXPECT_EQ(ScoresSingle::storedPlayerName(), c.shown);
        auto menu = core::make<states::MenuState>();
        page = core::make<ScoresSingle>(menu.get());
        EXPECT_EQ(page->_playerName, c.shown);
        EXPECT_EQ(page->nameBig->get_text(), c.shown);
        page->destroy();
    }
}

TEST_F(ScoresSingleTest, AnAnswerAfterThePageHasGoneChangesNothing) {
    for (bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "answer" : "error");
        std::atomic<bool> release{false};
        TestHttpServer server([&release, ok](const std::string&) {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return ok ? Reply(200, board({{"ACE", 90}})) : Reply(500, "no");
        });
        useServer(server);
        auto menu = core::make<states::MenuState>();
        page = core::make<ScoresSingle>(menu.get());
        core::Ref<orb::text::OrbText> first = page->scoreOnlineNames.at(0);
        core::WeakRef<ScoresSingle> gone(page.get());
        page->destroy();
        page = nullptr;
        EXPECT_FALSE(gone.lock()) << "nothing else holds the page";
        release = true;
        pumpNetwork([&] { return server.paths().size() >= 1; });
        pumpNetwork([] { return false; }, 100);
        EXPECT_EQ(first->get_text(), "...");
    }
}

TEST_F(ScoresSingleTest, FlippingTheStatisticsPages) {
    ScoresSingle& p = results(4);
    ASSERT_EQ(p.pages.size(), 2u);
    EXPECT_EQ(p.currentPage, p.pages[0]);
    p.appearFromRight();
    run(1.0);
    world.world.set("LEFT", true);
    frame();
    EXPECT_EQ(p.currentPage, p.pages[1]);
    run(0.3);
    EXPECT_EQ(p.currentPage, p.pages[1]) << "held: the next flip waits half a second";
    run(0.25);
    EXPECT_EQ(p.currentPage, p.pages[0]);
    world.world.set("LEFT", false);
    run(0.6);
    press("RIGHT");
    EXPECT_EQ(p.currentPage, p.pages[1]);
}

// The results of a knight with a lit mark for each of its kills and every
// kind of pick-up, and tables full; the slides land at once, and the player
// holds both directions until the cooldown has reopened once. Each room the
// page counted is then filled to the last: a count of the page one too
// large fails here, as one too small fails the ledger. The tween library's
// timers keep room for the work beside the page too, which a page alone
// leaves empty.
TEST_F(ScoresSingleTest, AFullPageFillsEveryRoomItCounted) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    openFull().appearFromRight();
    world.world.set("LEFT", true);
    world.world.set("RIGHT", true);
    run(1.6);
    world.world.set("LEFT", false);
    world.world.set("RIGHT", false);
    frame();
    // A counter and an end value for each timer of the work beside the page.
    testsupport::expectResultsPageFilled("single-player results' slides", 2 * states::MatchPeaks::kWorkBesideResults);
    // Each sprite of its layers in a draw of its own: the tiles it counts.
    testsupport::expectPageSpritesCounted(page->mostShown());
}

// The same page left right after a leaf both ways, when the most of its
// tweens run beside the slides out: both pages sliding, and that step's
// cooldowns.
TEST_F(ScoresSingleTest, LeavingAFullPageFillsItsRoomForTweens) {
    if (!core::Reservations::kKept) GTEST_SKIP() << "the ledger is kept in builds with assertions on";
    openFull().appearFromRight();
    run(1.0);
    world.world.set("LEFT", true);
    world.world.set("RIGHT", true);
    frame();
    world.world.set("LEFT", false);
    world.world.set("RIGHT", false);
    press("O");
    testsupport::expectFilled({{"tween library's tweens", states::MatchPeaks::kWorkBesideResults}});
}

TEST_F(ScoresSingleTest, RetryAndBackFromTheResults) {
    const orb::OrbGame& game = *world.world.game;
    struct Case {
        const char* key;
        double after;
        bool loading;
    } cases[] = {{"O", 1.8, true}, {"ENTER", 1.8, true}, {"ESCAPE", 0.5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Globals::singlePlayerGameStarted = false;
        world.world.game->_requestedState = nullptr;
        ScoresSingle& p = results(4);
        p.appearFromRight();
        run(1.0);
        press(c.key);
        EXPECT_FALSE(p.active);
        run(c.after - 0.1);
        EXPECT_FALSE(game._requestedState);
        run(0.15);
        ASSERT_TRUE(game._requestedState);
        if (c.loading) {
            EXPECT_TRUE(dynamic_cast<states::LoadingState*>(game._requestedState.get()));
            EXPECT_TRUE(Globals::singlePlayerGameStarted);
        } else {
            auto* menu = dynamic_cast<states::MenuState*>(game._requestedState.get());
            ASSERT_TRUE(menu);
            EXPECT_TRUE(menu->startOnSingleplayerScreen);
        }
        page->destroy();
    }
    // A retry whose page went in the meantime starts nothing.
    world.world.game->_requestedState = nullptr;
    ScoresSingle& p = results(4);
    p.appearFromRight();
    run(1.0);
    press("O");
    page->destroy();
    run(2);
    EXPECT_FALSE(game._requestedState);
}

TEST_F(ScoresSingleTest, PlayFromTheMenuStartsWithTheDefaultSettings) {
    auto menu = core::make<states::MenuState>();
    world.world.use(menu);
    menu->create();
    ScoresSingle& p = *menu->singleplayer;
    EXPECT_TRUE(p.showingInMenu);
    EXPECT_FALSE(p.player);
    std::vector<int32_t> defaults;
    for (const auto& row : menu->settings->items) {
        row->setDefault();
        defaults.push_back(row->getValue());
        row->setValue(row->getValue() + 1);
    }
    Globals::settingsSharedSingle = true;
    world.world.game->_requestedState = nullptr;
    p.startGame();
    EXPECT_TRUE(Globals::singlePlayerGameStarted);
    EXPECT_FALSE(Globals::settingsSharedSingle);
    for (size_t i = 0; i < defaults.size(); ++i) EXPECT_EQ(menu->settings->items[i]->getValue(), defaults[i]) << i;
    ASSERT_TRUE(Globals::settingsValues);
    for (size_t i = 0; i < defaults.size(); ++i)
        EXPECT_EQ((*Globals::settingsValues)[static_cast<int32_t>(i)], defaults[i]);
    world.world.run(0.85);
    EXPECT_TRUE(dynamic_cast<states::LoadingState*>(world.world.game->_requestedState.get()));
    world.world.use(nullptr);
}

TEST_F(ScoresSingleTest, TheResultsAsDrawn) {
    for (int32_t score : {50, 40, 20, 10}) HighScoresHandler::pushScoreLocal("OLD", score);
    knight = world.knight(0);
    knight->pickedUpPowerup = {{utilities::PowerUpType::haste, 2}, {utilities::PowerUpType::heart, 3}};
    knight->kills = 30;
    page = core::make<ScoresSingle>(match.get());
    page->setPlayer(knight, "RED FOX");
    page->appearFromRight();
    run(1.2);
    orbscene::drawState(*world.arena.world.state);
    auto frame = orbscene::renderCameras(640, 360);
    // Saved in the test's folder, where whoever runs the test can look.
    const auto bytes = platform::display::PngCodec::encode(*frame);
    const auto path = testsupport::testFile("results.png");
    if (std::FILE* file = std::fopen(path.string().c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    // A lit mark in the first player's colour, an unlit one darker.
    EXPECT_EQ(frame->getPixel32(320 - 90 + 3 * 10, 180 - 73) & 0xFFFFFF, 0x00C7FFu);
    EXPECT_NE(frame->getPixel32(320 - 90 + 3 * 33, 180 - 73) & 0xFFFFFF, 0x00C7FFu);
}

}  // namespace scores_single_test
