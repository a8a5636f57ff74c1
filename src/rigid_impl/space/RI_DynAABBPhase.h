#pragma once
// The default broadphase of a world: every shape is a leaf of one of two
// bounding-box trees, `stree` for shapes of static or sleeping bodies and
// `dtree` for all others. A leaf holds the shape's box grown by FATTEN on
// every side, and a dynamic body's further the way it moves, so a shape that
// moves a little stays where it is.
//
// Leaves that need a refresh (new, moved out of their fat box, changed tree)
// wait on the sync list; refreshed leaves that have not looked for partners
// yet wait on the move list. Each step `broadphase` refreshes and queries
// the listed leaves, which makes or wakes candidate pairs (RI_AABBPair),
// then walks the awake pairs: it destroys those whose fat boxes parted, puts
// to sleep those of two inactive bodies, and hands each pair whose shapes'
// own boxes overlap to the world's narrow phase (or, in the continuous pass,
// to its continuous events), keeping the arbiter it answers.
//
// Ownership: the broadphase owns its two trees, the leaves it took for its
// shapes (reached through each shape's `node`), and one count of each of its
// pairs (awake or asleep); leaves, boxes, pairs and list nodes come from and
// go back to their free lists. The sync, move and pair lists are raw chains
// through the records' own links.

#include <cstdint>
#include <vector>

#include "../util/RIList.h"
#include "RI_AABBTree.h"
#include "RI_Broadphase.h"
#include "core/Object.h"

namespace rigid_impl::space {

class RI_AABBPair;

class RI_DynAABBPhase final : public RI_Broadphase {
public:
    explicit RI_DynAABBPhase(RI_Space* space);
    ~RI_DynAABBPhase() override;

    // The margin around a shape's box that makes its leaf's box, and the
    // steps of its body's velocity (at the last step's length) by which a
    // dynamic body's leaf reaches further in the direction it moves.
    static constexpr double FATTEN = 3.0;
    static constexpr double REACH_STEPS = 4.0;

    core::Ref<RI_AABBTree> stree;
    core::Ref<RI_AABBTree> dtree;
    RI_AABBPair* pairs = nullptr;
    RI_AABBNode* syncs = nullptr;
    RI_AABBNode* moves = nullptr;
    // Scratch of the queries and ray casts, made on first use.
    core::Ref<util::RIList_RI_AABBNode> treeStack;
    core::Ref<util::RIList_RI_AABBNode> treeStack2;
    core::Ref<rigid::phys::BodyList> failed;
    core::Ref<util::RIList_RI_AABBNode> openlist;

    // Which tree the shape belongs in: false for a static or sleeping body.
    static bool dyn(const shape::RI_Shape* shape) noexcept;
    void insert_(shape::RI_Shape* shape);
    void remove_(shape::RI_Shape* shape);
    void sync_(shape::RI_Shape* shape);
    // The room that `leaves` shapes take as they join, taken now.
    void reserve(size_t leaves);
    // The shape's leaf goes on the move list, unless it waits for a refresh
    // or a search already.
    void searchAgain(shape::RI_Shape* shape) override;
    // Brings the trees up to date without looking for pairs.
    void sync_broadphase();
    // The step's continuous pass walks the whole awake list even when
    // nothing changed since the discrete pass, which gives the same.
    void walkWholeListNext() noexcept { sweepPairsCurrent = false; }
    // A pass searches for all its leaves at once (`searchAll`) when at
    // least one leaf in this many searches, and never when it is 0. Either
    // way makes the same pairs in the same order.
    size_t searchAllShare = 4;
    // Such a pass's descent passes over the nodes without a searching leaf
    // below them unless at most one leaf in this many does not search
    // (never when 0): it then reads no node's mark, and passes over the
    // pairs of two leaves that do not search once it has found them. Either
    // way finds the same pairs.
    size_t noPruneShare = 16;
    // Such a pass that does not prune finds the pairs of leaves through a
    // grid of cells laid over their boxes when the boxes make a good grid
    // (`gridSearch`; the descent otherwise), which tests fewer pairs and
    // reads no internal node. Either way finds the same pairs. `gridPasses`
    // counts the passes that used the grid.
    bool gridSearch = true;
    uint64_t gridPasses = 0;
    void broadphase(RI_Space* space, bool discrete) override;
    void clear() override;

