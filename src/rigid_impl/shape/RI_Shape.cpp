/*
 * Keeps the derived data of a collision shape current and ties the shape to its body, its world
 * and its shared records. Changes come in through the invalidate methods, which raise stale flags
 * here and on the body; a later validate call lowers the flag, counts the recompute and hands the
 * geometry to the circle or the polygon. Setters of material, filter and fluid swap the shared
 * record and, in a world, move the shape from the old record's list to the new one's. World
 * quantities need a body, since they are built from its pose.
 */
#include "rigid_impl/shape/RI_Shape.h"

#include <cassert>
#include <cmath>

#include "rigid/geom/Vec2.h"
#include "rigid/shape/Shape.h"
#include "rigid/shape/ShapeType.h"
#include "rigid_impl/geom/RI_Collide.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/shape/RI_Circle.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/space/RI_AABBPair.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_Recomputes.h"
#include "rigid_impl/util/RI_WorldSeam.h"

namespace rigid_impl::shape {

using util::RI_Flags;

// The box gets a hook back to this shape, so that a reader of the box can have it brought up to
// date first. The hook holds a bare pointer, which is why the destructor clears it.
RI_Shape::RI_Shape(int32_t type) : type(type) {
    ishape = this;
    aabb = geom::RI_AABB::get(0, 0, 0, 0);
    aabb->_immutable = true;
    aabb->_validate = util::RI_Fn<void()>::bind<&RI_Shape::aabb_validate>(this);
    refmaterial = core::make<phys::RI_Material>();
}

RI_Shape::~RI_Shape() {
    // Views the program still holds must not call back into a shape that is gone.
    aabb->_validate = nullptr;
    geom::RI_Vec2::detachHooks(wrap_localCOM);
    geom::RI_Vec2::detachHooks(wrap_worldCOM);
    space::RI_ShapePairs::release(pairs);
}

rigid::shape::ShapeType* RI_Shape::types(int32_t id) {
    if (id == RI_Flags::id_ShapeType_CIRCLE) return RI_Flags::obtain(RI_Flags::ShapeType_CIRCLE);
    if (id == RI_Flags::id_ShapeType_POLYGON) return RI_Flags::obtain(RI_Flags::ShapeType_POLYGON);
    return nullptr;
}

void RI_Shape::validate_sweepRadius() {
    if (!zip_sweepRadius) return;
    zip_sweepRadius = false;
    ++util::RI_Recomputes::shapeSweepRadius;
    if (isCircle())
        circle->validate_sweepRadius_();
    else
        polygon->validate_sweepRadius_();
}

void RI_Shape::recomputeAABB() {
    zip_aabb = false;
    ++util::RI_Recomputes::shapeAABB;
    if (isCircle())
        circle->validate_aabb_();
    else
        polygon->validate_aabb_();
}

// Unlike recomputeAABB this neither asks for nor lowers the stale flag, so an ordinary validation
// still runs afterwards if one was due.
void RI_Shape::force_validate_aabb() {
    if (isCircle())
        circle->_force_validate_aabb();
    else
        polygon->_force_validate_aabb();
}

void RI_Shape::invalidate_aabb() {
    zip_aabb = true;
    if (body) body->zip_aabb = true;
}

void RI_Shape::validate_area_inertia() {
    if (!zip_area_inertia) return;
    // Lowered before the computation, so that a request for the same quantity made from within it
    // returns at once instead of recursing.
    zip_area_inertia = false;
    ++util::RI_Recomputes::shapeAreaInertia;
    if (isCircle())
        circle->validate_area_inertia_();
    else
        polygon->validate_area_inertia_();
}

void RI_Shape::validate_angDrag() {
    // A change of the material's dynamic friction is noticed here even when
    // no flag reached the shape (its body was in no space).
    if (!zip_angDrag && refmaterial->dynamicFriction == material->dynamicFriction) return;
    zip_angDrag = false;
    ++util::RI_Recomputes::shapeAngDrag;
    // Without this the comparison above would keep finding a difference and recompute the drag at
    // every call.
    refmaterial->dynamicFriction = material->dynamicFriction;
    if (isCircle())
        circle->validate_angDrag_();
    else
        polygon->validate_angDrag_();
}

void RI_Shape::recomputeLocalCOM() {
    zip_localCOM = false;
    ++util::RI_Recomputes::shapeLocalCOM;
    // A circle's centre is its data; only a polygon derives it.
    if (isPolygon()) polygon->validate_localCOM_();
    // The program's view is refreshed in the same step, for a circle too, whose centre was not
    // computed here. Writing the fields directly keeps this from counting as a change made by the
    // program.
    if (wrap_localCOM) {
        geom::RI_Vec2& t = *wrap_localCOM->ri_inner;
        t.x = localCOMx;
        t.y = localCOMy;
    }
}

// Needs a body, which validate_worldCOM checks before calling. The local centre and the body's
// axis are validated first because both enter the sum. With the body at (10, 5), axisx = 1 and
// axisy = 0 (a quarter turn), a local centre of (2, 0) lands on (10 + 0, 5 + 2) = (10, 7).
void RI_Shape::recomputeWorldCOM() {
    zip_worldCOM = false;
    ++util::RI_Recomputes::shapeWorldCOM;
    validate_localCOM();
    body->validate_axis();
    worldCOMx = body->posx + (body->axisy * localCOMx - body->axisx * localCOMy);
    worldCOMy = body->posy + (localCOMx * body->axisx + localCOMy * body->axisy);
}

// The view must already exist. Without a body nothing is recomputed, and the view receives the
// numbers last stored.
void RI_Shape::getworldCOM() {
    validate_worldCOM();
    geom::RI_Vec2& t = *wrap_worldCOM->ri_inner;
    t.x = worldCOMx;
    t.y = worldCOMy;
}

// The body sums up its shapes, so its mass, its inertia and both of its centres go stale together
// with the shape's own area.
void RI_Shape::invalidate_area_inertia() {
    zip_area_inertia = true;
    if (!body) return;
    body->zip_localCOM = true;
    body->zip_worldCOM = true;
    body->invalidate_mass();
    body->invalidate_inertia();
}

void RI_Shape::invalidate_localCOM() {
    zip_localCOM = true;
    invalidate_area_inertia();
    // A polygon's sweep radius is taken from its vertices and not from its centre, so only a
    // circle's is marked here.
    if (isCircle()) zip_sweepRadius = true;
    invalidate_angDrag();
    invalidate_worldCOM();
    if (body) {
        body->zip_localCOM = true;
        body->zip_worldCOM = true;
    }
}

// The world box depends on the same pose and geometry as the world centre, so the two go stale
// together, and the body's box with them.
void RI_Shape::invalidate_worldCOM() {
    zip_worldCOM = true;
    zip_aabb = true;
    if (body) body->zip_aabb = true;
}

void RI_Shape::invalidate_material(int32_t flags) {
    if (flags & phys::RI_Material::WAKE) wake();
    if ((flags & phys::RI_Material::ARBITERS) && body) body->refreshArbiters();
    if ((flags & phys::RI_Material::PROPS) && body) {
        // Density enters only the body's mass: the shape's own area and
        // inertia stay valid.
        body->zip_localCOM = true;
        body->zip_worldCOM = true;
        body->invalidate_mass();
        body->invalidate_inertia();
    }
    if (flags & phys::RI_Material::ANGDRAG) invalidate_angDrag();
    // From here on the friction comparison in validate_angDrag no longer shows this change, so the
    // flag raised just before has to carry it. The copy therefore comes last.
    refmaterial->set(*material);
}

void RI_Shape::invalidate_filter() { wake(); }

void RI_Shape::sensingChanged() noexcept {
    if (body && body->space) util::RI_WorldSeam::searchAgain(body->space, this);
}

void RI_Shape::invalidate_fluidprops() {
    if (fluidEnabled) wake();
}

// The old material's list is left while `material` still refers to it, as replacing the reference
// may drop the last hold on that record. Lists are touched only in a world; elsewhere addedToSpace
// enters the shape later. In a world `m` must not be null.
void RI_Shape::setMaterial(phys::RI_Material* m) {
    if (m == material.get()) return;
    const bool inSpace = body && body->space;
    if (inSpace && material) material->remShape(this);
    material = core::Ref<phys::RI_Material>(m);
    if (inSpace) m->addShape(this);
    wake();
    if (body) body->refreshArbiters();
}

void RI_Shape::setFilter(dynamics::RI_InteractionFilter* f) {
    if (f == filter.get()) return;
    const bool inSpace = body && body->space;
    if (inSpace && filter) filter->remShape(this);
    filter = core::Ref<dynamics::RI_InteractionFilter>(f);
    // Comes after the new filter is stored, since a change of the sensor words makes the
    // broadphase look for partners again at once. `f` is dereferenced here, so it must not be null
    // even outside a world.
    takeFilterWords(*f);
    if (inSpace) f->addShape(this);
    wake();
}

void RI_Shape::setFluid(phys::RI_FluidProperties* p) {
    if (p == fluidProperties.get()) return;
    const bool inSpace = body && body->space;
    if (inSpace && fluidProperties) fluidProperties->remShape(this);
    fluidProperties = core::Ref<phys::RI_FluidProperties>(p);
    if (inSpace) p->addShape(this);
    if (fluidEnabled) wake();
}

// `body` must already be set. The world centre and box are stale because they now follow from this
// body's pose.
void RI_Shape::addedToBody() {
    invalidate_worldCOM();
    zip_aabb = true;
    body->zip_aabb = true;
}

void RI_Shape::ri_geometryChanged() {
    if (body && body->space && body->isStatic()) util::RI_WorldSeam::revalidateStatic(body->space, body);
}

void RI_Shape::addedToSpace() {
    iaddedToSpace_();
    material->addShape(this);
    filter->addShape(this);
    if (fluidProperties) fluidProperties->addShape(this);
}

// Mirrors addedToSpace: each list entered there is left here, so a record must not be exchanged in
// between except through the setters, which move the entry along.
void RI_Shape::removedFromSpace() {
    iremovedFromSpace_();
    material->remShape(this);
    filter->remShape(this);
    if (fluidProperties) fluidProperties->remShape(this);
}

core::Ref<rigid::shape::Shape> RI_Shape::copy() {
    core::Ref<rigid::shape::Shape> made = isCircle() ? circle->copy_() : polygon->copy_();
    RI_Shape& ret = *made->ri_inner;
    // From here a number is copied only where this shape's own is current; where it is stale the
    // twin is marked stale instead, so that an outdated value is not passed on as valid.
    if (zip_area_inertia) {
        ret.invalidate_area_inertia();
    } else {
        ret.area = area;
        ret.inertia = inertia;
    }
    if (zip_sweepRadius) {
        ret.zip_sweepRadius = true;
    } else {
        ret.sweepRadius = sweepRadius;
        ret.sweepCoef = sweepCoef;
    }
    if (zip_angDrag) {
        ret.invalidate_angDrag();
    } else {
        ret.angDrag = angDrag;
    }
    if (zip_aabb) {
        ret.zip_aabb = true;
    } else {
        ret.aabb->minx = aabb->minx;
        ret.aabb->miny = aabb->miny;
        ret.aabb->maxx = aabb->maxx;
        ret.aabb->maxy = aabb->maxy;
    }
    // The copy shares this shape's records: the ones its constructor took go
    // back to their pools.
    phys::RI_Material::giveBack(ret.material);
    dynamics::RI_InteractionFilter::giveBack(ret.filter);
    ret.material = material;
    ret.filter = filter;
    // These words describe the filter just shared and have to travel with it: the defaults a new
    // shape starts with would contradict a filter holding other words.
    ret.filterPlain = filterPlain;
    ret.sensorGroup = sensorGroup;
    ret.sensorMask = sensorMask;
    if (fluidProperties) ret.fluidProperties = fluidProperties;
    ret.fluidEnabled = fluidEnabled;
    ret.sensorEnabled = sensorEnabled;
    if (userData) ret.userData = copyUserData(*userData);
    copyto(ret.outer);
    return made;
}

bool RI_Shape::containsPoint(double x, double y) {
    if (isCircle()) {
        // A circle is tested from its world centre alone, while a polygon needs both its world
        // vertices and its world edges. Each is recomputed only if stale.
        validate_worldCOM();
    } else {
        polygon->validate_gverts();
        polygon->validate_gaxi();
    }
    return geom::RI_Collide::shapeContains(this, x, y);
}

core::Ref<rigid::shape::Shape> RI_Shape::wrapper() {
    if (outer) return core::Ref<rigid::shape::Shape>(outer);
    if (isCircle()) return circle->wrapper();
    return polygon->wrapper();
}

}  // namespace rigid_impl::shape

// The fields are registered as plain member pointers, so reading one this way runs no validation:
// a derived number may be out of date while its flag is up.
CORE_DEFINE_CLASS(rigid_impl::shape::RI_Shape, "rigid_impl.shape.RI_Shape", core::Object, [](core::ClassInfo& c) {
    using T = rigid_impl::shape::RI_Shape;
    c.field("type", &T::type);
    c.field("area", &T::area);
    c.field("inertia", &T::inertia);
    c.field("angDrag", &T::angDrag);
    c.field("localCOMx", &T::localCOMx);
    c.field("localCOMy", &T::localCOMy);
    c.field("worldCOMx", &T::worldCOMx);
    c.field("worldCOMy", &T::worldCOMy);
    c.field("sweepRadius", &T::sweepRadius);
    c.field("sweepCoef", &T::sweepCoef);
    c.field("fluidEnabled", &T::fluidEnabled);
    c.field("sensorEnabled", &T::sensorEnabled);
})
