#pragma once
// The internal record of a collision shape: the part of a body that has
// geometry. The common base of RI_Circle and RI_Polygon.
//
// It holds what every shape has: its body, its type, the derived quantities
// (area, inertia, angular drag, local and world centre of mass, sweep radius,
// world box), each computed lazily behind a stale flag (`zip_` plus its name;
// true = stale), and the shared records of its surface (material), its
// filter and its fluid behaviour. Invalidations only raise flags and pass
// them on (from shape to body); validations recompute only what is stale.
// Type-specific work is reached by testing `type`, never by overriding.
//
// Ownership: the shape owns its box, its reference copy of the material
// (`refmaterial`) and its centre-of-mass views (whose hooks it clears when it
// goes); the material, filter and fluid properties are shared. `body` is a
// back pointer set and cleared by the body's shape list; `sweep`, `node` and
// the block of pairs (`pairs`) belong to the broadphase. `outer` is
// a back pointer to the public shape, cleared by the facade's destructor.
// While the shape is in a world, `materialNode`, `filterNode` and
// `fluidNode` point at its nodes in the shape lists of its material, filter
// and fluid properties, so that it leaves those long lists without a walk:
// raw (the lists own the nodes), set by the list owner's addShape and
// cleared by its remShape.

#include <cstdint>

#include "../dynamics/RI_InteractionFilter.h"
#include "../geom/RI_AABB.h"
#include "../phys/RI_FluidProperties.h"
#include "../phys/RI_Interactor.h"
#include "../phys/RI_Material.h"
#include "../util/RIList.h"
#include "../util/RI_Flags.h"
#include "../util/RI_PublicSeams.h"
#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid_impl::space {
class RI_SweepData;
class RI_AABBNode;
class RI_ShapePairs;
}  // namespace rigid_impl::space

namespace rigid_impl::shape {

class RI_Circle;
class RI_Polygon;

class alignas(64) RI_Shape : public phys::RI_Interactor {
    CORE_CLASS(RI_Shape)
public:
    ~RI_Shape() override;

    // The record starts on a cache line (a circle's as a polygon's), so
    // that the fields below fall on the same lines in every shape. What the
    // pair pass and the contact tests read of every shape in every step
    // comes first, together, with what the validation of a moved body and
    // the invalidation of its pose read and write of each of its shapes (the
    // type, the polygon link, the sweep radius and the stale flags): one
    // line of the record for all of them.
    phys::RI_Body* body = nullptr;
    int32_t type;
    bool fluidEnabled = false;
    bool sensorEnabled = false;
    // Whether `filter` holds the default words (dynamics::RI_InteractionFilter::
    // plain), which the narrow phase then need not read: current whenever
    // the shape is in a world.
    bool filterPlain = true;
    // Whether the shape holds no group (`group` is null), which the narrow
    // phase asks of every pair on this line instead of the group's own;
    // kept by phys::RI_Interactor::putGroup.
    bool ungrouped = true;
    RI_Polygon* polygon = nullptr;
    core::Ref<geom::RI_AABB> aabb;
    space::RI_AABBNode* node = nullptr;
    // Copies of `filter`'s sensor words, which the tests of every candidate
    // pair of a sensor read here instead of on the filter's own line: current
    // whenever the shape is in a world, taken with `filterPlain`
    // (`takeFilterWords`).
    int32_t sensorGroup = 1;
    int32_t sensorMask = -1;
    double sweepRadius = 0;
    bool zip_sweepRadius = true;
    bool zip_aabb = false;
    bool zip_worldCOM = false;
    bool zip_localCOM = true;
    // The tree broadphase's pairs of this shape, each beside its other
    // leaf (null until the shape's first pair); the shape gives the block back.
    space::RI_ShapePairs* pairs = nullptr;
    // Read in a step only for two shapes of which one can move and one
    // filter's words are not the defaults.
    core::Ref<dynamics::RI_InteractionFilter> filter;
    rigid::shape::Shape* outer = nullptr;
    double area = 0;
    // Both flags together: a polygon keeps to ten lines.
    bool zip_area_inertia = true;
    bool zip_angDrag = true;
    double inertia = 0;
    double angDrag = 0;
    core::Ref<rigid::geom::Vec2> wrap_localCOM;
    core::Ref<rigid::geom::Vec2> wrap_worldCOM;
    core::Ref<phys::RI_Material> refmaterial;
    core::Ref<phys::RI_Material> material;
    core::Ref<phys::RI_FluidProperties> fluidProperties;
    util::RINode_RI_Shape* materialNode = nullptr;
    util::RINode_RI_Shape* filterNode = nullptr;
    util::RINode_RI_Shape* fluidNode = nullptr;
    space::RI_SweepData* sweep = nullptr;
    double sweepCoef = 0;
    // Last, beside a circle's radius: what the contact tests of a circle
    // and the box of a moved circle read besides the first line.
    RI_Circle* circle = nullptr;
    double localCOMx = 0;
    double localCOMy = 0;
    double worldCOMx = 0;
    double worldCOMy = 0;

