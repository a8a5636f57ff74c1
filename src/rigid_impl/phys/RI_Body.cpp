/*
 * Keeps a body's mass, inertia, centres of mass, box and axis lazily: changes set zip_ flags, and
 * the matching validate or recompute method clears the flag and rebuilds the value. Public vectors
 * are views with hooks: a read copies the body's numbers into the view's twin, and a write comes
 * back through an _invalidate method that checks it, stores it and wakes the body. Those hooks are
 * bound to this body, so the destructor clears them. The shape list hooks keep shapes, body and
 * space in step. Throughout, axisx is the sine of the rotation and axisy the cosine.
 */
#include "rigid_impl/phys/RI_Body.h"

#include <bit>
#include <cmath>
#include <string>

#include "core/Error.h"
#include "core/Number.h"
#include "rigid/Config.h"
#include "rigid/constraint/ConstraintList.h"
#include "rigid/dynamics/ArbiterList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/geom/Vec3.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyType.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/shape/ValidationResult.h"
#include "rigid_impl/RI_Const.h"
#include "rigid_impl/constraint/RI_Constraint.h"
#include "rigid_impl/dynamics/RI_Arbiter.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/shape/RI_Circle.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/space/RI_AABBPair.h"
#include "rigid_impl/util/RI_Checks.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Recomputes.h"
#include "rigid_impl/util/RI_WorldSeam.h"

