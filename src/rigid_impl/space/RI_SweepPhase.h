#pragma once
// The sweep-and-prune broadphase: every shape of the world has one entry
// (RI_SweepData) in a doubly linked list ordered by the minimum x of the
// shape's world box. Each reader first re-sorts the list by insertion sort,
// which costs little because the order barely changes between steps; the
// pair sweep then compares each entry with the entries after it until their
// minimum x passes its maximum x, and the y extents decide the rest. Unlike
// the tree broadphase it keeps no pairs: the narrow phase finds a pair's
// arbiter on the bodies' arbiter lists.
//
// Ownership: the broadphase owns the entries of its shapes (each shape's
// `sweep` points at its entry and the entry's `shape` back at it); an entry
// holds its one reference count with its owner of the moment, the broadphase
// or the free list `RI_SweepData::ri_pool`, which every sweep broadphase
// shares and which outlives them. An entry's `aabb` is the shape's own box,
// not a copy, so the entry always sees the box as the shape last computed it.

#include <cstddef>
#include <vector>

#include "RI_Broadphase.h"
#include "core/Object.h"

namespace rigid_impl::geom {
class RI_AABB;
class RI_Ray;
}  // namespace rigid_impl::geom

namespace rigid_impl::space {

class RI_SweepData final : public core::Object {
public:
    // The following entry (null at the tail); also the free list's link.
    RI_SweepData* next = nullptr;
    // The preceding entry (null at the head).
    RI_SweepData* prev = nullptr;
    shape::RI_Shape* shape = nullptr;
    geom::RI_AABB* aabb = nullptr;

    static inline RI_SweepData* ri_pool = nullptr;

    // Lets go of the shape and its box; `next` is left to the free list.
    void free() noexcept {
        prev = nullptr;
        shape = nullptr;
        aabb = nullptr;
    }
    void alloc() noexcept {}
    // This entry's minimum x is strictly greater than other's (false for
    // equal values and whenever either is NaN).
    bool gt(const RI_SweepData& other) const noexcept;

    static void clearPool() noexcept;
};

class RI_SweepPhase final : public RI_Broadphase {
public:
    explicit RI_SweepPhase(RI_Space* space);
    ~RI_SweepPhase() override;

    // The head of the list, null when the broadphase holds no shape.
    RI_SweepData* list = nullptr;
    // Scratch of the body queries: bodies that failed a containment test.
    core::Ref<rigid::phys::BodyList> failed;

    void insert_(shape::RI_Shape* shape);
    void remove_(shape::RI_Shape* shape);
    // The shape's box update, outside the continuous pass.
    void sync_(shape::RI_Shape* shape);
    // The world's validation, then the re-sort.
    void sync_broadphase();
    // The re-sort alone, for a caller whose boxes are current.
    void sync_broadphase_fast();
    void broadphase(RI_Space* space, bool discrete) override;
    void clear() override;

    // The spatial queries: each validates the world and re-sorts first,
    // visits the window of the list that can meet the query in x and
    // appends its hits to `output` (a new list when null) in list order.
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

    // The ray casts walk the part of the list the ray can cross in x (see
    // `visitAlongRay`); a candidate's box must meet the ray's box and be
    // entered (nearer than the best hit so far, for the nearest hit) before
    // the shape itself is tested.
    core::Ref<rigid::geom::RayResult> rayCast(geom::RI_Ray* ray, bool inner,
                                              dynamics::RI_InteractionFilter* filter) override;
    core::Ref<rigid::geom::RayResultList> rayMultiCast(geom::RI_Ray* ray, bool inner,
                                                       dynamics::RI_InteractionFilter* filter,
                                                       const core::Ref<rigid::geom::RayResultList>& output) override;

private:
    // The twin queries' opening: the broadphase brought up to date, the
    // query box polygon sized to `aabb`, and its box, which they test against.
    const geom::RI_AABB& twinQueryBox(geom::RI_AABB* aabb);
    // Insertion sort by minimum x: the entries and their minimum x are
    // copied into `sorting` in list order, sorted there, and the list is
    // linked again in the new order when any entry moved.
    void resort() noexcept;
    struct SortEntry {
        double minx;
        RI_SweepData* entry;
    };
    std::vector<SortEntry> sorting;
    // The entries on the list; `sorting` keeps room for all of them.
    size_t entries = 0;
    // Calls visit(entry) for the entries that can meet box q in x.
    template <class Visit>
    void visitWindow(const geom::RI_AABB& q, Visit visit);
    // Calls visit(entry) for the entries a ray with box r can cross in x:
    // for no x motion those beginning at or left of it; rightwards, head
    // first, those beginning before the ray's box ends (and, with a limit,
    // before the x the ray reaches at that distance, read at every entry);
    // leftwards the same entries without a limit, from the last back to the
    // head.
    template <class Visit>
    void visitAlongRay(const geom::RI_Ray& ray, const geom::RI_AABB& r, const double* limit, Visit visit);
    // Calls visit(shape) for the shapes whose boxes hold the point.
    template <class Visit>
    void visitUnderPoint(double x, double y, Visit visit);
    // The shape query of a circle or shape region (its box is the query
    // box): overlap, or containment by the region.
    core::Ref<rigid::shape::ShapeList> shapesInRegion(const shape::RI_Shape* region, bool containment,
                                                      dynamics::RI_InteractionFilter* filter,
                                                      const core::Ref<rigid::shape::ShapeList>& output);
    // The body query of a region (the temporary polygon or circle, or a
    // query shape) whose box is q; `inside` decides the containment or
    // the overlap of one candidate shape.
    template <class Inside>
    core::Ref<rigid::phys::BodyList> bodiesInRegion(const geom::RI_AABB& q, bool containment,
                                                    dynamics::RI_InteractionFilter* filter,
                                                    const core::Ref<rigid::phys::BodyList>& output, Inside inside);
};

}  // namespace rigid_impl::space