    // The public shape type of an id (CIRCLE 0, POLYGON 1), or null.
    static rigid::shape::ShapeType* types(int32_t id);

    // Asked for every shape in every step: kept inline.
    bool isCircle() const noexcept { return type == util::RI_Flags::id_ShapeType_CIRCLE; }
    bool isPolygon() const noexcept { return type == util::RI_Flags::id_ShapeType_POLYGON; }

    void invalidate_sweepRadius() { zip_sweepRadius = true; }
    void validate_sweepRadius();
    void clear() {}
    // Kept inline, as validate_worldCOM.
    void validate_aabb() {
        if (zip_aabb && body) recomputeAABB();
    }
    void force_validate_aabb();
    void invalidate_aabb();
    void validate_area_inertia();
    void validate_angDrag();
    // Kept inline: the box validations of every moved shape ask, and the
    // local centre is mostly up to date.
    void validate_localCOM() {
        if (zip_localCOM) recomputeLocalCOM();
    }
    void validate_worldCOM() {
        if (zip_worldCOM && body) recomputeWorldCOM();
    }
    void getworldCOM();
    void invalidate_area_inertia();
    void invalidate_angDrag() { zip_angDrag = true; }
    void invalidate_localCOM();
    void invalidate_worldCOM();
    void invalidate_material(int32_t flags);
    void invalidate_filter();
    void invalidate_fluidprops();
    void aabb_validate() { validate_aabb(); }
    void setMaterial(phys::RI_Material* m);
    void setFilter(dynamics::RI_InteractionFilter* f);
    // Takes `filterPlain` and the sensor words' copies from `f`, the shape's
    // filter; new sensor words are a change of sensing.
    void takeFilterWords(const dynamics::RI_InteractionFilter& f) noexcept {
        filterPlain = f.plain();
        const bool changed = sensorGroup != f.sensorGroup || sensorMask != f.sensorMask;
        sensorGroup = f.sensorGroup;
        sensorMask = f.sensorMask;
        if (changed) sensingChanged();
    }
    // What the shape senses, or whether it senses at all, changed: a shape
    // in a world has its broadphase look for its partners again (pairs it
    // could not interact with may now).
    void sensingChanged() noexcept;
    void setFluid(phys::RI_FluidProperties* p);
    // The shape's mid-step guard; it never refuses a change.
    void immutable_midstep_(const char*) {}
    void addedToBody();
    void removedFromBody() {}
    // The shape's own geometry was changed by the program (moved, scaled,
    // turned, its centre or radius set, its polygon's vertices edited): a
    // static body in a space is prepared again at once and its boxes handed
    // to the broadphase, as for a new shape, since the step prepares only
    // the bodies that move.
    void ri_geometryChanged();
    void addedToSpace();
    void removedFromSpace();
    // An unowned twin sharing this shape's material, filter and fluid
    // properties; answers its public shape.
    core::Ref<rigid::shape::Shape> copy();

    // Whether a world point lies in the shape, its world geometry brought up
    // to date first (recomputed only while it is on a body): strictly inside
    // a circle's rim; inside or on every edge of a polygon.
    bool containsPoint(double x, double y);

    // The public shape: the facade, or a new one of the shape's kind bound to
    // this record when the program let go of it.
    core::Ref<rigid::shape::Shape> wrapper();

private:
    // validate_aabb, validate_localCOM and validate_worldCOM when they have
    // work.
    void recomputeAABB();
    void recomputeLocalCOM();
    void recomputeWorldCOM();

protected:
    // Run by the circle and polygon constructors with their type id.
    explicit RI_Shape(int32_t type);
};

}  // namespace rigid_impl::shape
