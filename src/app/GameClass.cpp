/*
 * Sets up the engine's game object and measures the real time between frames. The constructor
 * installs the plugins, builds the counter's text field and hooks frameRateUpdate to the stage's
 * frame event. Each event then stores the elapsed milliseconds in utilities::Globals, where the
 * camera shake reads them through the function installed here.
 */
#include "app/GameClass.h"

#include "core/Number.h"
#include "orb/OrbG.h"
#include "orb/system/OrbAssets.h"
#include "orb/system/frontEnds/PluginFrontEnd.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/system/Application.h"
#include "platform/text/TextField.h"
#include "platform/text/TextFormat.h"
#include "states/SplashQuentarlo.h"
#include "utilities/Globals.h"
#include "utilities/InputHelper.h"
#include "utilities/plugins/AlphaFade.h"
#include "utilities/plugins/Shake.h"

GameClass::GameClass() : orb::OrbGame(640, 360, &states::SplashQuentarlo::staticClass(), 1.0, 60, 60, false, true) {
    useCustomFpsCounter = false;
    orb::OrbG::plugins->add(core::make<utilities::plugins::AlphaFade>());
    orb::OrbG::plugins->add(core::make<utilities::plugins::Shake>());
    // The camera shake counts the platform clock between frames, as measured here.
    utilities::plugins::Shake::frameMilliseconds = [] { return utilities::Globals::elapsedTime; };
    utilities::InputHelper::Init(false);

    framecountertext = core::make<platform::text::TextField>();
    framecountertext->set_defaultTextFormat(core::make<platform::text::TextFormat>(
        orb::system::OrbAssets::FONT_DEBUGGER, 20.0, 0xBBBBBB, false, false, false, "", "",
        platform::text::TextFormatAlign::LEFT, 0.0, 0.0, 0.0, 0.0));
    // The text and its format are set before the field is placed, because the x position below
    // depends on the measured text width: on a 640 wide stage, a text 80 wide goes to 320 - 40 =
    // 280.
    framecountertext->set_text("60 - 60");
    platform::display::Stage* stage = orb::OrbG::get_stage();
    const double stageWidth = stage ? stage->get_stageWidth() : 0;
    framecountertext->set_x(stageWidth * 0.5 - 0.5 * framecountertext->get_textWidth());
    framecountertext->set_y(60);
    framecountertext->set_width(200);
    if (stage) {
        // The listener holds the game weakly, so the stage does not keep it alive and an event
        // after its end does nothing.
        core::WeakRef<GameClass> self(this);
        stage->addEventListener(platform::events::Event::ENTER_FRAME, [self](platform::events::Event& event) {
            if (GameClass* game = self.get()) game->frameRateUpdate(&event);
        });
        if (useCustomFpsCounter) stage->addChild(framecountertext);
    }
}

GameClass::~GameClass() = default;

void GameClass::frameRateUpdate(platform::events::Event*) {
    myticks = platform::system::getTimer();
    // Wrapping subtraction gives the right gap even when the clock passes the 32-bit limit: from
    // 2147483640 to -2147483646 is 10 ms. On the first event mytotal is 0, so the gap is the whole
    // clock reading.
    const int32_t elapsedTime = core::wrapSub(myticks, mytotal);
    // Stored before the early return below, so it is fresh on each frame and not just once a
    // second.
    utilities::Globals::elapsedTime = elapsedTime;
    mytotal = myticks;
    timecounter = core::wrapAdd(timecounter, elapsedTime);
    // Holds the count before this frame. With steps of 16 ms from zeroed counters, the 63rd event
    // brings timecounter to 1008, and counted is 62.
    const int32_t counted = framecounter++;
    if (timecounter <= 1000) return;
    if (useCustomFpsCounter) framecountertext->set_text(core::formatInt(counted) + " / 60");
    // Counted afresh each second whether shown or not, so neither count can
    // grow without bound over a long run.
    framecounter = 0;
    timecounter = 0;
}

CORE_DEFINE_CLASS(GameClass, "GameClass", orb::OrbGame, [](core::ClassInfo& c) {
    c.field("useCustomFpsCounter", &GameClass::useCustomFpsCounter);
    c.field("timecounter", &GameClass::timecounter);
    c.field("framecounter", &GameClass::framecounter);
})
