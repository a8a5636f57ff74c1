// The menu: one frame of the full menu (star field and every page, the title
// page shown) updated and drawn, its cameras composited into the 640 x 360
// picture, which runs 60 times a second and may not allocate while idle; and
// building the menu state, which happens whenever the game returns to it.

#include <benchmark/benchmark.h>

#include <cstdint>

#include "game/states/MenuWorld.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Renderer.h"
#include "platform/display/Sprite.h"
#include "states/MenuState.h"
#include "support/AllocationCounter.h"
#include "support/orb/SpriteScene.h"

namespace {

void BM_MenuFrameIdle(benchmark::State& state) {
    menu_world::MenuWorld world;
    auto menu = core::make<states::MenuState>();
    world.use(menu);
    menu->create();
    auto display = core::make<platform::display::Sprite>();
    for (const auto& camera : orb::OrbG::cameras->list)
        if (camera && camera->flashSprite) display->addChild(camera->flashSprite);
    auto picture = core::make<platform::display::BitmapData>(640, 360, false, 0xFF000000);
    auto frame = [&] {
        world.frame();
        orbscene::drawState(*menu);
        platform::display::Renderer::renderObject(*picture, *display, platform::geom::Matrix(), nullptr,
                                                  platform::display::BlendMode::NORMAL, nullptr, false);
    };
    // 48 s of frames: the star field is full after 10 s, and the draw path's
    // buffers have grown to the most stars that were ever on the screen.
    for (int i = 0; i < 3000; ++i) frame();
    const int64_t before = benchsupport::allocationCount();
    for (auto _ : state) frame();
    benchsupport::reportAllocations(state, before, state.iterations());
    display->removeChildren();
}
BENCHMARK(BM_MenuFrameIdle)->Unit(benchmark::kMicrosecond);

void BM_BuildMenuState(benchmark::State& state) {
    menu_world::MenuWorld world;
    for (auto _ : state) {
        auto menu = core::make<states::MenuState>();
        world.use(menu);
        menu->create();
        state.PauseTiming();
        menu->destroy();
        world.use(nullptr);
        menu = nullptr;
        menu_world::MenuWorld::forgetPendingWork();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BuildMenuState)->Unit(benchmark::kMillisecond);

}  // namespace