namespace rigid_impl::phys {

using geom::RI_Vec2;
using util::RI_Flags;
using util::RI_WorldSeam;

// pre_posx, pre_posy and pre_rot start at infinity, so atRest finds an infinite displacement and
// counts a dynamic body as moving until real values replace them.
RI_Body::RI_Body()
    : pre_posx(RI_Const::POSINF()),
      pre_posy(RI_Const::POSINF()),
      pre_rot(RI_Const::POSINF()),
      massMode(RI_Flags::id_MassMode_DEFAULT),
      gravMassMode(RI_Flags::id_GravMassMode_DEFAULT),
      inertiaMode(RI_Flags::id_InertiaMode_DEFAULT) {
    ibody = this;
    aabb = geom::RI_AABB::get(0, 0, 0, 0);
    aabb->_immutable = true;
    // Readers of the box go through this hook, which lets shape changes merely mark it stale.
    aabb->_validate = util::RI_Fn<void()>::bind<&RI_Body::aabb_validate>(this);
    arbiters = core::make<util::RIList_RI_Arbiter>();
    constraints = core::make<util::RIList_RI_Constraint>();
    shapes = core::make<util::RIList_RI_Shape>();
    // The public list is made over the body's own shape list. Its adder answers false for a shape
    // that is already here, and its _invalidate marks what is derived from the shapes as stale.
    wrap_shapes = util::RI_ShapeList::get(shapes);
    util::RI_ShapeList& view = *wrap_shapes->ri_inner;
    view.adder = util::RI_Fn<bool(rigid::shape::Shape*)>::bind<&RI_Body::shapes_adder>(this);
    view.subber = util::RI_Fn<void(rigid::shape::Shape*)>::bind<&RI_Body::shapes_subber>(this);
    view._invalidate = util::RI_Fn<void(util::RI_ShapeList*)>::bind<&RI_Body::shapes_invalidate>(this);
}

RI_Body::~RI_Body() {
    // Views the program still holds must not call back into a body that is gone.
    wrap_shapes->ri_inner->ri_detachHooks();
    aabb->_validate = nullptr;
    // Views may be null here, which detachHooks accepts; wrapcvel is a Vec3 with a twin of another
    // type and needs its own test.
    for (auto* view : {&wrap_pos, &wrap_vel, &wrap_force, &wrap_kinvel, &wrap_svel, &wrap_localCOM, &wrap_worldCOM})
        RI_Vec2::detachHooks(*view);
    if (wrapcvel) wrapcvel->ri_inner->_validate = nullptr;
    // The shapes outlive their body only when the program holds them.
    for (auto* node = shapes->head; node; node = node->next) node->elt->body = nullptr;
}

// Maps the stored integer id to the shared public enum object; an id outside the three known ones
// gives null.
rigid::phys::BodyType* RI_Body::types(int32_t id) {
    switch (id) {
        case RI_Flags::id_BodyType_STATIC:
            return RI_Flags::obtain(RI_Flags::BodyType_STATIC);
        case RI_Flags::id_BodyType_DYNAMIC:
            return RI_Flags::obtain(RI_Flags::BodyType_DYNAMIC);
        case RI_Flags::id_BodyType_KINEMATIC:
            return RI_Flags::obtain(RI_Flags::BodyType_KINEMATIC);
        default:
            return nullptr;
    }
}

// The type decides whether mass and inertia are finite: a body that is not dynamic gets infinite
// values with inverses of 0, so both have to be worked out again.
void RI_Body::invalidate_type() {
    invalidate_mass();
    invalidate_inertia();
}

void RI_Body::refreshArbiters() {
    for (auto* node = arbiters->head; node; node = node->next) node->elt->invalidated = true;
}

// Mass, inertia, centres of mass and box.

void RI_Body::invalidate_shapes() {
    // Set only when the list holds exactly one shape, and null for none or several. It is a bare
    // pointer, so it must be renewed whenever the list changes.
    soleShape = shapes->head && !shapes->head->next ? shapes->head->elt.get() : nullptr;
    zip_aabb = true;
    zip_localCOM = true;
    zip_worldCOM = true;
    invalidate_mass();
    invalidate_inertia();
}

void RI_Body::invalidate_mass() {
    zip_mass = true;
    invalidate_gravMass();
}

// Marks only what is derived in the current mode. FIXED keeps gravMass as given and derives the
// scale, SCALED keeps the scale and derives gravMass, and DEFAULT derives both.
void RI_Body::invalidate_gravMass() {
    if (gravMassMode != RI_Flags::id_GravMassMode_FIXED) zip_gravMass = true;
    if (gravMassMode != RI_Flags::id_GravMassMode_SCALED) zip_gravMassScale = true;
    wake();
}

// In SCALED mode the scale feeds gravMass, so that goes stale and the body wakes; in the other
// modes the scale is only a result, and marking it is enough.
void RI_Body::invalidate_gravMassScale() {
    if (gravMassMode == RI_Flags::id_GravMassMode_SCALED)
        invalidate_gravMass();
    else
        zip_gravMassScale = true;
}

void RI_Body::invalidate_inertia() {
    zip_inertia = true;
    wake();
}

void RI_Body::invalidate_localCOM() {
    zip_localCOM = true;
    zip_worldCOM = true;
}

// Sums area times density over the shapes in DEFAULT mode; otherwise cmass stands as it was set.
// Areas 2 and 3 with densities 1 and 2 give cmass 2 + 6 = 8 and an inverse of 0.125.
void RI_Body::validate_mass() {
    if (!zip_mass) return;
    zip_mass = false;
    ++util::RI_Recomputes::bodyMass;
    if (massMode == RI_Flags::id_MassMode_DEFAULT) {
        cmass = 0;
        for (auto* node = shapes->head; node; node = node->next) {
            shape::RI_Shape& s = *node->elt;
            s.refmaterial->density = s.material->density;
            s.validate_area_inertia();
            cmass += s.area * s.material->density;
        }
    }
    // cmass keeps the real sum even when the body cannot be pushed; only mass and its inverses
    // take the immovable values, so gravity mass can still be derived from cmass.
    if (!isDynamic() || nomove) {
        mass = RI_Const::POSINF();
        imass = smass = 0;
    } else {
        mass = cmass;
        imass = smass = 1 / cmass;
    }
}

// Built on cmass rather than mass, which is infinite for a static or nomove body. With cmass 8 and
// scale 0.5, SCALED mode gives 4; FIXED mode leaves gravMass untouched.
void RI_Body::validate_gravMass() {
    if (!zip_gravMass) return;
    zip_gravMass = false;
    ++util::RI_Recomputes::bodyGravMass;
    validate_mass();
    if (gravMassMode == RI_Flags::id_GravMassMode_DEFAULT)
        gravMass = cmass;
    else if (gravMassMode == RI_Flags::id_GravMassMode_SCALED)
        gravMass = cmass * gravMassScale;
}

// The reverse of validate_gravMass: in FIXED mode a gravMass of 4 on a cmass of 8 gives 0.5. In
// SCALED mode the scale is the input, so only the flag is cleared.
void RI_Body::validate_gravMassScale() {
    if (!zip_gravMassScale) return;
    zip_gravMassScale = false;
    if (gravMassMode == RI_Flags::id_GravMassMode_DEFAULT) {
        gravMassScale = 1.0;
    } else if (gravMassMode == RI_Flags::id_GravMassMode_FIXED) {
        // cmass may itself be stale, so it is settled before the division.
        validate_mass();
        gravMassScale = gravMass / cmass;
    }
}

void RI_Body::validate_inertia() {
    if (!zip_inertia) return;
    zip_inertia = false;
    ++util::RI_Recomputes::bodyInertia;
    if (inertiaMode == RI_Flags::id_InertiaMode_DEFAULT) {
        cinertia = 0;
        for (auto* node = shapes->head; node; node = node->next) {
            shape::RI_Shape& s = *node->elt;
            s.refmaterial->density = s.material->density;
            s.validate_area_inertia();
            // A shape's inertia is held per unit of mass, hence the factor area times density; a
            // value of 0.5 on a shape of mass 6 adds 3.
            cinertia += s.inertia * s.area * s.material->density;
        }
    }
    if (!isDynamic() || norotate) {
        inertia = RI_Const::POSINF();
        iinertia = sinertia = 0;
    } else {
        inertia = cinertia;
        iinertia = sinertia = 1 / cinertia;
    }
}

// Takes the mean of the shapes' local centres weighted by their masses: mass 1 at x = 0 and mass 3
// at x = 4 give 12 / 4 = 3.
void RI_Body::recomputeLocalCOM() {
    zip_localCOM = false;
    ++util::RI_Recomputes::bodyLocalCOM;
    double total = 0;
    double sx = 0;
    double sy = 0;
    for (auto* node = shapes->head; node; node = node->next) {
        shape::RI_Shape& s = *node->elt;
        s.validate_localCOM();
        s.validate_area_inertia();
        const double m = s.area * s.material->density;
        total += m;
        sx += m * s.localCOMx;
        sy += m * s.localCOMy;
    }
    // No shapes, or no mass: the centre stays where it was.
    if (total != 0) {
        localCOMx = sx / total;
        localCOMy = sy / total;
    }
    // An existing view is written directly in its twin, so this refresh does not pass through the
    // write hooks.
    if (wrap_localCOM) {
        RI_Vec2& t = *wrap_localCOM->ri_inner;
        t.x = localCOMx;
        t.y = localCOMy;
    }
    // The total is the mass: settle a stale default mass on the way.
    if (zip_mass && massMode == RI_Flags::id_MassMode_DEFAULT) {
        zip_mass = false;
        cmass = total;
        if (isDynamic()) {
            mass = total;
            imass = smass = 1 / total;
        } else {
            mass = RI_Const::POSINF();
            imass = smass = 0;
        }
    }
}

// Turns the local centre by the axis and shifts it by the position, so both the local centre and
// the axis must be current first. At a quarter turn the axis is (1, 0), and a local centre of (2,
// 0) lands at (posx, posy + 2).
void RI_Body::recomputeWorldCOM() {
    zip_worldCOM = false;
    ++util::RI_Recomputes::bodyWorldCOM;
    validate_localCOM();
    validate_axis();
    worldCOMx = posx + (axisy * localCOMx - axisx * localCOMy);
    worldCOMy = posy + (localCOMx * axisx + localCOMy * axisy);
    if (wrap_worldCOM) {
        RI_Vec2& t = *wrap_worldCOM->ri_inner;
        t.x = worldCOMx;
        t.y = worldCOMy;
    }
}

// Refreshes the view on read. The view must exist already, as it is dereferenced without a test.
void RI_Body::getlocalCOM() {
    validate_localCOM();
    showPair(*wrap_localCOM, localCOMx, localCOMy);
}

void RI_Body::getworldCOM() {
    validate_worldCOM();
    showPair(*wrap_worldCOM, worldCOMx, worldCOMy);
}

// Each side is tested on its own, with no else between them: starting from the inverted box of
// recomputeAABB, the first shape has to set both the minimum and the maximum.
void RI_Body::widenBox(const geom::RI_AABB& box) {
    geom::RI_AABB& b = *aabb;
    if (box.minx < b.minx) b.minx = box.minx;
    if (box.maxx > b.maxx) b.maxx = box.maxx;
    if (box.miny < b.miny) b.miny = box.miny;
    if (box.maxy > b.maxy) b.maxy = box.maxy;
}

void RI_Body::recomputeAABB() {
    zip_aabb = false;
    ++util::RI_Recomputes::bodyAABB;
    geom::RI_AABB& b = *aabb;
    // The inverted infinite box is the neutral start for widening: a first box from 1 to 3
    // replaces both ends. A body without shapes keeps the inverted box.
    b.minx = b.miny = RI_Const::POSINF();
    b.maxx = b.maxy = RI_Const::NEGINF();
    eachShape([this](shape::RI_Shape* s) {
        s->validate_aabb();
        widenBox(*s->aabb);
    });
}

// Motion state: the views of position, velocities and force, rotation,
// sweeps and the rest test.

void RI_Body::setupVector(core::Ref<rigid::geom::Vec2>& view, double x, double y, util::RI_Fn<void(RI_Vec2*)> onWrite,
                          util::RI_Fn<void()> onRead) {
    // takePublic stores the starting numbers while the hooks are not yet attached, so setting up a
    // view is not taken for a write by the program.
    view = RI_Vec2::takePublic(x, y, false);
    RI_Vec2& t = *view->ri_inner;
    t.weak = false;
    t._inuse = true;
    // The world body's views are read-only snapshots.
    if (world) {
        t._immutable = true;
        return;
    }
    t._invalidate = onWrite;
    t._validate = onRead;
}

// Writes the twin's fields directly. Going through the public setters would run the write hook and
// wake the body on a mere read.
void RI_Body::showPair(rigid::geom::Vec2& view, double x, double y) {
    RI_Vec2& t = *view.ri_inner;
    t.x = x;
    t.y = y;
}

void RI_Body::setupPosition() {
    setupVector(wrap_pos, posx, posy, util::RI_Fn<void(RI_Vec2*)>::bind<&RI_Body::pos_invalidate>(this),
                util::RI_Fn<void()>::bind<&RI_Body::pos_validate>(this));
}
void RI_Body::setupVelocity() {
    setupVector(wrap_vel, velx, vely, util::RI_Fn<void(RI_Vec2*)>::bind<&RI_Body::vel_invalidate>(this),
                util::RI_Fn<void()>::bind<&RI_Body::vel_validate>(this));
}
void RI_Body::setupkinvel() {
    setupVector(wrap_kinvel, kinvelx, kinvely, util::RI_Fn<void(RI_Vec2*)>::bind<&RI_Body::kinvel_invalidate>(this),
                util::RI_Fn<void()>::bind<&RI_Body::kinvel_validate>(this));
}
void RI_Body::setupsvel() {
    setupVector(wrap_svel, svelx, svely, util::RI_Fn<void(RI_Vec2*)>::bind<&RI_Body::svel_invalidate>(this),
                util::RI_Fn<void()>::bind<&RI_Body::svel_validate>(this));
}
void RI_Body::setupForce() {
    setupVector(wrap_force, forcex, forcey, util::RI_Fn<void(RI_Vec2*)>::bind<&RI_Body::force_invalidate>(this),
                util::RI_Fn<void()>::bind<&RI_Body::force_validate>(this));
}

// These read hooks are bound by the setup methods above, after the view has been stored, so the
// view they dereference exists.
void RI_Body::pos_validate() { showPair(*wrap_pos, posx, posy); }
void RI_Body::vel_validate() { showPair(*wrap_vel, velx, vely); }
void RI_Body::kinvel_validate() { showPair(*wrap_kinvel, kinvelx, kinvely); }
void RI_Body::svel_validate() { showPair(*wrap_svel, svelx, svely); }
void RI_Body::force_validate() { showPair(*wrap_force, forcex, forcey); }

void RI_Body::pos_invalidate(RI_Vec2* v) {
    immutable_midstep("Body::position");
    // Writing the current position again changes nothing and does not wake the body. NaN compares
    // unequal to everything, so it passes this test and is caught by the next one.
    if (v->x == posx && v->y == posy) return;
    if (!std::isfinite(v->x) || !std::isfinite(v->y)) {
        // The view shows the body's position again.
        v->x = posx;
        v->y = posy;
        util::ri_refuseNonFinite("Body::position");
    }
    posx = v->x;
    posy = v->y;
    invalidate_pos();
    wake();
}

namespace {

// The hooks of the velocity views store without comparing; a value the world
// could not integrate is refused, and the view shows the body's numbers again.
void takeFinite(RI_Vec2* v, double& x, double& y, const char* what) {
    // The old numbers go back into the view before the refusal is raised, so the view and the body
    // agree however that call ends. One bad component rejects the pair.
    if (!std::isfinite(v->x) || !std::isfinite(v->y)) {
        v->x = x;
        v->y = y;
        util::ri_refuseNonFinite(what);
    }
    x = v->x;
    y = v->y;
}

}  // namespace

// Unlike a position write, storing an equal velocity still wakes the body.
void RI_Body::vel_invalidate(RI_Vec2* v) {
    takeFinite(v, velx, vely, "Body::velocity");
    wake();
}

void RI_Body::kinvel_invalidate(RI_Vec2* v) {
    takeFinite(v, kinvelx, kinvely, "Body::kinematicVel");
    wake();
}

void RI_Body::svel_invalidate(RI_Vec2* v) {
    takeFinite(v, svelx, svely, "Body::surfaceVel");
    wake();
}

void RI_Body::force_invalidate(RI_Vec2* v) {
    takeFinite(v, forcex, forcey, "Body::force");
    wake();
}

// The view is a sum and has no single field to write back to, so it is marked immutable and gets a
// read hook only.
void RI_Body::setup_cvel() {
    wrapcvel = rigid::geom::Vec3::get();
    wrapcvel->ri_inner->immutable = true;
    wrapcvel->ri_inner->_validate = util::RI_Fn<void()>::bind<&RI_Body::cvel_validate>(this);
}

// Adds the body's own and its kinematic velocity, with the angular sum in z: velx 3 and kinvelx -1
// show as x = 2.
void RI_Body::cvel_validate() {
    geom::RI_Vec3& t = *wrapcvel->ri_inner;
    t.x = velx + kinvelx;
    t.y = vely + kinvely;
    t.z = angvel + kinangvel;
}

// Marks the world-space data of the shapes and the body's world centre as stale. Polygons also
// hold world vertices and axes, which circles lack. The local centre does not depend on position
// and stays valid.
void RI_Body::invalidate_pos() {
    eachShape([](shape::RI_Shape* s) {
        if (s->isPolygon()) {
            s->polygon->invalidate_gverts();
            s->polygon->invalidate_gaxi();
        }
        s->invalidate_worldCOM();
    });
    zip_worldCOM = true;
    // The step never validates a static body: a static body moved by the
    // program in a space is prepared again at once, and the next step and
    // query find it where it was moved to.
    if (space && isStatic() && !world) RI_WorldSeam::revalidateStatic(space, this);
}

void RI_Body::invalidate_rot() {
    // Set before invalidate_pos, which may prepare a static body at once and would otherwise use
    // the old axis.
    zip_axis = true;
    invalidate_pos();
}

// Recomputes the axis whatever zip_axis says, and leaves that flag as it is.
void RI_Body::quick_validate_axis() { exactAxis(); }

// Remembers the last two angles computed, so a body going back and forth between two rotations
// calls sine and cosine once for each. Comparing bits instead of values keeps +0 and -0 apart and
// lets a NaN angle match itself.
void RI_Body::exactAxis() {
    const uint64_t bits = std::bit_cast<uint64_t>(rot);
    for (uint8_t i = 0; i < axisMemos; ++i) {
        // Only the first axisMemos entries have been filled; the rest must not be matched.
        if (bits != std::bit_cast<uint64_t>(axisMemo[i].rot)) continue;
        axisx = axisMemo[i].sin;
        axisy = axisMemo[i].cos;
        return;
    }
    axisx = std::sin(rot);
    axisy = std::cos(rot);
    axisMemo[axisMemoOlder] = {rot, axisx, axisy};
    // The index flips between 0 and 1, so the next miss overwrites the entry that was stored
    // longer ago.
    axisMemoOlder ^= 1;
    if (axisMemos < 2) ++axisMemos;
}

namespace {

// Turns the cached axis (sine, cosine) of a body by dr after its rotation
// was advanced, by the second-order series (no sine or cosine called); a
// larger angle takes the exact axis instead.
void turnAxis(double& axisx, double& axisy, double dr) {
    const double q = dr * dr;
    const double p = 1 - q / 2;
    // Restores the length: p and dr alone would stretch the axis by about 1 + q * q / 8. For dr =
    // 0.01, q is 0.0001 and p is 0.99995, and an axis of (0, 1) turns to about (0.01, 0.99995).
    const double m = 1 - q * q / 8;
    // Both old components are copied first, as the second result needs the old sine after axisx
    // has been overwritten.
    const double x = axisx;
    const double y = axisy;
    axisx = m * (p * x + dr * y);
    axisy = m * (p * y - dr * x);
}

}  // namespace

// The limit on the square means a turn of more than 0.01 radians either way takes the exact path.
// A smaller turn builds on the cached axis, which must therefore match rot before the call.
void RI_Body::delta_rot(double dr) {
    rot += dr;
    if (dr * dr > 0.0001)
        exactAxis();
    else
        turnAxis(axisx, axisy, dr);
}

// Places a shape straight from the current position and axis, without consulting or clearing stale
// flags. Circles need only their centre; polygons need their vertices first, since the edge limits
// below are computed from them.
void RI_Body::sweepValidate(shape::RI_Shape* s) {
    if (s->isCircle()) {
        s->worldCOMx = posx + (axisy * s->localCOMx - axisx * s->localCOMy);
        s->worldCOMy = posy + (s->localCOMx * axisx + s->localCOMy * axisy);
        return;
    }
    shape::RI_Polygon& p = *s->polygon;
    RI_Vec2* g = p.gverts->next.get();
    for (RI_Vec2* l = p.lverts->next.get(); l && g; l = l->next.get(), g = g->next.get()) {
        g->x = posx + (axisy * l->x - axisx * l->y);
        g->y = posy + (l->x * axisx + l->y * axisy);
    }
    // Edges and vertices are walked in parallel: an edge starts at the vertex of the same index
    // and ends at the next one, the last edge closing back to the first vertex.
    RI_Vec2* u = p.gverts->next.get();
    for (auto* node = p.edges->head; node && u; node = node->next, u = u->next.get()) {
        shape::RI_Edge& e = *node->elt;
        RI_Vec2* v = u->next ? u->next.get() : p.gverts->next.get();
        e.gnormx = axisy * e.lnormx - axisx * e.lnormy;
        e.gnormy = e.lnormx * axisx + e.lnormy * axisy;
        // Moving the body shifts the edge line along its normal by position dot normal: a position
        // of (2, 3) with normal (0, 1) adds 3 to the local projection.
        e.gprojection = posx * e.gnormx + posy * e.gnormy + e.lprojection;
        e.tp0 = u->y * e.gnormx - u->x * e.gnormy;
        e.tp1 = v->y * e.gnormx - v->x * e.gnormy;
    }
}

// Updates the time of last movement and tells whether the body has been still for longer than the
// delay. Other than dynamic bodies just report their component's state. It needs the body to be in
// a space, as it reads the component.
bool RI_Body::atRest(double dt) {
    if (!isDynamic()) return component->sleeping;
    const double lin = rigid::Config::linearSleepThreshold;
    const double ang = rigid::Config::angularSleepThreshold;
    const int32_t delay = rigid::Config::sleepDelay;
    const int32_t stamp = RI_WorldSeam::stamp(space);
    const geom::RI_AABB& box = *aabb;
    const double dx = box.maxx - box.minx;
    const double dy = box.maxy - box.miny;
    const double diagonal2 = dx * dx + dy * dy;
    const double moved2 = (posx - pre_posx) * (posx - pre_posx) + (posy - pre_posy) * (posy - pre_posy);
    // Squares are compared to save the roots. Both the velocities and the actual displacement
    // since the pre_ values are tested, so a body shifted without velocity still counts as moving.
    // Rotation is weighed by the box diagonal, which makes a large body count as moving at a
    // slower spin.
    const bool moving = velx * velx + vely * vely > lin * lin || moved2 > lin * lin * 0.25 * dt * dt ||
                        4 * angvel * angvel * diagonal2 > ang * ang ||
                        diagonal2 * (rot - pre_rot) * (rot - pre_rot) > ang * ang * dt * dt;
    if (moving) component->waket = stamp;
    // The comparison is strict: last moved at stamp 100 with a delay of 60, the body is at rest
    // from stamp 161 on.
    return core::wrapAdd(component->waket, delay) < stamp;
}

// Shapes and membership of a space.

bool RI_Body::shapes_adder(rigid::shape::Shape* s) {
    shape::RI_Shape* x = s->ri_inner.get();
    if (x->body == this) return false;
    // Checked before anything changes: a refused shape stays where it was.
    if (space && x->isPolygon() && x->polygon->valid() != RI_Flags::obtain(RI_Flags::ValidationResult_VALID))
        throw core::Error("Error: Cannot add an invalid Polygon to a body in a space; check its validity first");
    // The old body must let go before the new owner is stored, because its shapes_subber sets the
    // shape's body to null.
    if (x->body) x->body->wrap_shapes->remove(core::Ref<rigid::shape::Shape>(s));
    x->body = this;
    x->addedToBody();
    if (space) {
        if (!world) RI_WorldSeam::non_inlined_wake(space, this, false);
        RI_WorldSeam::bphase_insert(space, x);
        x->addedToSpace();
    }
    if (x->isPolygon()) {
        x->polygon->invalidate_gaxi();
        x->polygon->invalidate_gverts();
    }
    return true;
}

void RI_Body::shapes_subber(rigid::shape::Shape* s) {
    shape::RI_Shape* x = s->ri_inner.get();
    // Checked before anything changes: a refused shape stays on the body.
    ri_checkLiveMass(x);
    // The space is told while the shape still points to this body; the pointer is cleared only
    // afterwards.
    if (space) RI_WorldSeam::removed_shape(space, x, false);
    x->body = nullptr;
    x->removedFromBody();
}

void RI_Body::shapes_invalidate(util::RI_ShapeList*) {
    invalidate_shapes();
    // A static body is prepared for the step once, when it joins: a shape
    // that comes later (now in the list) needs the same.
    if (space && isStatic()) RI_WorldSeam::revalidateStatic(space, this);
}

void RI_Body::addedToSpace() {
    // adopt takes over the count that comes with the pooled record, so none is added;
    // removedFromSpace hands it back the same way.
    component = core::Ref<space::RI_Component>::adopt(util::ri_takeFree(space::RI_Component::ri_pool));
    component->isBody = true;
    component->body = this;
    // A record from the pool keeps the state it was given back in.
    asleep = component->sleeping;
    iaddedToSpace_();
}

// Unhooks the body from its arbiters, the other bodies and the component pool. Popping until the
// list is empty avoids walking a list that is being changed.
void RI_Body::removedFromSpace() {
    while (!arbiters->empty()) {
        core::Ref<dynamics::RI_Arbiter> a = arbiters->pop_unsafe();
        a->cleared = true;
        // An arbiter is listed on both of its bodies, and this body's entry is popped already, so
        // only the other one is left to remove.
        if (a->b2 == this) a->b1->arbiters->remove(a.get());
        if (a->b1 == this) a->b2->arbiters->remove(a.get());
        if (a->pair) {
            // The pair and the arbiter point at each other, so both links are cut.
            a->pair->arb = nullptr;
            a->pair = nullptr;
        }
        a->active = false;
        RI_WorldSeam::f_arbiters_modified(space);
    }
    component->body = nullptr;
    component->constraint = nullptr;
    asleep = false;
    // detach passes the body's count to the pool and leaves the component null, so the links and
    // the asleep flag are cleared before it.
    util::ri_pushFree(space::RI_Component::ri_pool, component.detach());
    iremovedFromSpace_();
}

// Polygon validity is required of every body type, mass and inertia only of dynamic ones. The
// check uses cmass and cinertia, the plain sums, not the values that nomove and norotate turn
// infinite.
void RI_Body::ri_checkSimulatable() {
    for (auto* node = shapes->head; node; node = node->next) {
        shape::RI_Shape& s = *node->elt;
        if (s.isPolygon() && s.polygon->valid() != RI_Flags::obtain(RI_Flags::ValidationResult_VALID))
            throw core::Error("Error: Cannot simulate a body with an invalid Polygon; check its validity first");
    }
    if (!isDynamic()) return;
    validate_mass();
    validate_inertia();
    refuseMassless(cmass, cinertia);
}

// Written as !(mass > 0) rather than mass <= 0 so that NaN is refused too. A body that cannot
// move, or cannot rotate, is excused from the matching test.
void RI_Body::refuseMassless(double mass, double inertia) const {
    // +infinity pins the body (its inverse is 0); NaN fails both tests.
    if (!nomove && !(mass > 0))
        throw core::Error("Error: A dynamic body cannot be simulated with zero, negative or non-finite mass");
    if (!norotate && !(inertia > 0))
        throw core::Error("Error: A dynamic body cannot be simulated with zero, negative or non-finite inertia");
}

// Tests what the body would weigh without the given shape, before that shape is taken off. Shapes
// of mass 2 and 3 less the second leave 2 and pass; removing the only shape leaves 0 and throws,
// unless the modes or locks make the sums irrelevant.
void RI_Body::ri_checkLiveMass(const shape::RI_Shape* without) {
    if (!space || world || !isDynamic()) return;
    // The sums of validate_mass and validate_inertia, made here without
    // settling the body's own values (they stay stale until next read).
    const bool massSummed = massMode == RI_Flags::id_MassMode_DEFAULT;
    const bool inertiaSummed = inertiaMode == RI_Flags::id_InertiaMode_DEFAULT;
    // A value that is not summed from shapes stays the same whichever shape goes, so the stored
    // one is tested.
    double mass = massSummed ? 0 : cmass;
    double inertia = inertiaSummed ? 0 : cinertia;
    if (massSummed || inertiaSummed) {
        for (auto* node = shapes->head; node; node = node->next) {
            shape::RI_Shape& s = *node->elt;
            if (&s == without) continue;
            s.validate_area_inertia();
            const double weight = s.area * s.material->density;
            if (massSummed) mass += weight;
            if (inertiaSummed) inertia += s.inertia * weight;
        }
    }
    refuseMassless(mass, inertia);
}

// Hands out the public body that is already attached, if there is one, so that the program keeps
// seeing the same object.
core::Ref<rigid::phys::Body> RI_Body::wrapper() {
    if (outer) return core::Ref<rigid::phys::Body>(outer);
    return core::make<rigid::phys::Body>(this);
}

}  // namespace rigid_impl::phys

// The fields are registered as plain member pointers, which reach the stored values without
// running the validate methods; a stale mass or inertia is seen as it stands.
CORE_DEFINE_CLASS(rigid_impl::phys::RI_Body, "rigid_impl.phys.RI_Body", core::Object, [](core::ClassInfo& c) {
    using T = rigid_impl::phys::RI_Body;
    c.field("type", &T::type);
    c.field("posx", &T::posx);
    c.field("posy", &T::posy);
    c.field("rot", &T::rot);
    c.field("velx", &T::velx);
    c.field("vely", &T::vely);
    c.field("angvel", &T::angvel);
    c.field("mass", &T::mass);
    c.field("cmass", &T::cmass);
    c.field("inertia", &T::inertia);
    c.field("cinertia", &T::cinertia);
    c.field("world", &T::world);
    c.field("hasConstraints", &T::hasConstraints);
})