    // The spatial queries and ray casts (RI_DynAABBPhaseQueries.cpp). Each
    // brings the trees up to date, then walks both (static tree first) with
    // the stacks above, testing only leaves whose fat boxes meet the query.
    core::Ref<rigid::shape::ShapeList> shapesUnderPoint(double x, double y, dynamics::RI_InteractionFilter* filter,
                                                        const core::Ref<rigid::shape::ShapeList>& output) override;
    core::Ref<rigid::phys::BodyList> bodiesUnderPoint(double x, double y, dynamics::RI_InteractionFilter* filter,
                                                      const core::Ref<rigid::phys::BodyList>& output) override;
    core::Ref<rigid::shape::ShapeList> shapesInAABB(geom::RI_AABB* aabb, bool strict, bool containment,
                                                    dynamics::RI_InteractionFilter* filter,
                                                    const core::Ref<rigid::shape::ShapeList>& output) override;
    core::Ref<rigid::phys::BodyList> bodiesInAABB(geom::RI_AABB* aabb, bool strict, bool containment,
                                                  dynamics::RI_InteractionFilter* filter,
                                                  const core::Ref<rigid::phys::BodyList>& output) override;
    void shapeTwinsInAABB(geom::RI_AABB* aabb, util::RIList<shape::RI_Shape>& out) override;
    void bodyTwinsInAABB(geom::RI_AABB* aabb, util::RIList<phys::RI_Body>& out) override;
    core::Ref<rigid::shape::ShapeList> shapesInCircle(double x, double y, double r, bool containment,
                                                      dynamics::RI_InteractionFilter* filter,
                                                      const core::Ref<rigid::shape::ShapeList>& output) override;
    core::Ref<rigid::phys::BodyList> bodiesInCircle(double x, double y, double r, bool containment,
                                                    dynamics::RI_InteractionFilter* filter,
                                                    const core::Ref<rigid::phys::BodyList>& output) override;
    core::Ref<rigid::shape::ShapeList> shapesInShape(shape::RI_Shape* shape, bool containment,
                                                     dynamics::RI_InteractionFilter* filter,
                                                     const core::Ref<rigid::shape::ShapeList>& output) override;
    core::Ref<rigid::phys::BodyList> bodiesInShape(shape::RI_Shape* shape, bool containment,
                                                   dynamics::RI_InteractionFilter* filter,
                                                   const core::Ref<rigid::phys::BodyList>& output) override;
    // A best-first search by the distance at which the ray enters a node.
    core::Ref<rigid::geom::RayResult> rayCast(geom::RI_Ray* ray, bool inner,
                                              dynamics::RI_InteractionFilter* filter) override;
    core::Ref<rigid::geom::RayResultList> rayMultiCast(geom::RI_Ray* ray, bool inner,
                                                       dynamics::RI_InteractionFilter* filter,
                                                       const core::Ref<rigid::geom::RayResultList>& output) override;

private:
    // The twin queries' opening: the broadphase brought up to date, the
    // query box polygon sized to `aabb`, and its box, which they test against.
    const geom::RI_AABB& twinQueryBox(geom::RI_AABB* aabb);
    // The leaf's box from its shape's, grown by FATTEN and its body's
    // reach, with its body and NaN count.
    void fatten(RI_AABBNode* n);
    // The leaf's copy of what decides whether its shape may interact with
    // another's (RI_AABBNode::mayPair), taken from the shape and its body.
    // Every change that could let a shape interact where it could not
    // (its sensor words or flag, its body made dynamic) searches for it again
    // (`searchAgain`), which takes the copy anew, as every refresh does: the
    // copy never says "never" where the shapes could interact. When the copy
    // changes while the shape holds pairs, those pairs may be of partners the
    // copy now turns away, which the search must still meet (to wake such a
    // pair): the leaf meets every partner until a copy finds it with none.
    static void takePartnerClass(RI_AABBNode* n) noexcept;
    // Takes the leaf out of its tree (if in one) and into the one its body
    // belongs in now, with its new box.
    void refresh(RI_AABBNode* n);
    // When most of the moving tree's leaves are listed to refresh, and they
    // are leaves of kinematic bodies that stay in that tree (shots the
    // program drives, most of which leave their fat boxes every step), the
    // pass gives those leaves their new boxes where they stand and rebuilds
    // the tree once (RI_AABBTree::rebuild) instead of moving each one. The
    // rebuilt tree has another shape, so another walk order: the pass's new
    // pairs come in another order than moves would have given, which is why
    // only such leaves take that path; the leaves of dynamic bodies keep the
    // order their moves give. Never while a leaf's box holds a NaN, nor in
    // a tree of fewer than kRebuildLeastLeaves leaves, whose moves cost
    // little.
    static constexpr size_t kRebuildLeastLeaves = 32;
    static bool staysDynamic(const RI_AABBNode* n) noexcept;
    bool rebuildPays() const noexcept;
    void refreshListed(RI_AABBNode* n, bool rebuilding);
    RI_AABBTree::RebuildScratch rebuildScratch;
    // The pair search of one refreshed leaf through both trees (dynamic tree
    // first). A leaf that already searched in this pass is passed over: its
    // own search met this one and did all there was to do with the pair, as
    // long as every node's box contains its subtree's, which a NaN bound
    // breaks (then every leaf is tested, as `nanLeaves` tells).
    void search(RI_AABBNode* n);
    // Marks `n` searched in `pass`, and every node above it whose leaves
    // have all searched in that pass: the later searches of the pass pass
    // over such a subtree whole. Sound only while the tree holds still,
    // as it does between the refreshes of a pass and its pair walk.
    static void markSearched(RI_AABBNode* n, uint64_t pass) noexcept;
    // A pass that no node's mark ever equals.
    static constexpr uint64_t kNoPass = ~uint64_t{0};
    // The pairs the leaf already has are marked on their other leaves (with
    // the search's own mark, answered), so that the walk knows a met leaf's
    // pair without a look-up. The search marks one pair per internal node it
    // opens, their stores overlapping the walk's loads, and the rest when it
    // meets its first leaf that may pair, reading only the searching leaf's
    // shape's block of pairs; `query` takes and leaves in `unmarked` the
    // place in that block of the next pair to mark (kAllMarked once all are).
    static constexpr uint32_t kAllMarked = ~uint32_t{0};
    void query(RI_AABBTree& tree, RI_AABBNode* n, uint64_t mark, uint32_t& unmarked, bool skipSearched);
    // What a search does with a leaf `leaf` it meets, other than `n`: passes
    // over a leaf of the same body (or two static ones), else wakes the pair
    // the leaves have or makes one.
    void meet(RI_AABBNode* n, RI_AABBNode* leaf, uint64_t mark, uint32_t& unmarked);
    // `meet` once every partner of `n` is marked: the pair found wakes, or
    // `makePair` makes one (out of line, so that the common case of a pair
    // the leaves already have stays in the caller's loop).
    void meetMarked(RI_AABBNode* n, RI_AABBNode* leaf, uint64_t mark);
    // Makes no pair of two shapes that can never interact (`neverInteract`).
    void makePair(RI_AABBNode* n, RI_AABBNode* leaf, uint64_t mark);
    // Puts a sleeping pair back on the awake list, at its front.
    void wake(RI_AABBPair* p);
    // The searches of a whole pass, `order` being the leaves that search in
    // their order, made as one search after another would make them: a leaf
    // meets every leaf whose box meets its own, except itself, those
    // that searched before it and those it can never pair with
    // (RI_AABBNode::mayPair, which turns away only pairs that `makePair`
    // would not make and that do not exist), in the order of the tree walk (the dynamic
    // tree's leaves first, each tree's second child's subtree before its
    // first's). Instead of a walk from the root for each leaf, one
    // descent of the trees against themselves finds each overlapping pair
    // of leaves once and gives it to whichever searches first; each
    // leaf's finds are then put in walk order by the leaves' numbers.
    // Only while no box holds a NaN (every node's box then contains its
    // subtree's, so the descent passes over no pair a walk would meet).
    void searchAll(const std::vector<RI_AABBNode*>& order);
    // When `tree` changed since it was last numbered: numbers its leaves in
    // walk order into `walkIndex`, from `first` on, lists them in that order
    // in `leaves`, and (`markInternals`) marks with `pass` every internal
    // node with a leaf below it marked so.
    void markAndNumber(RI_AABBTree& tree, uint64_t& numbered, uint64_t pass, uint32_t first, bool markInternals,
                       std::vector<RI_AABBNode*>& leaves);
    // What the descent that does not prune finds, found instead through a
    // grid of cells laid over the leaves' boxes (RI_DynAABBPhaseGrid.cpp):
    // every pair of leaves of either tree whose boxes meet, each once, goes
    // to `found` as searchAll's own finds do (and is counted in
    // `runStart`) unless neither leaf searches or the two can never pair; answers how many went, or
    // kNoGrid when the boxes would make a poor grid (unbounded, spread thin
    // over a large world, of very unequal sizes or crowded into a few
    // cells). The descent then finds them, and the next kGridRest passes do
    // not try the grid.
    static constexpr size_t kNoGrid = ~size_t{0};
    static constexpr uint32_t kGridRest = 16;
    uint32_t gridRest = 0;
    size_t gridFinds();
    // gridFinds' stages (RI_DynAABBPhaseGrid.cpp), in the order it takes them,
    // over the grid's frame: its origin, cells to a unit and size.
    struct GridFrame;
    bool gridGatherAndFrame(size_t count, GridFrame& grid);
    size_t gridCountPlaces(size_t count, GridFrame& grid);
    size_t gridPlanTests(const GridFrame& grid);
    void gridListLeaves(size_t count, const GridFrame& grid);
    size_t gridQuietTests(const GridFrame& grid) const;
    size_t gridTestPairs(const GridFrame& grid, size_t tests);
    size_t gridOwnFinds(size_t foundCount);
    // searchAll's descent: puts the pairs of leaves it finds at the front of
    // `leafPairs` and answers how many. It passes over nodes without a
    // searching leaf below them (`Prune`), or, when nearly every leaf
    // searches, reads no node's mark and finds the pairs of leaves that do
    // not search too.
    template <bool Prune>
    size_t descend(uint64_t pass);

