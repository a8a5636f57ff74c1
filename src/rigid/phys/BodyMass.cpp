// A body's mass, gravitational mass and inertia (computed from its shapes or
// fixed by the program), its centres of mass and its bounds.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "core/Error.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/GravMassMode.h"
#include "rigid/phys/InertiaMode.h"
#include "rigid/phys/MassMode.h"
#include "rigid_impl/geom/RI_Vec2.h"
#include "rigid_impl/util/RI_Checks.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid::phys {

using rigid_impl::phys::RI_Body;
using rigid_impl::util::RI_Flags;

namespace {

// A NaN would reach every step of the body; +infinity is the program's way
// of pinning a dynamic body (no force moves or turns it) and is kept, while
// -infinity has no such meaning.
void requireNumberOrPin(double v, const char* what) {
    // NaN compares unequal to everything, itself included, so it needs its own test.
    if (std::isnan(v) || v == -std::numeric_limits<double>::infinity())
        throw core::Error(std::string("Error: ") + what + " cannot be NaN or negative infinity");
}

// Runs a change of the body's mass or inertia. A body the world simulates
// must keep a mass and an inertia it can integrate: when the change takes
// them away, the body gets its old values back and the change is refused.
template <class Change>
void changeMass(RI_Body& b, Change change) {
    // Both modes and both numbers are saved, although each setter changes only its own pair, so
    // that one rollback serves them all.
    const int32_t massMode = b.massMode;
    const int32_t inertiaMode = b.inertiaMode;
    const double cmass = b.cmass;
    const double cinertia = b.cinertia;
    change();
    try {
        // Runs after the change because it judges the body's new state; a core::Error from it
        // means refusal.
        b.ri_checkLiveMass();
    } catch (const core::Error&) {
        b.massMode = massMode;
        b.inertiaMode = inertiaMode;
        b.cmass = cmass;
        b.cinertia = cinertia;
        // Anything derived from the refused values must be computed again from the restored ones.
        b.invalidate_mass();
        b.invalidate_inertia();
        // The caller still gets the original error, after the body has been put back.
        throw;
    }
}

// A read-only view of a centre of mass, refreshed by `onRead`.
core::Ref<geom::Vec2> centreView(double x, double y, rigid_impl::util::RI_Fn<void()> onRead) {
    core::Ref<geom::Vec2> view = rigid_impl::geom::RI_Vec2::takePublic(x, y, false);
    rigid_impl::geom::RI_Vec2& t = *view->ri_inner;
    t._immutable = true;
    t._inuse = true;
    // The x and y passed in are only starting values; this hook brings them up to date.
    t._validate = onRead;
    return view;
}

}  // namespace

core::Ref<MassMode> Body::get_massMode() {
    switch (ri_inner->massMode) {
        case RI_Flags::id_MassMode_DEFAULT:
            return MassMode::get_DEFAULT();
        case RI_Flags::id_MassMode_FIXED:
            return MassMode::get_FIXED();
        default:
            return nullptr;
    }
}

// Every mode other than DEFAULT, null included, selects FIXED. The returned mode is read back from
// the body.
core::Ref<MassMode> Body::set_massMode(const core::Ref<MassMode>& mode) {
    RI_Body& b = *ri_inner;
    b.immutable_midstep("Body::massMode");
    const int32_t id = mode == MassMode::get_DEFAULT() ? RI_Flags::id_MassMode_DEFAULT : RI_Flags::id_MassMode_FIXED;
    // The mode is assigned inside the callback, after changeMass has saved the old one; assigned
    // earlier, it could not be rolled back.
    changeMass(b, [&] {
        b.massMode = id;
        b.invalidate_mass();
    });
    return get_massMode();
}

// Returns smass, a separate field from the cmass that get_mass returns. The world body skips
// validation and gives the value it holds.
double Body::get_constraintMass() {
    if (!ri_inner->world) ri_inner->validate_mass();
    return ri_inner->smass;
}

// Validation comes first because a change elsewhere may only have marked the mass as out of date.
double Body::get_mass() {
    ri_inner->validate_mass();
    return ri_inner->cmass;
}

// Giving a number also switches the mode to FIXED, so that the mass is no longer computed from the
// shapes. If a body in DEFAULT mode with mass 4 is refused the new value, changeMass restores both
// the mode and the 4 before the error leaves.
double Body::set_mass(double mass) {
    requireNumberOrPin(mass, "Body::mass");
    RI_Body& b = *ri_inner;
    b.immutable_midstep("Body::mass");
    changeMass(b, [&] {
        b.massMode = RI_Flags::id_MassMode_FIXED;
        b.cmass = mass;
        b.invalidate_mass();
        // Validated inside the callback, so the live check and the return below see the settled
        // value.
        b.validate_mass();
    });
    return b.cmass;
}

core::Ref<GravMassMode> Body::get_gravMassMode() {
    switch (ri_inner->gravMassMode) {
        case RI_Flags::id_GravMassMode_DEFAULT:
            return GravMassMode::get_DEFAULT();
        case RI_Flags::id_GravMassMode_FIXED:
            return GravMassMode::get_FIXED();
        case RI_Flags::id_GravMassMode_SCALED:
            return GravMassMode::get_SCALED();
        default:
            return nullptr;
    }
}

