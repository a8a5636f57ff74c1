// The fluid arbiter: buoyancy applied at the pre-step, and the drag as a
// softened velocity constraint (a 2 x 2 linear part and an angular part)
// warm-started and solved in the velocity iterations. Every number goes into
// the world's determinism: the operations are evaluated in the order written
// here and nowhere else.
#include "rigid_impl/dynamics/RI_FluidArbiter.h"

#include <cmath>

#include "rigid/Config.h"
#include "rigid/dynamics/FluidArbiter.h"
#include "rigid/geom/Vec2.h"
#include "rigid_impl/RI_Const.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/phys/RI_FluidProperties.h"
#include "rigid_impl/shape/RI_Circle.h"
#include "rigid_impl/shape/RI_Edge.h"
#include "rigid_impl/shape/RI_Polygon.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/util/RI_Context.h"
#include "rigid_impl/util/RI_Flags.h"
#include "rigid_impl/util/RI_FreeList.h"
#include "rigid_impl/util/RI_Startup.h"

namespace rigid_impl::dynamics {

using phys::RI_Body;
using shape::RI_Shape;
using util::RI_Flags;

RI_AT_STARTUP(util::RI_Context::registerPool(util::RI_Fn<void()>::of<&RI_FluidArbiter::clearPool>()))

RI_FluidArbiter::RI_FluidArbiter() {
    type = FLUID;
    fluidarb = this;
}

RI_FluidArbiter::~RI_FluidArbiter() {
    // The program may keep the centroid view after the record is gone.
    geom::RI_Vec2::detachHooks(wrap_position);
}

void RI_FluidArbiter::assign(RI_Shape* s1, RI_Shape* s2, int32_t id_, int32_t di_) {
    sup_assign(s1, s2, id_, di_);
    // A reused record still carries numbers of its last pair. (0, 1) gives `followFlow` a unit
    // direction to keep while the new pair is too slow to show one, and the cleared impulses stop
    // `warmStart` from applying the old pair's drag to the new bodies.
    nx = 0;
    ny = 1;
    dampx = 0;
    dampy = 0;
    adamp = 0;
}

void RI_FluidArbiter::retire() {
    sup_retire();
    free();
    util::ri_pushFree(ri_pool, this);
    // -1 means that no step has been prepared yet, so the first `ri_preStep` after reuse scales by
    // 1 instead of by the ratio to another pair's step.
    pre_dt = -1;
}

void RI_FluidArbiter::clearPool() noexcept { util::ri_drainFreeList(ri_pool); }

void RI_FluidArbiter::getposition() {
    wrap_position = geom::RI_Vec2::takePublic(0, 0, false);
    geom::RI_Vec2& v = *wrap_position->ri_inner;
    v._inuse = true;
    v.weak = false;
    // The view takes the state of the moment it is made; `makemutable` and `makeimmutable` switch
    // it afterwards.
    v._immutable = !mutable_;
    v._validate = util::RI_Fn<void()>::bind<&RI_FluidArbiter::position_validate>(this);
    // Unlike a contact's position, this view can be written: the hook carries the program's point
    // back into the centroid.
    v._invalidate = util::RI_Fn<void(geom::RI_Vec2*)>::bind<&RI_FluidArbiter::position_invalidate>(this);
}

void RI_FluidArbiter::position_validate() {
    geom::RI_Vec2& v = *wrap_position->ri_inner;
    v.x = centroidx;
    v.y = centroidy;
}

void RI_FluidArbiter::position_invalidate(geom::RI_Vec2* v) {
    // The centroid is where the forces act. `ri_preStep` measures both arms from it, so a point
    // written here changes the torque of buoyancy and drag from the next pre-step on.
    centroidx = v->x;
    centroidy = v->y;
}

void RI_FluidArbiter::makemutable() {
    // Remembered in the arbiter as well as in the view, because the view may not exist yet;
    // `getposition` reads the flag when it makes one.
    mutable_ = true;
    if (wrap_position) wrap_position->ri_inner->_immutable = false;
}

void RI_FluidArbiter::makeimmutable() {
    mutable_ = false;
    if (wrap_position) wrap_position->ri_inner->_immutable = true;
}

namespace {

// The gravity that a shape's fluid feels: its fluid's own when it has one.
void gravityOf(const RI_Shape& s, double worldx, double worldy, double& gx, double& gy) {
    // The presence of `wrap_gravity` tells whether the fluid has its own gravity. The numbers
    // could not, since (0, 0) is a usable gravity. Testing `fluidEnabled` first keeps the
    // properties of a shape without fluid from being read.
    if (s.fluidEnabled && s.fluidProperties->wrap_gravity) {
        gx = s.fluidProperties->gravityx;
        gy = s.fluidProperties->gravityy;
    } else {
        gx = worldx;
        gy = worldy;
    }
}

// The linear drag term of the shape s in a fluid, with factor f: for a
// polygon, edges that face along the flow direction (dx, dy) count fully,
// trailing edges by `fluidVacuumDrag`.
double dragTerm(const RI_Shape& s, double f, double dx, double dy) {
    const double drag = rigid::Config::fluidLinearDrag;
    if (s.type == RI_Flags::id_ShapeType_CIRCLE) {
        const double r = s.circle->radius;
        // The radius cancels except for rounding, leaving f * drag / (-2 * PI). The callers pass a
        // negative f for a positive viscosity, so the result is positive: f = -1 gives about 0.159
        // * drag.
        return f * r * drag / (r * -2 * RI_Const::PI);
    }
    const double vacuum = rigid::Config::fluidVacuumDrag;
    double sum = 0;
    double lengths = 0;
    for (auto* node = s.polygon->edges->head; node; node = node->next) {
        const shape::RI_Edge& e = *node->elt;
        // With f negative, an edge facing along the flow gives a negative p and a positive share.
        // Take f = -3 and a 2 x 2 square facing the flow: the front edge has p = -6 and adds 3 *
        // drag; the rear edge has p = 6, becomes -6 * vacuum and adds 3 * drag * vacuum; the two
        // sides add 0.
        double p = (e.gnormx * dx + e.gnormy * dy) * (f * e.length);
        if (p > 0) p = -(p * vacuum);
        sum += -0.5 * drag * p;
        lengths += e.length;
    }
    // The sum is averaged over the whole perimeter, including edges parallel to the flow. The
    // square above, with perimeter 8, yields 0.375 * drag * (1 + vacuum).
    return sum / lengths;
}

// The buoyancy force between the shapes, from the displaced masses m1 and m2
// of their fluid sides (f1, f2) under their gravities g1 and g2.
void buoyancyForce(const RI_Shape& sh1, const RI_Shape& sh2, bool f1, bool f2, double m1, double m2, double g1x,
                   double g1y, double g2x, double g2y, double& bx, double& by) {
    // The result is the force on the second body, and the first receives its opposite. It stays
    // zero when neither shape is a fluid.
    bx = 0;
    by = 0;
    if (f1 && f2) {
        const double mass = m1 + m2;
        // Both masses come from the same overlap area, so this compares densities. The denser
        // fluid is pushed along its own gravity and the other one against it, with the sum of the
        // two masses as the size.
        if (m1 > m2) {
            bx = -mass * g1x;
            by = -mass * g1y;
        } else if (m2 > m1) {
            bx = mass * g2x;
            by = mass * g2y;
        } else {
            // Equal fluids: the one whose centre lies further along the mean
            // gravity sinks.
            const double gx = (g1x + g2x) / 2;
            const double gy = (g1y + g2y) / 2;
            // Projections of the two centres on the mean gravity; the larger one lies further
            // down.
            const double d1 = sh1.worldCOMx * gx + sh1.worldCOMy * gy;
            const double d2 = sh2.worldCOMx * gx + sh2.worldCOMy * gy;
            // Equal projections fall to the other branch, so the second shape sinks. Some choice
            // is needed, as otherwise two equal fluids at the same height would not separate.
            if (d1 > d2) {
                bx = -mass * gx;
                by = -mass * gy;
            } else {
                bx = mass * gx;
                by = mass * gy;
            }
        }
    } else if (f2) {
        // A single fluid is pushed along its gravity and the solid is lifted. With m2 = 2 and g2 =
        // (0, 10) the force is (0, 20): the second body gets +20 in y and the first -20.
        bx = m2 * g2x;
        by = m2 * g2y;
    } else if (f1) {
        bx = -m1 * g1x;
        by = -m1 * g1y;
    }
}

// The inverse of the 2 x 2 effective mass of the two bodies at the arms r1
// and r2, as its entries (ia, ib; ib, ic); zero where it has none.
void inverseLinearMass(const RI_Body& a, const RI_Body& b, double r1x, double r1y, double r2x, double r2y, double& ia,
                       double& ib, double& ic) {
    // The matrix is the summed inverse mass on the diagonal plus, for each body, its inverse
    // inertia times (ry * ry, -rx * ry; -rx * ry, rx * rx). With m = 1, a single inverse inertia
    // of 1 and the arm (2, 0) it is (1, 0; 0, 5), whose inverse has the entries 1, 0 and 0.2: a
    // push along y also turns the body, so less impulse is needed for the same change of velocity
    // at the point.
    const double m = a.smass + b.smass;
    double kxx = m;
    double kxy = 0;
    double kyy = m;
    if (a.sinertia != 0) {
        const double s = a.sinertia;
        kxx += s * r1y * r1y;
        kxy -= s * r1x * r1y;
        kyy += s * r1x * r1x;
    }
    if (b.sinertia != 0) {
        const double s = b.sinertia;
        kxx += s * r2y * r2y;
        kxy -= s * r2x * r2y;
        kyy += s * r2x * r2x;
    }
    const double det = kxx * kyy - kxy * kxy;
    // Tested first, because NaN also compares unequal to zero and would take the dividing branch,
    // from where it would reach both bodies' velocities.
    if (std::isnan(det)) {
        ia = 0;
        ib = 0;
        ic = 0;
    } else if (det != 0) {
        ia = kyy / det;
        ib = -kxy / det;
        ic = kxx / det;
    } else {
        // Without an inverse each axis is handled alone. Two bodies whose inverse masses and
        // inertias are all zero give kxx = kyy = 0, hence a zero matrix and no drag impulse.
        ia = kxx != 0 ? 1 / kxx : 0;
        ib = 0;
        ic = kyy != 0 ? 1 / kyy : 0;
    }
}

}  // namespace

// Buoyancy, from the displaced masses of the fluid sides.
void RI_FluidArbiter::applyBuoyancy(double g1x, double g1y, double g2x, double g2y, double dt) {
    RI_Body& a = *b1;
    RI_Body& b = *b2;
    const RI_Shape& sh1 = *ws1;
    const RI_Shape& sh2 = *ws2;
    const bool f1 = sh1.fluidEnabled;
    const bool f2 = sh2.fluidEnabled;
    const double area = overlap;
    // A side without fluid displaces nothing, and its properties are not read.
    const double m1 = f1 ? area * sh1.fluidProperties->density : 0;
    const double m2 = f2 ? area * sh2.fluidProperties->density : 0;
    double bx;
    double by;
    buoyancyForce(sh1, sh2, f1, f2, m1, m2, g1x, g1y, g2x, g2y, bx, by);
    // Kept as an impulse. It goes straight into the velocities once per step, so it takes no part
    // in the warm start or the iterations.
    buoyx = bx * dt;
    buoyy = by * dt;
    if (a.type == RI_Flags::id_BodyType_DYNAMIC) {
        a.velx -= buoyx * a.imass;
        a.vely -= buoyy * a.imass;
        // The torque uses the arms that `ri_preStep` has set just before; with arms from an
        // earlier step the bodies would be turned about the wrong point.
        a.angvel -= (r1x * buoyy - r1y * buoyx) * a.iinertia;
    }
    if (b.type == RI_Flags::id_BodyType_DYNAMIC) {
        b.velx += buoyx * b.imass;
        b.vely += buoyy * b.imass;
        b.angvel += (r2x * buoyy - r2y * buoyx) * b.iinertia;
    }
}

// Angular drag.
void RI_FluidArbiter::prepareAngularDrag(double visc1, double visc2, double dt) {
    const RI_Body& a = *b1;
    const RI_Body& b = *b2;
    RI_Shape& shape1 = *ws1;
    RI_Shape& shape2 = *ws2;
    const bool f1 = shape1.fluidEnabled;
    const bool f2 = shape2.fluidEnabled;
    const double area = overlap;
    double torque = 0;
    // Each fluid brakes the other shape, so the viscosity of one side goes with the drag figure of
    // the opposite one, weighted by the share of that shape's area lying in the overlap.
    if (f1) {
        shape2.validate_angDrag();
        torque += visc1 * shape2.angDrag * area / shape2.area;
    }
    if (f2) {
        shape1.validate_angDrag();
        torque += visc2 * shape1.angDrag * area / shape1.area;
    }
    // A torque of zero would make omega zero and gamma a division by zero, so that case is handled
    // apart.
    if (torque != 0) {
        const double inertias = a.sinertia + b.sinertia;
        const double w = inertias != 0 ? 1 / inertias : 0;
        const double omega = 2 * RI_Const::PI * (torque * 0.0004) * dt;
        // gamma and k turn the drag into a soft constraint, with k + gamma * k = 1. For omega = 1,
        // gamma is 1/3, k is 0.75 and `agamma` is 0.25. A large omega brings k near 1, which
        // nearly stops the relative spin in a step; a small one brings k near 0, which hardly
        // brakes it.
        const double gamma = 1 / ((2 + omega) * omega);
        const double k = 1 / (gamma + 1);
        agamma = gamma * k;
        wMass = k * w;
    } else {
        // With both at zero an iteration adds no angular impulse.
        wMass = 0;
        agamma = 0;
    }
}

// The direction of the flow: the second body's velocity relative to the
// first at the centroid, kept while too slow to tell.
void RI_FluidArbiter::followFlow() {
    // Called after the buoyancy, whose change of velocity is thus part of the flow, and before the
    // linear drag, which reads the direction found here.
    const RI_Body& a = *b1;
    const RI_Body& b = *b2;
    const double wa = a.angvel + a.kinangvel;
    const double wb = b.angvel + b.kinangvel;
    const double vx = (b.velx + b.kinvelx - wb * r2y) - (a.velx + a.kinvelx - wa * r1y);
    const double vy = (b.vely + b.kinvely + wb * r2x) - (a.vely + a.kinvely + wa * r1x);
    const double eps = rigid::Config::epsilon;
    const double speed2 = vx * vx + vy * vy;
    // Squares are compared, so the root is taken only when it is needed. Below epsilon the last
    // unit direction stays, which also avoids dividing by a speed near zero.
    if (!(eps * eps > speed2)) {
        const double speed = std::sqrt(speed2);
        nx = vx / speed;
        ny = vy / speed;
    }
}

// Linear drag. Each solid side moves through the fluid along its own
// velocity relative to it: the second shape along the flow direction, the
// first against it.
void RI_FluidArbiter::prepareLinearDrag(double visc1, double visc2, double dt) {
    const RI_Body& a = *b1;
    const RI_Body& b = *b2;
    const RI_Shape& shape1 = *ws1;
    const RI_Shape& shape2 = *ws2;
    const bool f1 = shape1.fluidEnabled;
    const bool f2 = shape2.fluidEnabled;
    const double area = overlap;
    double lin = 0;
    // The factor is minus the viscosity times the covered share of the solid's area: a viscosity
    // of 3, an overlap of 2 and an area of 4 give -1.5. `dragTerm` expects this sign and returns a
    // positive term.
    if (f1) lin += dragTerm(shape2, -(visc1 * area) / shape2.area, nx, ny);
    if (f2) lin += dragTerm(shape1, -(visc2 * area) / shape1.area, -nx, -ny);
    if (lin != 0) {
        double ia;
        double ib;
        double ic;
        inverseLinearMass(a, b, r1x, r1y, r2x, r2y, ia, ib, ic);
        const double omega = 2 * RI_Const::PI * lin * dt;
        const double gamma = 1 / ((2 + omega) * omega);
        // The same softening as for the angular drag. The flow direction only sets how strong the
        // drag is; k then scales the whole matrix, so x and y are softened alike.
        const double k = 1 / (gamma + 1);
        lgamma = gamma * k;
        vMassa = ia * k;
        vMassb = ib * k;
        vMassc = ic * k;
    } else {
        lgamma = 0;
        vMassa = 0;
        vMassb = 0;
        vMassc = 0;
    }
}

void RI_FluidArbiter::ri_preStep(double gravityx, double gravityy, double dt) {
    // The first step of a pair has no predecessor and gets the ratio 1. Later a step of 0.02 after
    // one of 0.01 gives 2, which doubles the stored impulses.
    if (pre_dt == -1) pre_dt = dt;
    const double ratio = dt / pre_dt;
    pre_dt = dt;

    const RI_Body& a = *b1;
    const RI_Body& b = *b2;
    const RI_Shape& sh1 = *ws1;
    const RI_Shape& sh2 = *ws2;
    // The arms come first, since the buoyancy, the flow direction and the linear mass below all
    // read them.
    r1x = centroidx - a.posx;
    r1y = centroidy - a.posy;
    r2x = centroidx - b.posx;
    r2y = centroidy - b.posy;

    double g1x, g1y, g2x, g2y;
    gravityOf(sh1, gravityx, gravityy, g1x, g1y);
    gravityOf(sh2, gravityx, gravityy, g2x, g2y);
    applyBuoyancy(g1x, g1y, g2x, g2y, dt);

    const bool f1 = sh1.fluidEnabled;
    const bool f2 = sh2.fluidEnabled;
    const double visc1 = f1 ? sh1.fluidProperties->viscosity : 0;
    const double visc2 = f2 ? sh2.fluidProperties->viscosity : 0;
    if (!((f1 && visc1 != 0) || (f2 && visc2 != 0))) {
        // The flag stops `applyImpulseVel`, but `warmStart` does not look at it. Clearing the
        // impulses keeps it from applying drag left over from a step in which the fluid was still
        // viscous.
        nodrag = true;
        adamp = 0;
        dampx = 0;
        dampy = 0;
    } else {
        nodrag = false;
        prepareAngularDrag(visc1, visc2, dt);
        followFlow();
        prepareLinearDrag(visc1, visc2, dt);
    }
    // The accumulated drag impulses follow a change of the step length.
    dampx *= ratio;
    dampy *= ratio;
    adamp *= ratio;
}

void RI_FluidArbiter::warmStart() noexcept {
    RI_Body& a = *b1;
    RI_Body& b = *b2;
    // Starts the iterations from the drag impulses accumulated so far, as rescaled by
    // `ri_preStep`, so that they need only correct the difference. The first body gets the
    // opposite of what the second gets, as everywhere in this arbiter.
    a.velx -= dampx * a.imass;
    a.vely -= dampy * a.imass;
    b.velx += dampx * b.imass;
    b.vely += dampy * b.imass;
    a.angvel -= (r1x * dampy - r1y * dampx) * a.iinertia;
    b.angvel += (r2x * dampy - r2y * dampx) * b.iinertia;
    // `adamp` is a pure angular impulse; the torque of the linear one has been applied above.
    a.angvel -= adamp * a.iinertia;
    b.angvel += adamp * b.iinertia;
}

void RI_FluidArbiter::applyImpulseVel() noexcept {
    if (nodrag) return;
    RI_Body& a = *b1;
    RI_Body& b = *b2;
    // The kinematic parts count in the relative velocity, but the impulses below change only the
    // bodies' own velocities.
    const double w1 = a.angvel + a.kinangvel;
    const double w2 = b.angvel + b.kinangvel;
    // The first body's velocity relative to the second at the centroid.
    const double vx = (a.velx + a.kinvelx - w1 * r1y) - (b.velx + b.kinvelx - w2 * r2y);
    const double vy = (a.vely + a.kinvely + w1 * r1x) - (b.vely + b.kinvely + w2 * r2x);
    // The `lgamma` term holds back a part of what is already accumulated. Without it repeated
    // iterations would drive the relative velocity to zero, as a rigid joint does, instead of
    // leaving the share that the drag allows. The impulse has no limits, so it may take either
    // sign.
    const double jx = (vMassa * vx + vMassb * vy) - lgamma * dampx;
    const double jy = (vMassb * vx + vMassc * vy) - lgamma * dampy;
    dampx += jx;
    dampy += jy;
    a.velx -= jx * a.imass;
    a.vely -= jy * a.imass;
    b.velx += jx * b.imass;
    b.vely += jy * b.imass;
    a.angvel -= (r1x * jy - r1y * jx) * a.iinertia;
    b.angvel += (r2x * jy - r2y * jx) * b.iinertia;
    // The angular velocities read at the start serve the whole iteration.
    const double ja = (w1 - w2) * wMass - agamma * adamp;
    // Leaving the linear drag aside, take inverse inertias that sum to 1, `wMass` 0.75, `agamma`
    // 0.25 and a relative spin of 4. The first iteration gives ja = 3 and leaves a spin of 1; the
    // second gives 0.75 - 0.25 * 3 = 0, so the drag has settled with a quarter of the spin left.
    adamp += ja;
    a.angvel -= ja * a.iinertia;
    b.angvel += ja * b.iinertia;
}

}  // namespace rigid_impl::dynamics

