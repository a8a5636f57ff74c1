#include "rigid_impl/space/RI_DynAABBPhase.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "rigid/geom/Mat23.h"
#include "rigid/phys/BodyList.h"
#include "rigid/shape/Shape.h"
#include "rigid_impl/dynamics/RI_Arbiter.h"
#include "rigid_impl/dynamics/RI_ColArbiter.h"
#include "rigid_impl/geom/RI_AABB.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/space/RI_AABBNode.h"
#include "rigid_impl/space/RI_AABBPair.h"
#include "rigid_impl/space/RI_InteractionTests.h"
#include "rigid_impl/space/RI_Space.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_Fn.h"
#include "rigid_impl/util/RI_Lanes.h"
#include "rigid_impl/util/RI_Prefetch.h"
#include "rigid_impl/util/RI_Startup.h"

#if RI_SIMD_SSE2
#include <emmintrin.h>
#endif

namespace rigid_impl::space {

using util::RI_Flags;

namespace {

// The tree's clear ends each leaf's shape's membership of the space.
RI_AT_STARTUP(RI_AABBTree::ri_leaveSpace = [](shape::RI_Shape* s) {
    s->node = nullptr;
    s->removedFromSpace();
})

// The pair arrays of broadphases that are gone, kept with their room for
// the next ones, as the pairs they list are kept on their free list: a world
// made again in a running program, or after another as crowded, takes arrays
// that already hold its pile's pairs instead of growing them in its steps.
// A program runs one world or a few at a time, so a few sets are kept; the
// newest goes first. Emptied with the pools.
struct KeptPairArrays {
    std::vector<RI_AABBPair*> order, pushed, walk, sweep;
};
constexpr size_t kPairArraysKept = 4;

// Never destroyed: a world that outlives the program's statics still gives
// its arrays back.
std::vector<KeptPairArrays>& keptPairArrays() {
    static auto* const kept = new std::vector<KeptPairArrays>();
    return *kept;
}

void forgetKeptPairArrays() noexcept { std::vector<KeptPairArrays>().swap(keptPairArrays()); }

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&forgetKeptPairArrays>()))

// The first room of a tree walk's stack, which holds at most one node per
// level: a balanced tree reaches this depth only past billions of leaves.
constexpr size_t kTreeWalkRoom = 64;

// The size a scratch array of the pair search takes when it must hold
// `needed` entries: all the room it has reserved, or twice what is needed
// once that is too little.
template <class T>
size_t withRoom(const std::vector<T>& v, size_t needed) noexcept {
    return needed <= v.capacity() ? v.capacity() : 2 * needed;
}

// RI_AABB::intersect with its comparisons combined without branches: the
// pair pass meets overlapping and parted shapes in no learnable order. Each
// box's two minimums and two maximums go into one register each, so that
// two comparisons of lanes make the four (a NaN fails either way).
inline bool overlap(const geom::RI_AABB& a, const geom::RI_AABB& b) noexcept {
#if RI_SIMD_SSE2
    const __m128d aMin = _mm_set_pd(a.miny, a.minx);
    const __m128d aMax = _mm_set_pd(a.maxy, a.maxx);
    const __m128d bMin = _mm_set_pd(b.miny, b.minx);
    const __m128d bMax = _mm_set_pd(b.maxy, b.maxx);
    return _mm_movemask_pd(_mm_and_pd(_mm_cmple_pd(bMin, aMax), _mm_cmple_pd(aMin, bMax))) == 3;
#else
    return (a.maxy >= b.miny) & (b.maxy >= a.miny) & (a.maxx >= b.minx) & (b.maxx >= a.minx);
#endif
}

// Marks a searching leaf's pair on its other leaf, with the search's mark.
inline void markPartner(const RI_ShapePairs::Entry& e, uint64_t mark) noexcept {
    RI_AABBNode* other = e.other();
    other->partnerMark = mark;
    other->partnerPair = RI_AABBNode::tagPartner(e.pair, e.asleep());
}

// Marks the pairs of a block from its place `from` on.
void markPartners(const RI_ShapePairs* block, uint32_t from, uint64_t mark) noexcept {
    if (!block) return;
    const RI_ShapePairs::Entry* e = block->entries();
    for (uint32_t i = from; i < block->count; ++i) markPartner(e[i], mark);
}

// Cuts the link between a pair and its arbiter, both ways.
void cutArbiter(RI_AABBPair* p) noexcept {
    if (p->arb) {
        p->arb->pair = nullptr;
        p->arb = nullptr;
    }
}

// Takes a pair out of both its shapes' blocks and off its arbiter.
void detachPair(RI_AABBPair* p) noexcept {
    p->unlink();
    cutArbiter(p);
}

bool isStaticBody(const phys::RI_Body* b) noexcept { return b->type == RI_Flags::id_BodyType_STATIC; }

bool bothDynamic(const phys::RI_Body* a, const phys::RI_Body* b) noexcept {
    return a->type == RI_Flags::id_BodyType_DYNAMIC && b->type == RI_Flags::id_BodyType_DYNAMIC;
}

// The body's copy of its component's sleep state, on the line of its type.
bool asleep(const phys::RI_Body* b) noexcept {
    assert(b->asleep == b->component->sleeping && "a body's copy of its sleep state follows its component");
    return b->asleep;
}

// A body whose pairs may sleep: asleep, or static.
bool inactive(const phys::RI_Body* b) noexcept { return asleep(b) || isStaticBody(b); }

// Whether the world's interaction test can answer "collision" or "sensor"
// for the two shapes, which is all a continuous sweep starts from: shapes
// that do not sense each other interact only if an impulse can move a body.
// Constraints and groups only ever lower the answer, so they need not be
// read when this says no.
bool maySweep(const shape::RI_Shape* s1, const shape::RI_Shape* s2, const phys::RI_Body* b1,
              const phys::RI_Body* b2) noexcept {
    return moveable(b1, b2) || senses(s1, s2);
}