// Anything that is neither SCALED nor DEFAULT, null included, becomes FIXED. There is no rollback
// as in set_massMode, since changeMass guards only mass and inertia.
core::Ref<GravMassMode> Body::set_gravMassMode(const core::Ref<GravMassMode>& mode) {
    RI_Body& b = *ri_inner;
    b.immutable_midstep("Body::gravMassMode");
    if (mode == GravMassMode::get_SCALED())
        b.gravMassMode = RI_Flags::id_GravMassMode_SCALED;
    else if (mode == GravMassMode::get_DEFAULT())
        b.gravMassMode = RI_Flags::id_GravMassMode_DEFAULT;
    else
        b.gravMassMode = RI_Flags::id_GravMassMode_FIXED;
    b.invalidate_gravMass();
    return get_gravMassMode();
}

double Body::get_gravMass() {
    ri_inner->validate_gravMass();
    return ri_inner->gravMass;
}

// Unlike set_mass, this refuses positive infinity too: pinning is done through the mass, not
// through gravity. The mode becomes FIXED so that the given number holds.
double Body::set_gravMass(double gravMass) {
    rigid_impl::util::ri_requireFinite(gravMass, "Body::gravMass");
    RI_Body& b = *ri_inner;
    b.immutable_midstep("Body::gravMass");
    b.gravMassMode = RI_Flags::id_GravMassMode_FIXED;
    b.gravMass = gravMass;
    b.invalidate_gravMass();
    b.validate_gravMass();
    return b.gravMass;
}

double Body::get_gravMassScale() {
    ri_inner->validate_gravMassScale();
    return ri_inner->gravMassScale;
}

// Setting a scale selects SCALED mode, just as setting a gravitational mass selects FIXED;
// whichever setter ran last decides the mode. The scale has its own invalidate and validate pair,
// separate from that of gravMass.
double Body::set_gravMassScale(double gravMassScale) {
    rigid_impl::util::ri_requireFinite(gravMassScale, "Body::gravMassScale");
    RI_Body& b = *ri_inner;
    b.immutable_midstep("Body::gravMassScale");
    b.gravMassMode = RI_Flags::id_GravMassMode_SCALED;
    b.gravMassScale = gravMassScale;
    b.invalidate_gravMassScale();
    b.validate_gravMassScale();
    return b.gravMassScale;
}

core::Ref<InertiaMode> Body::get_inertiaMode() {
    switch (ri_inner->inertiaMode) {
        case RI_Flags::id_InertiaMode_DEFAULT:
            return InertiaMode::get_DEFAULT();
        case RI_Flags::id_InertiaMode_FIXED:
            return InertiaMode::get_FIXED();
        default:
            return nullptr;
    }
}

// Every mode other than FIXED, null included, selects DEFAULT; in set_massMode the fallback is
// FIXED instead. The change goes through changeMass, so a refused one leaves the old mode in
// place.
core::Ref<InertiaMode> Body::set_inertiaMode(const core::Ref<InertiaMode>& mode) {
    RI_Body& b = *ri_inner;
    b.immutable_midstep("Body::inertiaMode");
    const int32_t id =
        mode == InertiaMode::get_FIXED() ? RI_Flags::id_InertiaMode_FIXED : RI_Flags::id_InertiaMode_DEFAULT;
    changeMass(b, [&] {
        b.inertiaMode = id;
        b.invalidate_inertia();
    });
    return get_inertiaMode();
}

// Follows get_constraintMass: sinertia is separate from cinertia, and the world body is not
// validated.
double Body::get_constraintInertia() {
    if (!ri_inner->world) ri_inner->validate_inertia();
    return ri_inner->sinertia;
}

double Body::get_inertia() {
    ri_inner->validate_inertia();
    return ri_inner->cinertia;
}

// The counterpart of set_mass: positive infinity is accepted, the mode becomes FIXED, and a
// refusal restores the old mode and number.
double Body::set_inertia(double inertia) {
    requireNumberOrPin(inertia, "Body::inertia");
    RI_Body& b = *ri_inner;
    b.immutable_midstep("Body::inertia");
    changeMass(b, [&] {
        b.inertiaMode = RI_Flags::id_InertiaMode_FIXED;
        b.cinertia = inertia;
        b.invalidate_inertia();
        b.validate_inertia();
    });
    return b.cinertia;
}

// The view is made once and kept, so callers share one object. Its numbers may be out of date when
// it is made; getlocalCOM, bound as its hook, refreshes them.
core::Ref<geom::Vec2> Body::get_localCOM() {
    RI_Body& b = *ri_inner;
    if (!b.wrap_localCOM)
        b.wrap_localCOM =
            centreView(b.localCOMx, b.localCOMy, rigid_impl::util::RI_Fn<void()>::bind<&RI_Body::getlocalCOM>(&b));
    return b.wrap_localCOM;
}

// Works like get_localCOM, with its own cached view and with getworldCOM as the hook.
core::Ref<geom::Vec2> Body::get_worldCOM() {
    RI_Body& b = *ri_inner;
    if (!b.wrap_worldCOM)
        b.wrap_worldCOM =
            centreView(b.worldCOMx, b.worldCOMy, rigid_impl::util::RI_Fn<void()>::bind<&RI_Body::getworldCOM>(&b));
    return b.wrap_worldCOM;
}

// Nothing is validated in this method; it passes on the wrapper of the box the body holds.
core::Ref<geom::AABB> Body::get_bounds() { return ri_inner->aabb->wrapper(); }

}  // namespace rigid::phys