CORE_DEFINE_CLASS(rigid_impl::dynamics::RI_FluidArbiter, "rigid_impl.dynamics.RI_FluidArbiter",
                  rigid_impl::dynamics::RI_Arbiter, [](core::ClassInfo& c) {
                      using T = rigid_impl::dynamics::RI_FluidArbiter;
                      c.field("outer_zn", &T::outer_zn);
                      c.field("next", &T::next);
                      c.field("centroidx", &T::centroidx);
                      c.field("centroidy", &T::centroidy);
                      c.field("overlap", &T::overlap);
                      c.field("r1x", &T::r1x);
                      c.field("r1y", &T::r1y);
                      c.field("r2x", &T::r2x);
                      c.field("r2y", &T::r2y);
                      c.field("nodrag", &T::nodrag);
                      c.field("wMass", &T::wMass);
                      c.field("adamp", &T::adamp);
                      c.field("agamma", &T::agamma);
                      c.field("vMassa", &T::vMassa);
                      c.field("vMassb", &T::vMassb);
                      c.field("vMassc", &T::vMassc);
                      c.field("dampx", &T::dampx);
                      c.field("dampy", &T::dampy);
                      c.field("lgamma", &T::lgamma);
                      c.field("nx", &T::nx);
                      c.field("ny", &T::ny);
                      c.field("buoyx", &T::buoyx);
                      c.field("buoyy", &T::buoyy);
                      c.field("wrap_position", &T::wrap_position);
                      // `mutable` is a C++ keyword, hence the underscore of the member; the
                      // described name goes without it.
                      c.field("mutable", &T::mutable_);
                      c.field("pre_dt", &T::pre_dt);
                      // The pool's top is a static plain pointer, so the accessors ignore the
                      // object. Writing an object of another class, or none, sets it to null,
                      // because the cast then yields null.
                      c.property(
                          "ri_pool", [](core::Object&) { return core::Value(static_cast<core::Object*>(T::ri_pool)); },
                          [](core::Object&, const core::Value& v) { T::ri_pool = dynamic_cast<T*>(v.objectPtr()); });
                      c.function("alloc", &T::alloc);
                      c.function("free", &T::free);
                      c.function("position_validate", &T::position_validate);
                      c.function("position_invalidate", &T::position_invalidate);
                      c.function("getposition", &T::getposition);
                      c.function("assign", &T::assign);
                      c.function("retire", &T::retire);
                      c.function("makemutable", &T::makemutable);
                      c.function("makeimmutable", &T::makeimmutable);
                      c.function("inject", &T::inject);
                      c.function("warmStart", &T::warmStart);
                      c.function("applyImpulseVel", &T::applyImpulseVel);
                  })
