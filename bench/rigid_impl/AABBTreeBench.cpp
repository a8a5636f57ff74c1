// The bounding-box tree as the broadphase drives it: a leaf leaves the tree,
// gets a new box and goes back in, with 1,000 and 10,000 leaves. Once the
// node and box free lists are warm the tree allocates nothing.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "rigid_impl/space/RI_AABBNode.h"
#include "rigid_impl/space/RI_AABBTree.h"
#include "rigid_impl/util/RI_Context.h"
#include "support/AllocationCounter.h"

namespace {

using rigid_impl::space::RI_AABBNode;
using rigid_impl::space::RI_AABBTree;

void setBox(RI_AABBNode* n, double x, double y) {
    n->aabb->minx = x;
    n->aabb->miny = y;
    n->aabb->maxx = x + 1;
    n->aabb->maxy = y + 1;
}

// Remove one leaf and insert it again a little further on (a shape that
// left its fat box), for leaves taken in turn.
void BM_TreeMoveLeaf(benchmark::State& state) {
    const auto leafCount = static_cast<int32_t>(state.range(0));
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> pos(0, 1000);
    auto tree = core::make<RI_AABBTree>();
    std::vector<RI_AABBNode*> leaves;
    for (int32_t i = 0; i < leafCount; ++i) {
        RI_AABBNode* leaf = RI_AABBNode::take();
        setBox(leaf, pos(rng), pos(rng));
        tree->insertLeaf(leaf);
        leaves.push_back(leaf);
    }
    // Precomputed offsets keep the random generator out of the timed loop.
    std::vector<double> steps(4096);
    for (double& s : steps) s = pos(rng) / 100 - 5;

    const int64_t before = benchsupport::allocationCount();
    int64_t operations = 0;
    size_t i = 0;
    for (auto _ : state) {
        RI_AABBNode* leaf = leaves[i % leaves.size()];
        const double step = steps[i % steps.size()];
        tree->removeLeaf(leaf);
        setBox(leaf, leaf->aabb->minx + step, leaf->aabb->miny - step);
        tree->insertLeaf(leaf);
        ++i;
        ++operations;
    }
    benchsupport::reportAllocations(state, before, operations);
    state.SetItemsProcessed(operations);
    benchmark::DoNotOptimize(tree->root);
    tree->clear();
    rigid_impl::util::RI_Context::clearPools();
}
BENCHMARK(BM_TreeMoveLeaf)->Arg(1000)->Arg(10000);

// Filling a tree with 1,000 leaves and clearing it: every internal node and
// box of one round is reused by the next.
void BM_TreeFillAndClear1000(benchmark::State& state) {
    std::vector<std::pair<double, double>> at(1000);
    std::mt19937 rng(9);
    std::uniform_real_distribution<double> pos(0, 1000);
    for (auto& p : at) p = {pos(rng), pos(rng)};
    auto tree = core::make<RI_AABBTree>();
    auto fill = [&] {
        for (const auto& [x, y] : at) {
            RI_AABBNode* leaf = RI_AABBNode::take();
            setBox(leaf, x, y);
            tree->insertLeaf(leaf);
        }
    };
    fill();
    tree->clear();  // the free lists now hold a whole tree

    const int64_t before = benchsupport::allocationCount();
    int64_t rounds = 0;
    for (auto _ : state) {
        fill();
        tree->clear();
        ++rounds;
    }
    benchsupport::reportAllocations(state, before, rounds);
    state.SetItemsProcessed(rounds * 1000);
    rigid_impl::util::RI_Context::clearPools();
}
BENCHMARK(BM_TreeFillAndClear1000);

}  // namespace