// Whether no step can make the two shapes interact while their sensing and
// their bodies' types stay as they are: neither body is dynamic (so neither
// has a mass an impulse could move) and the shapes do not sense each other.
// The world's interaction test then answers "none" whatever the groups,
// filters and joints say, and a sweep has nothing to start from. A change of
// either (RI_Shape::sensingChanged, a body made dynamic) searches for the
// shape's leaf again.
bool neverInteract(const shape::RI_Shape* s1, const shape::RI_Shape* s2, const phys::RI_Body* b1,
                   const phys::RI_Body* b2) noexcept {
    return b1->type != RI_Flags::id_BodyType_DYNAMIC && b2->type != RI_Flags::id_BodyType_DYNAMIC && !senses(s1, s2);
}

// Whether the continuous pass sweeps a pair of these bodies at all: one is
// static or kinematic, or a bullet.
bool sweptPair(const phys::RI_Body* b1, const phys::RI_Body* b2) noexcept {
    return !bothDynamic(b1, b2) || b1->bullet || b2->bullet;
}

// The pair holds the arbiter its narrow phase or sweep gave, and an arbiter
// that it no longer holds lets go of it.
void holdArbiter(RI_AABBPair* p, dynamics::RI_Arbiter* previous, dynamics::RI_Arbiter* arb) noexcept {
    if (!arb) {
        if (previous) previous->pair = nullptr;
    } else {
        arb->pair = p;
    }
    p->arb = arb;
}

}  // namespace

RI_DynAABBPhase::RI_DynAABBPhase(RI_Space* owner) : stree(core::make<RI_AABBTree>()), dtree(core::make<RI_AABBTree>()) {
    space = owner;
    is_sweep = false;
    dynab = this;
    std::vector<KeptPairArrays>& arrays = keptPairArrays();
    if (arrays.empty()) return;
    KeptPairArrays& kept = arrays.back();
    pairOrder.swap(kept.order);
    pushedPairs.swap(kept.pushed);
    pairWalk.swap(kept.walk);
    sweepPairs.swap(kept.sweep);
    arrays.pop_back();
}

RI_DynAABBPhase::~RI_DynAABBPhase() {
    // The world empties its broadphase (its `clear`) before it lets go of it.
    assert(!pairs && !syncs && !moves && "a broadphase is cleared before it goes");
    std::vector<KeptPairArrays>& arrays = keptPairArrays();
    if (arrays.size() >= kPairArraysKept) return;
    arrays.reserve(kPairArraysKept);
    KeptPairArrays& kept = arrays.emplace_back();
    pairOrder.clear();
    pushedPairs.clear();
    pairWalk.clear();
    sweepPairs.clear();
    kept.order.swap(pairOrder);
    kept.pushed.swap(pushedPairs);
    kept.walk.swap(pairWalk);
    kept.sweep.swap(sweepPairs);
}

bool RI_DynAABBPhase::dyn(const shape::RI_Shape* shape) noexcept {
    const phys::RI_Body* b = shape->body;
    return !isStaticBody(b) && !asleep(b);
}

void RI_DynAABBPhase::reserve(size_t leaves) {
    makeRoomFor(std::max(leaves, leafCount));
#ifndef NDEBUG
    reserveWalkScratch(std::max(leaves, leafCount));
#endif
}

void RI_DynAABBPhase::makeRoomFor(size_t leaves) {
    const size_t room = kPairsPerLeaf * leaves;
    // The pair arrays may come with more room from a world that is gone:
    // the scratch arrays of the search say what this world has reserved.
    if (found.capacity() < room) {
        for (std::vector<RI_AABBPair*>* v : {&pairOrder, &pushedPairs, &pairWalk, &sweepPairs}) v->reserve(2 * room);
        found.reserve(2 * room);
        leafPairs.reserve(2 * room);
        metSorted.reserve(2 * room);
        // The descent's levels too: a level holds no more than the pairs.
        for (std::vector<NodePair>* v : {&descent, &nextLevel}) v->reserve(2 * room);
        for (std::vector<RI_AABBNode*>* v : {&selves, &nextSelves}) v->reserve(2 * room);
    }
    if (searchers.capacity() < leaves) {
        searchers.reserve(2 * leaves);
        for (std::vector<RI_AABBNode*>* v : {&dtreeLeaves, &streeLeaves, &gridLeaves}) v->reserve(2 * leaves);
        gridBoxes.reserve(2 * leaves);
        gridGroups.reserve(2 * leaves);
        // The groups of each cell, one group of the cells no box covers and
        // a cell's worth of empty ones.
        groupStart.reserve(kGridGroupsPerCell * (2 * kGridCellsPerLeaf * leaves + kGridCellsFew + 1) + 2);
        groupLeaves.reserve(2 * kGridPlacesPerLeaf * leaves);
        gridFound.reserve(2 * kGridTestsPerLeaf * leaves + 1);
        gridOrders.reserve(2 * leaves);
        gridClasses.reserve(2 * leaves);
        gridQuiet.reserve(2 * leaves);
        rebuildScratch.reserve(leaves);
        internals.reserve(2 * leaves);
        runStart.reserve(2 * leaves + 1);
        // A level of the descent can hold more node pairs than there are
        // leaves (half again as many in a crowded arena), and pushes up to
        // three times as many; a node paired with itself is internal, and
        // pushes two more.
        descent.reserve(6 * leaves);
        nextLevel.reserve(6 * leaves);
        selves.reserve(2 * leaves);
        nextSelves.reserve(2 * leaves);
        // A busy world may search from single leaves for the first time
        // thousands of steps in.
        if (walk.size() < kTreeWalkRoom) walk.resize(kTreeWalkRoom);
    }
}

void RI_DynAABBPhase::insert_(shape::RI_Shape* shape) {
    // The pair arrays take their room as shapes join, not in a step.
    makeRoomFor(++leafCount);
    RI_AABBNode* node = RI_AABBNode::take();
    node->moved = false;
    // Every partner met until the first refresh reads the shape's class.
    node->partnerFlags = RI_AABBNode::kOldPairs;
    node->shape = shape;
    shape->node = node;
    node->synced = true;
    node->first_sync = true;
    node->snext = syncs;
    syncs = node;
}

