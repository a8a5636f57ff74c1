/*
 * Brings up the game's outer objects in a headless world and checks when each one starts. The
 * document or a Main holds a GameClass as its one child, and that game gets a state once its
 * parent is on the stage. The later tests follow the running game through its splash, its window
 * placement and its frame counter. All of them share the globals in OrbG and the application's
 * root, so a HeadlessGame is made first, and time is moved on by calling world.frame with
 * milliseconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ApplicationMain.h"
#include "app/DocumentClass.h"
#include "app/GameClass.h"
#include "app/Main.h"
#include "orb/OrbG.h"
#include "orb/OrbState.h"
#include "orb/system/OrbSplash.h"
#include "orb/system/frontEnds/PluginFrontEnd.h"
#include "platform/display/Stage.h"
#include "platform/system/Application.h"
#include "platform/system/WindowLayout.h"
#include "platform/text/TextField.h"
#include "states/SplashQuentarlo.h"
#include "support/HeadlessGame.h"
#include "utilities/Globals.h"

namespace shell_test {

using orb::OrbG;
using platform::display::StageScaleMode;

// Answers null when the parent has no child, several children, or one child of another class, so a
// non-null result also proves that nothing stands beside the game.
GameClass* gameUnder(const platform::display::DisplayObjectContainer& parent) {
    return parent.get_numChildren() == 1 ? dynamic_cast<GameClass*>(parent.getChildAt(0)) : nullptr;
}

TEST(ShellTest, TheDocumentStartsWhileBuiltAndTheGameStartsWhenTheDocumentJoinsTheStage) {
    testsupport::HeadlessGame world;
    platform::display::Stage* stage = OrbG::get_stage();
    // Starts from a mode other than SHOW_ALL, so that finding SHOW_ALL below proves that building
    // the document changed it. Joining the stage then has to change it back.
    stage->set_scaleMode(StageScaleMode::NO_SCALE);

    auto document = core::make<DocumentClass>();
    GameClass* game = gameUnder(*document);
    ASSERT_TRUE(game);
    EXPECT_EQ(stage->get_scaleMode(), StageScaleMode::SHOW_ALL);
    EXPECT_FALSE(game->_state);

    platform::system::Application::root()->addChild(document);
    EXPECT_TRUE(game->_state);
    EXPECT_EQ(stage->get_scaleMode(), StageScaleMode::NO_SCALE);
    EXPECT_EQ(stage->get_align(), platform::display::StageAlign::TOP_LEFT);
}

TEST(ShellTest, APlainMainWaitsUntilItIsOnTheStage) {
    testsupport::HeadlessGame world;
    auto main = core::make<Main>();
    EXPECT_EQ(main->get_numChildren(), 0);
    platform::system::Application::root()->addChild(main);
    GameClass* game = gameUnder(*main);
    ASSERT_TRUE(game);
    EXPECT_TRUE(game->_state);
    // Added again elsewhere, it does not start a second time.
    platform::system::Application::root()->removeChild(main.get());
    platform::system::Application::root()->addChild(main);
    // A second start would show here as a second child.
    EXPECT_EQ(main->get_numChildren(), 1);
}

TEST(ShellTest, TheGameShowsTheEngineSplashThenTheFirstStateInFullScreenWithItsPlugins) {
    testsupport::HeadlessGame world;
    ApplicationMain::create();
    GameClass* game = gameUnder(*dynamic_cast<DocumentClass*>(platform::system::Application::root()->getChildAt(0)));
    ASSERT_TRUE(game);
    EXPECT_EQ(OrbG::game.get(), game);
    EXPECT_EQ(OrbG::width, 640);
    EXPECT_EQ(OrbG::height, 360);
    EXPECT_TRUE(OrbG::get_stage()->wantsFullScreen());
    EXPECT_EQ(&game->_state->classInfo(), &orb::system::OrbSplash::staticClass());
    // The splash takes its two thirds of a second and three more to fade.
    for (int i = 0; i < 400 && game->_state && &game->_state->classInfo() == &orb::system::OrbSplash::staticClass();
         ++i)
        world.frame(16);
    // The loop ends at the first frame with another state, or after 400 frames of 16 ms, which is
    // 6.4 s. A splash that never finished therefore fails here instead of hanging the test.
    EXPECT_EQ(&game->_state->classInfo(), &states::SplashQuentarlo::staticClass());

    std::vector<std::string> plugins;
    for (const auto& plugin : OrbG::plugins->list) plugins.push_back(plugin->classInfo().name());
    // Compared as a whole list, so a missing plugin, an additional one or a changed order fails.
    EXPECT_EQ(plugins,
              (std::vector<std::string>{"orb.plugin.PathManager", "orb.plugin.TimerManager", "orb.plugin.TweenManager",
                                        "utilities.plugins.AlphaFade", "utilities.plugins.Shake"}));
}

TEST(ShellTest, TheGameIsShownAtTheLargestWholeFactorThatFitsTheWindowFromStartToEveryResize) {
    testsupport::HeadlessGame world;
    struct Case {
        int32_t width, height;
        // The 640x360 picture times its factor, centred in the window. In 1366x768 the factor is
        // 2, and the 86 and 48 pixels left over put it at (43, 24). In 400x300 not even factor 1
        // fits, so it stays at 1 and the offsets turn negative: (400 - 640) / 2 = -120.
        platform::system::WindowRect placement;
    };
    // The first size is the one the window opens with.
    const Case cases[] = {
        {1366, 768, {43, 24, 1280, 720}}, {900, 500, {130, 70, 640, 360}},  {400, 300, {-120, -30, 640, 360}},
        {1920, 1080, {0, 0, 1920, 1080}}, {1922, 1082, {1, 1, 1920, 1080}}, {640, 360, {0, 0, 640, 360}},
    };
    // Reported before create(), so the game starts up with this size rather than meeting it as a
    // resize.
    world.backend->reportDrawableSize(cases[0].width, cases[0].height);
    ApplicationMain::create();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        world.backend->reportDrawableSize(c.width, c.height);
        world.frame(16);
        // The game draws its picture 1:1 into the stage, which the window
        // scales by a whole factor.
        EXPECT_EQ(OrbG::game->get_scaleX(), 1.0);
        EXPECT_EQ(OrbG::game->get_scaleY(), 1.0);
        EXPECT_EQ(OrbG::game->get_x(), 0.0);
        EXPECT_EQ(OrbG::game->get_y(), 0.0);
        EXPECT_EQ(world.backend->lastPlacement(), c.placement);
    }
}

TEST(ShellTest, TheFrameCounterShowsTheFramesOfTheLastSecondWhenSwitchedOn) {
    testsupport::HeadlessGame world;
    auto game = world.start<GameClass>();
    EXPECT_EQ(game->framecountertext->get_text(), "60 - 60");
    EXPECT_FALSE(game->framecountertext->get_parent());

    // Off: nothing is shown, and the counts start afresh each second.
    for (int i = 0; i < 11; ++i) world.frame(100);
    EXPECT_EQ(game->framecountertext->get_text(), "60 - 60");
    EXPECT_EQ(game->timecounter, 0);
    EXPECT_EQ(game->framecounter, 0);
    // The length of the latest frame, not the 1100 ms run so far.
    EXPECT_EQ(utilities::Globals::elapsedTime, 100);

    // Switched on just after a reset, so the next second is counted from zero.
    game->useCustomFpsCounter = true;
    // Ten frames make exactly 1000 ms, which does not close the second yet. The eleventh goes past
    // it and writes 10, without counting itself.
    for (int i = 0; i < 10; ++i) world.frame(100);
    EXPECT_EQ(game->framecountertext->get_text(), "60 - 60");
    world.frame(100);
    EXPECT_EQ(game->framecountertext->get_text(), "10 / 60");
}

}  // namespace shell_test