    // Where the static tree's numbers start, after any the dynamic tree's
    // leaves could take: one comparison of numbers then puts leaves of
    // both trees in walk order.
    static constexpr uint32_t kStaticWalkFirst = uint32_t{1} << 31;
    uint64_t dtreeNumbered = ~uint64_t{0};
    uint64_t streeNumbered = ~uint64_t{0};
    // The pass's searching leaves in order, and the scratch of searchAll:
    // the node pairs of its descent's level and of the next (apart, the
    // nodes paired with themselves, each two to a level's one), the pairs of
    // leaves it found, each then as the searching leaf's place and the met
    // leaf, and those sorted by searching leaf, with the bounds of each
    // leaf's run.
    struct NodePair {
        RI_AABBNode* a;
        RI_AABBNode* b;
    };
    struct Found {
        uint32_t order;
        RI_AABBNode* leaf;
    };
    std::vector<RI_AABBNode*> searchers;
    std::vector<NodePair> descent;
    std::vector<NodePair> nextLevel;
    std::vector<RI_AABBNode*> selves;
    std::vector<RI_AABBNode*> nextSelves;
    std::vector<NodePair> leafPairs;
    std::vector<Found> found;
    std::vector<RI_AABBNode*> metSorted;
    std::vector<RI_AABBNode*> internals;
    std::vector<uint32_t> runStart;
    // Each tree's leaves in walk order, as its last numbering left them.
    std::vector<RI_AABBNode*> dtreeLeaves;
    std::vector<RI_AABBNode*> streeLeaves;
    // The largest grid worth laying, per leaf: cells (a few more in a small
    // world), places of leaves in cells, and pairs of leaves to test.
    static constexpr size_t kGridCellsPerLeaf = 4;
    static constexpr size_t kGridCellsFew = 64;
    static constexpr size_t kGridPlacesPerLeaf = 6;
    static constexpr size_t kGridTestsPerLeaf = 12;
    // A cell lists its leaves in this many groups (RI_DynAABBPhaseGrid.cpp).
    static constexpr uint32_t kGridGroupsPerCell = 4;
    // The grid's scratch: the leaves of both trees, a copy of each one's
    // box, its place in the pass's searches and what says whether it may
    // pair (read once here rather than at each pair), the groups of the (at
    // most) four cells its box covers when it covers at most two by two;
    // each group's first place in `groupLeaves` (a cell's groups in turn,
    // with one more group for the cells a box does not cover), which lists
    // each group's leaves by their places among the leaves; the quiet leaves,
    // which no cell lists, by place with the groups of the (at most) four
    // cells their boxes cover; the pairs found, as two places.
    struct LeafGroups {
        uint32_t group[4];
    };
    struct PlacePair {
        uint32_t a;
        uint32_t b;
    };
    struct QuietLeaf {
        uint32_t place;
        uint32_t cells[4];
    };
    struct LeafClass {
        RI_AABBNode::SenseWords words;
        uint32_t flags;
    };
    std::vector<RI_AABBNode*> gridLeaves;
    std::vector<RI_AABBNode::Bounds> gridBoxes;
    std::vector<uint32_t> gridOrders;
    std::vector<LeafClass> gridClasses;
    std::vector<QuietLeaf> gridQuiet;
    std::vector<LeafGroups> gridGroups;
    std::vector<uint32_t> groupStart;
    std::vector<uint32_t> groupLeaves;
    std::vector<PlacePair> gridFound;
#ifndef NDEBUG
    // Whether the leaves `n`'s own walk would meet, but for those it can
    // never pair with, are [begin, end), in
    // order: searchAll's check. Its buffers are kept from call to call, with
    // room for the leaves the phase reserves for (reserveWalkScratch), so
    // that builds that check allocate no more per step than those that do
    // not.
    bool walkMeets(RI_AABBNode* n, RI_AABBNode* const* begin, RI_AABBNode* const* end) const;
    static void reserveWalkScratch(size_t leaves);
#endif
    // The leaves in either tree whose box has a NaN bound.
    int32_t nanLeaves = 0;
    // Which pass of `broadphase` and which leaf's search runs: marks that
    // grow over every broadphase, since leaves move between them through
    // the shared free list.
    static inline uint64_t passCount = 0;
    static inline uint64_t searchCount = 0;
    // The pending nodes of a tree walk, kept between searches.
    std::vector<RI_AABBNode*> walk;
    // The awake list as an array, for the pair pass: `pairOrder` holds it as
    // the last pass left it, and `pushedPairs` the pairs pushed on its front
    // since, in the order they were pushed, while `pairOrderKnown` says
    // that nothing else changed the list (a shape's removal does; the next
    // pass then reads the list itself). `pairWalk` is the array the pass
    // walks; the pass closes it up over the pairs that leave the list and
    // hands it over as the next `pairOrder`.
    std::vector<RI_AABBPair*> pairOrder;
    std::vector<RI_AABBPair*> pushedPairs;
    std::vector<RI_AABBPair*> pairWalk;
    bool pairOrderKnown = true;
    // What the continuous pass needs when nothing changed since the discrete
    // pass (`quietContinuous`): the pairs the discrete pass kept that it
    // may sweep (a body not dynamic or marked as a bullet), in list order;
    // whether that pass kept them (it met no first pair then) and was the
    // last, and the refresh count it left; whether the last continuous pass
    // found no leaf queued (the discrete pass keeps them only then).
    std::vector<RI_AABBPair*> sweepPairs;
    bool sweepPairsCurrent = false;
    bool sweepsWorthKeeping = true;
    uint64_t refreshes = 0;
    uint64_t refreshesAtDiscrete = 0;
    bool quietContinuous(const RI_Space* world) const noexcept;
    void sweepQuietly(RI_Space* world);
#ifndef NDEBUG
    bool walkWouldOnlySweep() const noexcept;
#endif
    // The leaves the broadphase holds, and the room the pair arrays keep
    // for each.
    size_t leafCount = 0;
    // Room in the pair arrays and the search's scratch for a world of
    // `leaves` leaves; nothing when they have it already.
    void makeRoomFor(size_t leaves);
    static constexpr size_t kPairsPerLeaf = 6;
    bool sameAsAwakeList(const std::vector<RI_AABBPair*>& list) const noexcept;
    // The pair walk over `list`, the awake list as an array, for the
    // discrete pass or the continuous one: it closes the array up over the
    // pairs that leave the list and answers how many stay, at its front.
    // The discrete pass keeps the pairs the continuous pass may sweep when
    // `keepSweeps`.
    template <bool Discrete>
    size_t walkPairs(RI_Space* world, std::vector<RI_AABBPair*>& list, bool keepSweeps);
    // Takes a pair out of both shapes' blocks, cuts its arbiter link and pools it
    // (the caller unlinked it from the awake list when it was there).
    static void destroy(RI_AABBPair* pair);
    // Releases the pairs still listed by a shape (its sleeping ones).
    static void releaseShapePairs(shape::RI_Shape* shape);
};

}  // namespace rigid_impl::space