void RI_DynAABBPhase::remove_(shape::RI_Shape* shape) {
    --leafCount;
    RI_AABBNode* n = shape->node;
    if (!n->first_sync) {
        (n->dyn ? *dtree : *stree).removeLeaf(n);
        if (n->nanBox) --nanLeaves;
    }
    shape->node = nullptr;
    if (n->synced) {
        RI_AABBNode** link = &syncs;
        while (*link != n) link = &(*link)->snext;
        *link = n->snext;
        n->snext = nullptr;
        n->synced = false;
    }
    if (n->moved) {
        RI_AABBNode** link = &moves;
        while (*link != n) link = &(*link)->mnext;
        *link = n->mnext;
        n->mnext = nullptr;
        n->moved = false;
    }
    // The shape's awake pairs leave its partners' blocks and their arbiters
    // now and the awake list at its next walk, which keeps the order of the
    // others: a walk of that list per shape would make emptying a world one
    // body at a time quadratic. Its sleeping pairs go back now.
    if (RI_ShapePairs* block = shape->pairs) {
        for (uint32_t i = 0; i < block->count; ++i) {
            RI_AABBPair* p = block->entries()[i].pair;
            if (p->s1 == shape)
                RI_AABBPair::leave(p->s2, p->slot2);
            else
                RI_AABBPair::leave(p->s1, p->slot1);
            cutArbiter(p);
            if (p->sleeping) {
                p->next = nullptr;
                RI_AABBPair::giveBack(p);
            } else {
                p->gone = true;
            }
        }
        block->count = 0;
    }
    pairOrderKnown = false;
    RI_AABBNode::giveBack(n);
}

void RI_DynAABBPhase::releaseShapePairs(shape::RI_Shape* shape) {
    // The first entry each time: the last one moves into its place.
    if (RI_ShapePairs* block = shape->pairs)
        while (block->count) destroy(block->entries()[0].pair);
}

void RI_DynAABBPhase::destroy(RI_AABBPair* p) {
    detachPair(p);
    p->next = nullptr;
    RI_AABBPair::giveBack(p);
}

void RI_DynAABBPhase::sync_(shape::RI_Shape* shape) { sync(shape); }

void RI_DynAABBPhase::searchAgain(shape::RI_Shape* shape) {
    RI_AABBNode* n = shape->node;
    if (!n) return;
    // A leaf refreshed before the change searches with the class taken here.
    takePartnerClass(n);
    if (n->synced || n->moved) return;
    n->moved = true;
    n->mnext = moves;
    moves = n;
    // The leaf searches without going into its tree again, which leaves the
    // tree's count of changes as it was: the next pass must number and mark
    // the trees anew all the same, so that its search passes over no node
    // above this leaf.
    dtreeNumbered = ~uint64_t{0};
    streeNumbered = ~uint64_t{0};
}

void RI_DynAABBPhase::fatten(RI_AABBNode* n) {
    shape::RI_Shape* s = n->shape;
    ++refreshes;
    if (!space->continuous) s->validate_aabb();
    const geom::RI_AABB& box = *s->aabb;
    geom::RI_AABB& fat = *n->aabb;
    fat.minx = box.minx - FATTEN;
    fat.miny = box.miny - FATTEN;
    fat.maxx = box.maxx + FATTEN;
    fat.maxy = box.maxy + FATTEN;
    // A dynamic body's leaf reaches further the way the body moves: a shape
    // that swings a few pixels a step stays in its leaf for a few steps
    // instead of leaving it at every one. A velocity that is not finite
    // reaches nowhere (the box itself tells the tree about a NaN).
    const phys::RI_Body& body = *s->body;
    if (body.type == RI_Flags::id_BodyType_DYNAMIC) {
        const double reach = REACH_STEPS * space->pre_dt;
        const double dx = reach * body.velx;
        const double dy = reach * body.vely;
        if (std::isfinite(dx) && std::isfinite(dy)) {
            (dx < 0 ? fat.minx : fat.maxx) += dx;
            (dy < 0 ? fat.miny : fat.maxy) += dy;
        }
    }
    n->nanBox = std::isnan(fat.minx) || std::isnan(fat.miny) || std::isnan(fat.maxx) || std::isnan(fat.maxy);
    if (n->nanBox) ++nanLeaves;
    n->body = s->body;
    takePartnerClass(n);
}

void RI_DynAABBPhase::takePartnerClass(RI_AABBNode* n) noexcept {
    const shape::RI_Shape* s = n->shape;
    const uint8_t flags = (s->body->type == RI_Flags::id_BodyType_DYNAMIC ? RI_AABBNode::kAnyPartner : 0) |
                          (s->sensorEnabled ? RI_AABBNode::kSensing : 0);
    const RI_AABBNode::SenseWords words{s->sensorGroup, s->sensorMask};
    const uint8_t was = n->partnerFlags;
    const bool changed = (was & ~RI_AABBNode::kOldPairs) != flags || words.group != n->senseWords.group ||
                         words.mask != n->senseWords.mask;
    // The pairs made under another class keep every partner met until the
    // shape has none left; only then is its block read.
    bool oldPairs = changed || (was & RI_AABBNode::kOldPairs) != 0;
    if (oldPairs) oldPairs = s->pairs && s->pairs->count != 0;
    n->partnerFlags = static_cast<uint8_t>(flags | (oldPairs ? RI_AABBNode::kOldPairs : 0));
    n->senseWords = words;
}

void RI_DynAABBPhase::refresh(RI_AABBNode* n) {
    // The tree the leaf leaves (none on its first refresh); it leaves it as
    // it enters its new one, below.
    RI_AABBTree* from = n->first_sync ? nullptr : (n->dyn ? dtree.get() : stree.get());
    if (from && n->nanBox) --nanLeaves;
    n->first_sync = false;
    fatten(n);
    n->dyn = dyn(n->shape);
    RI_AABBTree& into = n->dyn ? *dtree : *stree;
    if (from)
        from->moveLeaf(n, into);
    else
        into.insertLeaf(n);
    n->synced = false;
}

bool RI_DynAABBPhase::staysDynamic(const RI_AABBNode* n) noexcept { return !n->first_sync && n->dyn && dyn(n->shape); }

bool RI_DynAABBPhase::rebuildPays() const noexcept {
    const size_t leaves = dtree->leafCount;
    if (nanLeaves != 0 || leaves < kRebuildLeastLeaves) return false;
    size_t kinematic = 0;
    for (const RI_AABBNode* n = syncs; n; n = n->snext)
        kinematic += staysDynamic(n) && n->shape->body->type == RI_Flags::id_BodyType_KINEMATIC;
    return 2 * kinematic >= leaves;
}

