#pragma once
// The arbiter of a pair of shapes whose interaction is fluid (RI_Arbiter is
// the base): at least one shape is a fluid, their filters let them flow, and
// at least one body can move. While the shapes overlap it carries the area
// and centroid of the overlap, which the world's fluid overlap test writes,
// and from them it applies, each step:
//  - buoyancy: one impulse at the centroid from the area, the densities and
//    gravity, applied at the arbiter pre-step to the dynamic bodies;
//  - drag: a softened velocity constraint with a linear (2 x 2) and an
//    angular part, warm-started from the impulses of the previous step and
//    solved in the velocity iterations with the contacts and constraints.
//
// Ownership: as RI_Arbiter; the free list is threaded through the raw
// `next`. The record owns its public centroid view (made on first request,
// kept through every reuse, its hooks cleared when the record goes).
// `outer_zn` is a back pointer to the public FluidArbiter, cleared with
// `outer`.

#include <cstdint>

#include "../util/RI_RecordBlocks.h"
#include "RI_Arbiter.h"

namespace rigid_impl::geom {
class RI_Vec2;
}  // namespace rigid_impl::geom

namespace rigid_impl::dynamics {

class RI_FluidArbiter final : public RI_Arbiter {
    CORE_CLASS(RI_FluidArbiter)
    RI_BLOCK_RECORD(RI_FluidArbiter)
public:
    RI_FluidArbiter();
    ~RI_FluidArbiter() override;

    rigid::dynamics::FluidArbiter* outer_zn = nullptr;
    RI_FluidArbiter* next = nullptr;
    // The centroid and area of the overlap region.
    double centroidx = 0;
    double centroidy = 0;
    double overlap = 0;
    // Lever arms: the centroid minus each body's position.
    double r1x = 0;
    double r1y = 0;
    double r2x = 0;
    double r2y = 0;
    // Neither shape brings a viscosity: no drag.
    bool nodrag = false;
    // Angular drag: effective mass, accumulated impulse, softness.
    double wMass = 0;
    double adamp = 0;
    double agamma = 0;
    // Linear drag: the softened inverse effective mass (a b / b c), the
    // accumulated impulse and the softness.
    double vMassa = 0;
    double vMassb = 0;
    double vMassc = 0;
    double dampx = 0;
    double dampy = 0;
    double lgamma = 0;
    // The unit direction of the relative flow at the centroid, kept while
    // the flow is too slow to give one.
    double nx = 0;
    double ny = 0;
    // The buoyancy impulse of the last pre-step, as applied to the second
    // body (the first got its opposite).
    double buoyx = 0;
    double buoyy = 0;
    core::Ref<rigid::geom::Vec2> wrap_position;
    // The centroid view is flagged mutable (recorded, not enforced).
    bool mutable_ = false;
    // The step length of the last pre-step; -1 when there was none.
    double pre_dt = -1;

    static inline RI_FluidArbiter* ri_pool = nullptr;

    // The pool hooks: nothing to do.
    void alloc() noexcept {}
    void free() noexcept {}
    // sup_assign, then the flow direction (0, 1) and no drag impulses.
    void assign(shape::RI_Shape* s1, shape::RI_Shape* s2, int32_t id, int32_t di);
    // sup_retire, back to the free list, `pre_dt` -1.
    void retire();
    // The overlap test's three numbers.
    void inject(double area, double cx, double cy) noexcept {
        overlap = area;
        centroidx = cx;
        centroidy = cy;
    }
    // The public centroid view and its hooks.
    void getposition();
    void position_validate();
    void position_invalidate(geom::RI_Vec2* v);
    void makemutable();
    void makeimmutable();

    // Buoyancy (applied at once) and the drag set-up; the world (an
    // RI_Space) gives its gravity. A template so that this record compiles
    // without the world's declaration.
    template <class Space>
    void preStep(Space* space, double dt) {
        ri_preStep(space->gravityx, space->gravityy, dt);
    }
    // The same with the world's gravity given.
    void ri_preStep(double gravityx, double gravityy, double dt);
    // ri_preStep's stages: the buoyancy applied to the bodies (under each
    // shape's gravity), then, where a fluid side has a viscosity, the angular
    // drag's mass, the flow direction and the linear drag's mass.
    void applyBuoyancy(double g1x, double g1y, double g2x, double g2y, double dt);
    void prepareAngularDrag(double visc1, double visc2, double dt);
    void followFlow();
    void prepareLinearDrag(double visc1, double visc2, double dt);
    void warmStart() noexcept;
    void applyImpulseVel() noexcept;

    // Empties the free list.
    static void clearPool() noexcept;
};

}  // namespace rigid_impl::dynamics
