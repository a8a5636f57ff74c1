// A group's per-frame walks over 10,000 members.

#include <benchmark/benchmark.h>

#include "orb/group/OrbGroup.h"

namespace {

// The cheapest member that still does work in its update.
class CountingMember : public orb::OrbBasic {
public:
    void update() override { ++ticks; }
    void draw() override { ++draws; }
    int64_t ticks = 0;
    int64_t draws = 0;
};

core::Ref<orb::group::OrbGroup> makeGroup(int64_t members, bool withHoles) {
    auto group = core::make<orb::group::OrbGroup>();
    std::vector<core::Ref<orb::OrbBasic>> all;
    for (int64_t i = 0; i < members; ++i) all.push_back(group->add(core::make<CountingMember>()));
    // Every fourth slot empty, every eighth member inactive.
    if (withHoles)
        for (int64_t i = 0; i < members; ++i) {
            if (i % 4 == 0) group->remove(all[static_cast<size_t>(i)]);
            if (i % 8 == 1) all[static_cast<size_t>(i)]->active = false;
        }
    return group;
}

void BM_GroupUpdate(benchmark::State& state) {
    auto group = makeGroup(state.range(0), state.range(1) != 0);
    for (auto _ : state) group->update();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_GroupUpdate)->Args({10000, 0})->Args({10000, 1});

void BM_GroupDraw(benchmark::State& state) {
    auto group = makeGroup(state.range(0), false);
    for (auto _ : state) group->draw();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_GroupDraw)->Arg(10000);

// Recycling from a full bounded group: the rotating slot, no growth.
void BM_GroupRecycleBounded(benchmark::State& state) {
    auto group = core::make<orb::group::OrbGroup>(static_cast<int32_t>(state.range(0)));
    for (int64_t i = 0; i < state.range(0); ++i) group->add(core::make<CountingMember>());
    for (auto _ : state) benchmark::DoNotOptimize(group->recycle().get());
}
BENCHMARK(BM_GroupRecycleBounded)->Arg(10000);

}  // namespace