void RI_DynAABBPhase::refreshListed(RI_AABBNode* n, bool rebuilding) {
    if (!rebuilding || !staysDynamic(n)) {
        refresh(n);
        return;
    }
    // The leaf takes its new box where it is; the rebuild puts it in place.
    if (n->nanBox) --nanLeaves;
    fatten(n);
    n->synced = false;
}

void RI_DynAABBPhase::sync_broadphase() {
    space->validation();
    if (!syncs) return;
    const bool rebuilding = rebuildPays();
    if (moves) {
        while (RI_AABBNode* n = syncs) {
            syncs = n->snext;
            n->snext = nullptr;
            refreshListed(n, rebuilding);
            if (!n->moved) {
                n->moved = true;
                n->mnext = moves;
                moves = n;
            }
        }
    } else {
        // The sync list becomes the move list in place, in the same order.
        moves = syncs;
        for (RI_AABBNode* n = syncs; n;) {
            RI_AABBNode* following = n->snext;
            refreshListed(n, rebuilding);
            n->moved = true;
            n->mnext = following;
            n->snext = nullptr;
            n = following;
        }
        syncs = nullptr;
    }
    if (rebuilding) dtree->rebuild(rebuildScratch);
}

void RI_DynAABBPhase::markSearched(RI_AABBNode* n, uint64_t pass) noexcept {
    n->searched = pass;
    for (RI_AABBNode* c = n; RI_AABBNode* parent = c->parent; c = parent) {
        const RI_AABBNode* sibling = parent->child1 == c ? parent->child2 : parent->child1;
        if (sibling->searched != pass) return;
        parent->searched = pass;
    }
}

void RI_DynAABBPhase::search(RI_AABBNode* n) {
    const bool skipSearched = nanLeaves == 0;
    if (skipSearched)
        markSearched(n, passCount);
    else
        n->searched = passCount;
    const uint64_t mark = ++searchCount;
    uint32_t unmarked = 0;
    query(*dtree, n, mark, unmarked, skipSearched);
    query(*stree, n, mark, unmarked, skipSearched);
}

void RI_DynAABBPhase::query(RI_AABBTree& tree, RI_AABBNode* n, uint64_t mark, uint32_t& unmarkedPlace,
                            bool skipSearched) {
    if (!tree.root) return;
    // The block holds still until every partner is marked: only a meet
    // makes pairs, and it marks the rest first.
    const RI_ShapePairs* const block = n->shape->pairs;
    const uint32_t toMark = unmarkedPlace == kAllMarked || !block ? 0 : block->count;
    uint32_t unmarked = unmarkedPlace;
    // A copy, which stays in registers while pairs are made.
    const RI_AABBNode::Probe probe(n->box);
    const phys::RI_Body* body = n->body;
    const bool staticLeaf = isStaticBody(body);
    // Only nodes whose boxes meet the leaf's go on the stack (the others
    // would do nothing when popped), and, when searched leaves are passed
    // over, only nodes with a leaf that has not searched yet: the leaves
    // met, and their order, are the same. Children are pushed first then
    // second, so the second's subtree is walked first: the order in which
    // pairs are made is the solver's.
    //
    // Each test's comparisons are combined without branches; the walk then
    // branches on which children opened.
    const uint64_t done = skipSearched ? passCount : kNoPass;
    auto open = [&probe, done](const RI_AABBNode* node) { return (node->searched != done) & probe.meets(node->box); };
    if (!open(tree.root)) return;
    if (walk.size() < kTreeWalkRoom) walk.resize(kTreeWalkRoom);
    RI_AABBNode** stack = walk.data();
    size_t capacity = walk.size();
    // The node the walk is at stays in a register: the next one is a child
    // it opens (the second when both open, the first waiting on the stack)
    // or, when it opens none or is a leaf, the one on top of the stack. The
    // bottom of the stack is a null that ends the walk.
    stack[0] = nullptr;
    size_t top = 1;
    RI_AABBNode* c = tree.root;
    while (c) {
        if (!c->isLeaf()) {
            RI_AABBNode* first = c->child1;
            RI_AABBNode* second = c->child2;
            if (top + 1 > capacity) {
                walk.resize(capacity * 2);
                stack = walk.data();
                capacity = walk.size();
            }
            RI_AABBNode* below = stack[top - 1];
            // One partner marked per internal node.
            if (unmarked < toMark) markPartner(block->entries()[unmarked++], mark);
            const bool open1 = open(first);
            const bool open2 = open(second);
            if (open2) {
                stack[top] = first;
                top += open1;
                c = second;
            } else if (open1) {
                c = first;
            } else {
                --top;
                c = below;
            }
            continue;
        }
        RI_AABBNode* const leaf = c;
        c = stack[--top];
        if (leaf == n) continue;
        if (leaf->body == body || (staticLeaf && isStaticBody(leaf->body))) continue;
        meet(n, leaf, mark, unmarked);
    }
    unmarkedPlace = unmarked;
}

void RI_DynAABBPhase::meet(RI_AABBNode* n, RI_AABBNode* leaf, uint64_t mark, uint32_t& unmarked) {
    // Every partner is marked at the first leaf that may pair, before any
    // pair is made.
    if (unmarked != kAllMarked) {
        markPartners(n->shape->pairs, unmarked, mark);
        unmarked = kAllMarked;
    }
    meetMarked(n, leaf, mark);
}

inline void RI_DynAABBPhase::meetMarked(RI_AABBNode* n, RI_AABBNode* leaf, uint64_t mark) {
    if (leaf->partnerMark != mark) {
        makePair(n, leaf, mark);
        return;
    }
    // Whether the pair sleeps comes with the mark: the pair itself is read
    // only to wake it.
    assert(leaf->markedPartner()->sleeping == (leaf->sleepingPartner() != nullptr) &&
           "a partner mark knows whether its pair sleeps");
    if (RI_AABBPair* asleep = leaf->sleepingPartner()) wake(asleep);
}

void RI_DynAABBPhase::wake(RI_AABBPair* p) {
    p->setSleeping(false);
    p->next = pairs;
    pairs = p;
    pushedPairs.push_back(p);
    p->first = true;
}

