// One frame event of the game loop (one update step and one draw, through the
// front ends, with one camera) for a state of plain members; the renderer is
// not part of it.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/OrbState.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/net/SharedObject.h"
#include "platform/system/Application.h"
#include "support/TemporaryFolder.h"

namespace {

using platform::system::Application;

class Ticker : public orb::OrbBasic {
public:
    void update() override { ++ticks; }
    int64_t ticks = 0;
};

void BM_GameFrame(benchmark::State& state) {
    Application::shutdown();
    auto clock = std::make_shared<platform::system::ManualClock>();
    Application::useBackend(std::make_unique<platform::system::HeadlessBackend>(clock));
    Application::createWindow({}, nullptr);
    // The engine reads its save slot at start: never the user's own.
    const testsupport::TemporaryFolder store("zv-bench-game");
    const std::string previousStore = platform::net::SharedObject::storageDirectory();
    platform::net::SharedObject::setStorageDirectory(store.path().string());

    auto game = core::make<orb::OrbGame>(640, 360, nullptr, 1.0, 60, 60, true);
    Application::root()->addChild(game);
    for (int64_t i = 0; i < state.range(0); ++i) game->_state->add(core::make<Ticker>());

    for (auto _ : state) {
        clock->advance(17);
        game->onEnterFrame(nullptr);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));

    orb::OrbG::game = nullptr;
    Application::shutdown();
    platform::net::SharedObject::resetForTests();
    platform::net::SharedObject::setStorageDirectory(previousStore);
}
BENCHMARK(BM_GameFrame)->Arg(0)->Arg(1000);

}  // namespace