void RI_DynAABBPhase::makePair(RI_AABBNode* n, RI_AABBNode* leaf, uint64_t mark) {
    shape::RI_Shape* s = n->shape;
    shape::RI_Shape* s2 = leaf->shape;
    if (neverInteract(s, s2, n->body, leaf->body)) return;
    RI_AABBPair* p = RI_AABBPair::take();
    p->n1 = n;
    p->n2 = leaf;
    p->s1 = s;
    p->s2 = s2;
    p->next = pairs;
    pairs = p;
    pushedPairs.push_back(p);
    p->first = true;
    p->link();
    leaf->partnerMark = mark;
    leaf->partnerPair = p;
}

void RI_DynAABBPhase::markAndNumber(RI_AABBTree& tree, uint64_t& numbered, uint64_t pass, uint32_t first,
                                    bool markInternals, std::vector<RI_AABBNode*>& leaves) {
    // A tree that has not changed since it was numbered holds no leaf that
    // searches in this pass (a leaf searches after going into a tree).
    if (numbered == tree.changes) return;
    numbered = tree.changes;
    leaves.clear();
    if (!tree.root) return;
    // The leaves in the walk's order, a node's second child's subtree
    // before its first's; the internal nodes in the order they are met,
    // which puts every node before its children. The stack holds at most
    // one node per level below the root.
    const size_t room = static_cast<size_t>(std::max<int64_t>(tree.root->height, 0)) + 3;
    if (walk.size() < room) walk.resize(2 * room);
    RI_AABBNode** stack = walk.data();
    stack[0] = tree.root;
    size_t top = 1;
    uint32_t next = first;
    internals.clear();
    while (top) {
        RI_AABBNode* c = stack[--top];
        if (c->isLeaf()) {
            c->walkIndex = next++;
            leaves.push_back(c);
        } else {
            if (markInternals) internals.push_back(c);
            stack[top] = c->child1;
            stack[top + 1] = c->child2;
            top += 2;
        }
    }
    // Children before parents: a node is marked when a child is.
    for (size_t i = internals.size(); i > 0; --i) {
        RI_AABBNode* c = internals[i - 1];
        if (c->child1->searched == pass || c->child2->searched == pass) c->searched = pass;
    }
}

template <bool Prune>
size_t RI_DynAABBPhase::descend(uint64_t pass) {
    if (leafPairs.size() < 64) leafPairs.resize(64);
    if (descent.size() < 64) descent.resize(64);
    if (selves.size() < 64) selves.resize(64);
    // A level's nodes with themselves and its pairs of two nodes are kept
    // apart and read in two loops, which need not ask which kind each is.
    size_t levelCount = 0;
    size_t selfCount = 0;
    NodePair* out = descent.data();
    RI_AABBNode** outSelf = selves.data();
    NodePair* met = leafPairs.data();
    size_t metCount = 0;
    // Whether a node may have a searching leaf below it: always, when the
    // descent does not prune (then no mark is read).
    auto searching = [pass](const RI_AABBNode* x) { return !Prune || x->searched == pass; };
    auto pushSelf = [&outSelf, &selfCount, &searching](RI_AABBNode* x) {
        outSelf[selfCount] = x;
        // Bools read first, so that the count takes no branch.
        const bool below = searching(x);
        const bool inner = !x->isLeaf();
        selfCount += below & inner;
    };
    // `probe` is y's box: two children of one node are each tested against
    // the node kept, whose probe they share. The test is the same either way
    // round (negating is exact and turns each comparison round).
    auto pushAgainst = [&out, &levelCount, &met, &metCount, &searching](const RI_AABBNode::Probe& probe, RI_AABBNode* x,
                                                                        RI_AABBNode* y) {
        const bool xBelow = searching(x);
        const bool yBelow = searching(y);
        const bool boxesMeet = probe.meets(x->box);
        const bool meets = (xBelow | yBelow) & boxesMeet;
        const bool xLeaf = x->isLeaf();
        const bool yLeaf = y->isLeaf();
        const bool leaves = xLeaf & yLeaf;
        out[levelCount] = {x, y};
        levelCount += meets & !leaves;
        met[metCount] = {x, y};
        metCount += meets & leaves;
    };
    auto pushPair = [&pushAgainst](RI_AABBNode* x, RI_AABBNode* y) { pushAgainst(RI_AABBNode::Probe(y->box), x, y); };
    if (dtree->root) pushSelf(dtree->root);
    if (stree->root) pushSelf(stree->root);
    if (dtree->root && stree->root) pushPair(dtree->root, stree->root);
    while (levelCount | selfCount) {
        // A node with itself pushes one pair and two selves, a pair of two
        // nodes two pairs, each pair to one place or the other.
        const size_t count = levelCount;
        const size_t selfs = selfCount;
        const size_t room = 2 * count + selfs;
        if (nextLevel.size() < room) nextLevel.resize(withRoom(nextLevel, room));
        if (nextSelves.size() < 2 * selfs) nextSelves.resize(withRoom(nextSelves, 2 * selfs));
        if (leafPairs.size() < metCount + room) leafPairs.resize(withRoom(leafPairs, metCount + room));
        const NodePair* level = descent.data();
        RI_AABBNode* const* selfLevel = selves.data();
        out = nextLevel.data();
        outSelf = nextSelves.data();
        met = leafPairs.data();
        levelCount = 0;
        selfCount = 0;
        for (size_t i = 0; i < selfs; ++i) {
            RI_AABBNode* a = selfLevel[i];
            pushPair(a->child1, a->child2);
            pushSelf(a->child1);
            pushSelf(a->child2);
        }
        for (size_t i = 0; i < count; ++i) {
            RI_AABBNode* a = level[i].a;
            RI_AABBNode* b = level[i].b;
            // One of the two is internal. The larger box is opened: its
            // children part more of the other's box from it than the
            // smaller's would. Chosen without a branch, which no predictor
            // learns: the next pairs' loads need no guess. The two links
            // trade places under one mask of their bits, which takes fewer
            // steps than a pick of each.
            const bool aLeaf = a->isLeaf();
            const bool bLeaf = b->isLeaf();
            const bool openA = bLeaf | (!aLeaf & (a->perimeter >= b->perimeter));
            const uintptr_t flip = (reinterpret_cast<uintptr_t>(a) ^ reinterpret_cast<uintptr_t>(b)) &
                                   (uintptr_t{0} - static_cast<uintptr_t>(openA));
            RI_AABBNode* const opened = reinterpret_cast<RI_AABBNode*>(reinterpret_cast<uintptr_t>(b) ^ flip);
            RI_AABBNode* const kept = reinterpret_cast<RI_AABBNode*>(reinterpret_cast<uintptr_t>(a) ^ flip);
            const RI_AABBNode::Probe keptProbe(kept->box);
            pushAgainst(keptProbe, opened->child1, kept);
            pushAgainst(keptProbe, opened->child2, kept);
        }
        descent.swap(nextLevel);
        selves.swap(nextSelves);
    }
    return metCount;
}

void RI_DynAABBPhase::searchAll(const std::vector<RI_AABBNode*>& order) {
    const uint64_t pass = passCount;
    // A searching leaf's mark is the pass, and so is that of every node
    // with such a leaf below it (marked by the walk that numbers the
    // leaves): a descent that prunes passes over the rest.
    for (size_t i = 0; i < order.size(); ++i) {
        RI_AABBNode* n = order[i];
        n->searchOrder = static_cast<uint32_t>(i);
        n->searched = pass;
    }
    // When nearly every leaf searches, nearly every node has a searching
    // leaf below it: the descent then does not prune by the marks, which
    // the numbering walk leaves unmarked.
    const bool prune = noPruneShare * (leafCount - order.size()) > leafCount;
    markAndNumber(*dtree, dtreeNumbered, pass, 0, prune, dtreeLeaves);
    markAndNumber(*stree, streeNumbered, pass, kStaticWalkFirst, prune, streeLeaves);

    // Every pair of leaves whose boxes meet and of which at least one
    // searches: a node with itself stands for the pairs below it, two nodes
    // for the pairs of a leaf below one and a leaf below the other.
    //
    // A pair is looked at only when it may hold such a pair: two nodes
    // whose boxes meet, one of them with a searching leaf below it, or a
    // node with itself that has two leaves below it and a searching one
    // (when it prunes; else any such pair whose boxes meet); a pair of two
    // leaves goes straight to the finds instead. Each push
    // writes both slots and then counts one of them or neither, without a
    // branch.
    //
    // The descent goes level by level: the pairs one level pushes are the
    // next level's, read in turn, so that where a pair is read never waits
    // on the tests before it and the loads of many pairs' children are
    // under way at once. Which pair is looked at first changes no find,
    // and the finds' order is undone below.
    const size_t count = order.size();
    runStart.assign(count + 2, 0);
    size_t owned = kNoGrid;
    if (!prune && gridSearch) {
        if (gridRest == 0) {
            owned = gridFinds();
            if (owned == kNoGrid)
                gridRest = kGridRest;
            else
                ++gridPasses;
        } else {
            --gridRest;
        }
    }
    if (owned == kNoGrid) {
        const size_t metCount = prune ? descend<true>(pass) : descend<false>(pass);
        const NodePair* met = leafPairs.data();
        // Each find goes to whichever of its leaves searches first (a leaf
        // that does not search has no place, the largest number), and is
        // counted in that leaf's run; a descent that does not prune also
        // finds pairs of two leaves that do not search, which are passed
        // over, as are the pairs that can never interact.
        found.resize(metCount);
        owned = 0;
        for (size_t k = 0; k < metCount; ++k) {
            RI_AABBNode* a = met[k].a;
            RI_AABBNode* b = met[k].b;
            const uint32_t oa = a->searchOrder;
            const uint32_t ob = b->searchOrder;
            assert((a->searched == pass || oa == RI_AABBNode::kNoSearchOrder) &&
                   (b->searched == pass || ob == RI_AABBNode::kNoSearchOrder) &&
                   "only the pass's searching leaves have a place in its searches");
            const Found f = oa < ob ? Found{oa, b} : Found{ob, a};
            assert((!prune || f.order != RI_AABBNode::kNoSearchOrder) &&
                   "a pruned descent finds only pairs with a searching leaf");
            if (f.order == RI_AABBNode::kNoSearchOrder || !RI_AABBNode::mayPair(*a, *b)) continue;
            found[owned++] = f;
            ++runStart[f.order + 2];
        }
    }
    found.resize(owned);

    // The finds by searching leaf (a counting sort): leaf i's run is
    // [runStart[i], runStart[i + 1]) once it is filled.
    for (size_t i = 2; i < count + 2; ++i) runStart[i] += runStart[i - 1];
    metSorted.resize(found.size());
    for (const Found& f : found) metSorted[runStart[f.order + 1]++] = f.leaf;

    // The dynamic tree's leaves come first: the static tree's are numbered
    // from kStaticWalkFirst.
    auto walkKey = [](const RI_AABBNode* leaf) { return leaf->walkIndex; };
    for (size_t i = 0; i < count; ++i) {
        RI_AABBNode* n = order[i];
        RI_AABBNode** begin = metSorted.data() + runStart[i];
        RI_AABBNode** end = metSorted.data() + runStart[i + 1];
        // Each run is short: sorted by insertion into walk order.
        for (RI_AABBNode** at = begin + 1; at < end; ++at) {
            RI_AABBNode* leaf = *at;
            const uint64_t key = walkKey(leaf);
            RI_AABBNode** to = at;
            for (; to > begin && walkKey(to[-1]) > key; --to) *to = to[-1];
            *to = leaf;
        }
        assert(walkMeets(n, begin, end) && "the leaves a walk meets, in its order");
        // A leaf that met none has nothing to do.
        if (begin == end) continue;
        // Its partners are marked first, whether or not any leaf it met
        // may pair: a mark is read only by this search.
        const uint64_t mark = ++searchCount;
        markPartners(n->shape->pairs, 0, mark);
        const phys::RI_Body* body = n->body;
        const bool staticLeaf = isStaticBody(body);
        for (RI_AABBNode** at = begin; at < end; ++at) {
            RI_AABBNode* leaf = *at;
            if (leaf->body == body || (staticLeaf && isStaticBody(leaf->body))) continue;
            meetMarked(n, leaf, mark);
        }
    }
    for (RI_AABBNode* n : order) n->searchOrder = RI_AABBNode::kNoSearchOrder;
}

#ifndef NDEBUG
namespace {
// The scratch of the check that a search met what a walk meets: room for
// every leaf the phase has reserved for (reserveWalkScratch), so that the
// check allocates nothing in a step either.
thread_local std::vector<RI_AABBNode*> walkMet, walkStack;
}  // namespace

void RI_DynAABBPhase::reserveWalkScratch(size_t leaves) {
    walkMet.reserve(leaves);
    walkStack.reserve(2 * leaves);
}

bool RI_DynAABBPhase::walkMeets(RI_AABBNode* n, RI_AABBNode* const* begin, RI_AABBNode* const* end) const {
    std::vector<RI_AABBNode*>& met = walkMet;
    std::vector<RI_AABBNode*>& stack = walkStack;
    met.clear();
    const RI_AABBNode::Probe probe(n->box);
    const uint64_t pass = passCount;
    auto searchedBefore = [n, pass](const RI_AABBNode* leaf) {
        return leaf == n || (leaf->searched == pass && leaf->searchOrder < n->searchOrder);
    };
    for (RI_AABBTree* tree : {dtree.get(), stree.get()}) {
        stack.clear();
        if (tree->root) stack.push_back(tree->root);
        while (!stack.empty()) {
            RI_AABBNode* c = stack.back();
            stack.pop_back();
            if (!probe.meets(c->box)) continue;
            if (!c->isLeaf()) {
                stack.push_back(c->child1);
                stack.push_back(c->child2);
            } else if (!searchedBefore(c) && RI_AABBNode::mayPair(*n, *c)) {
                met.push_back(c);
            }
        }
    }
    return std::equal(met.begin(), met.end(), begin, end);
}
#endif

void RI_DynAABBPhase::broadphase(RI_Space* world, bool discrete) {
    // The leaves that search, in the order they search: no search changes
    // which leaves do, nor does a refresh change another leaf's flags, so
    // each refreshed leaf is taken off the sync list and counted in as it
    // is refreshed, its records still in cache.
    // The discrete pass keeps the sweepable pairs only after a continuous
    // pass that found nothing queued: the next is then likely quiet too.
    if (!discrete) sweepsWorthKeeping = !syncs && !moves;
    std::vector<RI_AABBNode*>& order = searchers;
    order.clear();
    const bool rebuilding = rebuildPays();
    while (RI_AABBNode* n = syncs) {
        refreshListed(n, rebuilding);
        syncs = n->snext;
        n->snext = nullptr;
        if (n->moved || asleep(n->body)) continue;
        order.push_back(n);
    }
    if (rebuilding) dtree->rebuild(rebuildScratch);
    // Every refresh is done: the trees hold still while the leaves search.
    ++passCount;
    while (RI_AABBNode* n = moves) {
        moves = n->mnext;
        n->mnext = nullptr;
        n->moved = false;
        if (asleep(n->body)) continue;
        order.push_back(n);
    }
    if (nanLeaves == 0 && !order.empty() && order.size() * searchAllShare >= leafCount) {
        searchAll(order);
    } else {
        for (RI_AABBNode* n : order) search(n);
    }
    if (!discrete && quietContinuous(world)) {
        sweepQuietly(world);
        return;
    }
    // A first pair is one made or woken since the last walk, which the walk
    // finds among the pushed pairs, or on a list read anew.
    const bool keepSweeps = discrete && sweepsWorthKeeping && pairOrderKnown && pushedPairs.empty();
    sweepPairsCurrent = false;
    sweepPairs.clear();

    // The awake list in an array, which the pass closes up over the pairs
    // it drops.
    std::vector<RI_AABBPair*>& list = pairWalk;
    list.clear();
    if (pairOrderKnown && pushedPairs.empty()) {
        // The last pass's order as it stands: its array changes hands.
        list.swap(pairOrder);
    } else if (pairOrderKnown) {
        // The two arrays change hands every pass: both take twice the room
        // the list needs when it outgrows them, as a filling world adds a
        // few pairs on most steps.
        const size_t awake = pushedPairs.size() + pairOrder.size();
        if (list.capacity() < awake || pairOrder.capacity() < awake) {
            list.reserve(2 * awake);
            pairOrder.reserve(2 * awake);
        }
        for (size_t i = pushedPairs.size(); i > 0; --i) list.push_back(pushedPairs[i - 1]);
        list.insert(list.end(), pairOrder.begin(), pairOrder.end());
    } else {
        // Pairs of shapes that left come off here, given back in list order.
        RI_AABBPair* kept = nullptr;
        for (RI_AABBPair* p = pairs; p;) {
            RI_AABBPair* following = p->next;
            if (p->gone) {
                if (kept)
                    kept->next = following;
                else
                    pairs = following;
                p->next = nullptr;
                RI_AABBPair::giveBack(p);
            } else {
                list.push_back(p);
                kept = p;
            }
            p = following;
        }
    }
    assert(sameAsAwakeList(list) && "the pair array follows the awake list");
    pushedPairs.clear();
    pairOrder.clear();
    pairOrderKnown = true;

    const size_t kept = discrete ? walkPairs<true>(world, list, keepSweeps) : walkPairs<false>(world, list, false);
    list.resize(kept);
    pairOrder.swap(list);
    sweepPairsCurrent = keepSweeps;
    refreshesAtDiscrete = refreshes;
}

// The walk's pairs lie in their blocks in no order it follows, and the line
// it reads of each (from `n1` on) is the walk's main wait: that line is
// asked for this many pairs ahead.
constexpr size_t kPairsAhead = 8;

template <bool Discrete>
size_t RI_DynAABBPhase::walkPairs(RI_Space* world, std::vector<RI_AABBPair*>& list, bool keepSweeps) {
    const size_t count = list.size();
    if (count == 0) return 0;
    // The pairs that stay are moved down the array as the pass goes (never
    // past the pair it reads), which leaves there the order of the next pass.
    size_t kept = 0;
    RI_AABBPair* pre = nullptr;
    for (size_t i = 0; i < count; ++i) {
        RI_AABBPair* p = list[i];
        if (i + kPairsAhead < count) util::ri_prefetchLine(&list[i + kPairsAhead]->n1);
        // The next pair on the awake list, asked for only when this one
        // leaves it.
        const auto following = [&list, i, count] { return i + 1 < count ? list[i + 1] : nullptr; };
        RI_AABBNode* n1 = p->n1;
        RI_AABBNode* n2 = p->n2;
        shape::RI_Shape* s1 = p->s1;
        shape::RI_Shape* s2 = p->s2;
        if (!p->first) {
            if (!RI_AABBNode::Probe(n2->box).meets(n1->box)) {
                if (pre)
                    pre->next = following();
                else
                    pairs = following();
                destroy(p);
                continue;
            }
            if (inactive(s1->body) && inactive(s2->body)) {
                p->setSleeping(true);
                if (pre)
                    pre->next = following();
                else
                    pairs = following();
                p->next = nullptr;
                continue;
            }
        }
        p->first = false;
        const phys::RI_Body* b1 = s1->body;
        const phys::RI_Body* b2 = s2->body;
        // The continuous pass sweeps a pair only when a body is static or
        // kinematic or a bullet, and only shapes that may collide or sense
        // each other: for any other its answer is the arbiter it is given,
        // which the pair already holds.
        if constexpr (Discrete) {
            if (keepSweeps && sweptPair(b1, b2)) sweepPairs.push_back(p);
            if (overlap(*s1->aabb, *s2->aabb)) holdArbiter(p, p->arb, world->narrowPhaseOf(p, !bothDynamic(b1, b2)));
        } else if (sweptPair(b1, b2) && maySweep(s1, s2, b1, b2)) {
            if (overlap(*s1->aabb, *s2->aabb))
                holdArbiter(p, p->arb, world->continuousEvent(s1, s2, !bothDynamic(b1, b2), p->arb, false));
        } else {
            assert((!p->arb || p->arb->pair == p) && "a pair's arbiter points back at it");
        }
        pre = p;
        list[kept++] = p;
    }
    return kept;
}

// After the discrete pass, until the continuous pass, no body falls asleep or
// changes its type, and only the position update changes bullet marks (of
// awake and kinematic bodies). So when since then no leaf was refreshed or
// queued and no pair was made, woken or dropped, and that pass met no first
// pair, every pair of the awake list meets its partner's box and has a body
// that is awake and not static, as that pass found: the continuous pass's
// walk would keep every pair, and only sweep those whose body is not
// dynamic or is a bullet, which `sweepPairs` holds in list order unless an
// awake body became a bullet.
bool RI_DynAABBPhase::quietContinuous(const RI_Space* world) const noexcept {
    return sweepPairsCurrent && refreshes == refreshesAtDiscrete && !syncs && !moves && pushedPairs.empty() &&
           pairOrderKnown && world->bulletsAwake() == 0;
}

#ifndef NDEBUG
bool RI_DynAABBPhase::walkWouldOnlySweep() const noexcept {
    // `sweepPairs` runs along the list in its order.
    size_t listed = 0;
    for (const RI_AABBPair* p : pairOrder) {
        if (p->first || !RI_AABBNode::Probe(p->n2->box).meets(p->n1->box)) return false;
        if (inactive(p->s1->body) && inactive(p->s2->body)) return false;
        const phys::RI_Body* b1 = p->s1->body;
        const phys::RI_Body* b2 = p->s2->body;
        const bool isListed = listed < sweepPairs.size() && sweepPairs[listed] == p;
        listed += isListed;
        if (sweptPair(b1, b2) && !isListed) return false;
    }
    return listed == sweepPairs.size() && sameAsAwakeList(pairOrder);
}
#endif

// The continuous pass over a list that has not changed since the discrete
// pass: the sweeps the walk would make, in its order, and the list as it is.
void RI_DynAABBPhase::sweepQuietly(RI_Space* world) {
    assert(walkWouldOnlySweep() && "a quiet list keeps every pair and sweeps only the listed ones");
    for (RI_AABBPair* p : sweepPairs) {
        shape::RI_Shape* s1 = p->s1;
        shape::RI_Shape* s2 = p->s2;
        const phys::RI_Body* b1 = s1->body;
        const phys::RI_Body* b2 = s2->body;
        if (!sweptPair(b1, b2) || !maySweep(s1, s2, b1, b2) || !overlap(*s1->aabb, *s2->aabb)) continue;
        holdArbiter(p, p->arb, world->continuousEvent(s1, s2, !bothDynamic(b1, b2), p->arb, false));
    }
    sweepPairsCurrent = false;
}

bool RI_DynAABBPhase::sameAsAwakeList(const std::vector<RI_AABBPair*>& list) const noexcept {
    size_t i = 0;
    for (RI_AABBPair* p = pairs; p; p = p->next, ++i)
        if (i >= list.size() || list[i] != p) return false;
    return i == list.size();
}

void RI_DynAABBPhase::clear() {
    // Leaves that never entered a tree leave here; the others with the trees.
    auto leaveUnsynced = [](RI_AABBNode* n) {
        if (!n->first_sync) return;
        shape::RI_Shape* s = n->shape;
        s->node = nullptr;
        s->removedFromSpace();
        n->shape = nullptr;
        n->synced = false;
        n->moved = false;
        RI_AABBNode::giveBack(n);
    };
    while (RI_AABBNode* n = syncs) {
        syncs = n->snext;
        n->snext = nullptr;
        n->synced = false;
        leaveUnsynced(n);
    }
    while (RI_AABBNode* n = moves) {
        moves = n->mnext;
        n->mnext = nullptr;
        n->moved = false;
        leaveUnsynced(n);
    }
    while (RI_AABBPair* p = pairs) {
        pairs = p->next;
        if (p->gone) {
            p->next = nullptr;
            RI_AABBPair::giveBack(p);
        } else {
            destroy(p);
        }
    }
    pairOrder.clear();
    pushedPairs.clear();
    pairOrderKnown = true;
    sweepPairs.clear();
    sweepPairsCurrent = false;
    // Sleeping pairs are listed only by their shapes: release them before
    // the leaves go, so that no shape carries a pair into another world.
    for (RI_AABBTree* tree : {dtree.get(), stree.get()}) {
        if (!tree->root) continue;
        RI_AABBNode* stack = tree->root;
        stack->next = nullptr;
        while (stack) {
            RI_AABBNode* c = stack;
            stack = c->next;
            c->next = nullptr;
            if (c->isLeaf()) {
                releaseShapePairs(c->shape);
            } else {
                c->child1->next = stack;
                stack = c->child1;
                c->child2->next = stack;
                stack = c->child2;
            }
        }
    }
    dtree->clear();
    stree->clear();
    nanLeaves = 0;
    leafCount = 0;
}

}  // namespace rigid_impl::space
