/*
 * Keeps a material's coefficients in a pooled twin and tells the shapes that use it when one
 * changes. A setter first refuses an unusable number, then stores the value and invalidates the
 * twin with flags that say what the change touches. Density takes a longer path: it is stored
 * divided by 1000, and the new value is undone if a body's mass check refuses it. The constructor,
 * the presets and `copy` all go through these setters, so the same checks hold for them.
 */
#include "rigid/phys/Material.h"

#include <cmath>

#include "core/Error.h"
#include "core/Number.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/phys/RI_Body.h"
#include "rigid_impl/phys/RI_Interactor.h"
#include "rigid_impl/shape/RI_Shape.h"
#include "rigid_impl/util/RI_Checks.h"
#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_ListView.h"

namespace rigid::phys {

using rigid_impl::phys::RI_Material;

namespace {

// The flags are combined with `|` in each setter. Only density passes `kProps`, because mass
// depends on it, and only dynamic friction passes `kAngDrag`.
constexpr int32_t kWake = RI_Material::WAKE;
constexpr int32_t kProps = RI_Material::PROPS;
constexpr int32_t kAngDrag = RI_Material::ANGDRAG;
constexpr int32_t kArbiters = RI_Material::ARBITERS;

// Stores a coefficient and tells the shapes, only on a change.
void change(RI_Material& m, double RI_Material::*field, double v, int32_t flags) {
    // The comparison is exact, so writing the current value, an infinite elasticity included,
    // notifies nobody.
    if (v == m.*field) return;
    m.*field = v;
    // The field is written before this call, so whatever is recomputed because of it reads the new
    // value.
    m.invalidate(flags);
}

}  // namespace

// A pooled twin may still hold the values of an earlier use, so all five coefficients are written
// here. A setter whose value happens to match the twin's does nothing.
Material::Material(double elasticity, double dynamicFriction, double staticFriction, double density,
                   double rollingFriction)
    : ri_inner(RI_Material::take()) {
    ri_inner->outer = this;
    set_elasticity(elasticity);
    set_dynamicFriction(dynamicFriction);
    set_staticFriction(staticFriction);
    set_density(density);
    set_rollingFriction(rollingFriction);
}

// The back pointer is cleared only if it still names this object, so a twin bound to another
// public object keeps that link.
Material::~Material() {
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

// Each preset call makes a new material, so changing one result leaves the others alone. The
// arguments are elasticity, dynamic friction, static friction, density and rolling friction.
// Sand's elasticity of -1 is accepted because that setter refuses only NaN.
core::Ref<Material> Material::wood() { return core::make<Material>(0.4, 0.2, 0.38, 0.7, 0.005); }
core::Ref<Material> Material::steel() { return core::make<Material>(0.2, 0.57, 0.74, 7.8, 0.001); }
core::Ref<Material> Material::ice() { return core::make<Material>(0.3, 0.03, 0.1, 0.9, 0.0001); }
core::Ref<Material> Material::rubber() { return core::make<Material>(0.8, 1, 1.4, 1.5, 0.01); }
core::Ref<Material> Material::glass() { return core::make<Material>(0.4, 0.4, 0.94, 2.6, 0.002); }
core::Ref<Material> Material::sand() { return core::make<Material>(-1, 0.45, 0.6, 1.6, 16); }

// The record is kept on the twin and stays null until the first read, which `copy` relies on to
// skip materials without user data.
core::Ref<core::Record> Material::get_userData() {
    if (!ri_inner->userData) ri_inner->userData = core::make<core::Record>();
    return ri_inner->userData;
}

core::Ref<shape::ShapeList> Material::get_shapes() {
    if (!ri_inner->wrap_shapes) ri_inner->wrap_shapes = rigid_impl::util::RI_ShapeList::get(ri_inner->shapes, true);
    return ri_inner->wrap_shapes;
}

// The constructor expects the public density and divides it by 1000, so the stored one is scaled
// up first: steel's 0.0078 is passed as 7.8. User data is copied only where a record exists.
core::Ref<Material> Material::copy() {
    const RI_Material& m = *ri_inner;
    auto made =
        core::make<Material>(m.elasticity, m.dynamicFriction, m.staticFriction, m.density * 1000, m.rollingFriction);
    if (m.userData) made->ri_inner->userData = rigid_impl::phys::RI_Interactor::copyUserData(*m.userData);
    return made;
}

double Material::get_elasticity() const { return ri_inner->elasticity; }
double Material::get_dynamicFriction() const { return ri_inner->dynamicFriction; }
double Material::get_staticFriction() const { return ri_inner->staticFriction; }
double Material::get_density() const { return ri_inner->density * 1000; }
double Material::get_rollingFriction() const { return ri_inner->rollingFriction; }

// An infinite elasticity is kept: the contacts read it as the bound of the
// bounce (negative infinity none, positive infinity a full one); a NaN has no
// such meaning.
double Material::set_elasticity(double v) {
    if (std::isnan(v)) throw core::Error("Error: Material::elasticity cannot be NaN");
    change(*ri_inner, &RI_Material::elasticity, v, kWake | kArbiters);
    return get_elasticity();
}

double Material::set_dynamicFriction(double v) {
    rigid_impl::util::ri_requireFinite(v, "Material::dynamicFriction");
    change(*ri_inner, &RI_Material::dynamicFriction, v, kWake | kAngDrag | kArbiters);
    return get_dynamicFriction();
}

double Material::set_staticFriction(double v) {
    rigid_impl::util::ri_requireFinite(v, "Material::staticFriction");
    change(*ri_inner, &RI_Material::staticFriction, v, kWake | kArbiters);
    return get_staticFriction();
}

double Material::set_density(double v) {
    // Every body using the material would get a NaN or infinite mass.
    rigid_impl::util::ri_requireFinite(v, "Material::density");
    RI_Material& m = *ri_inner;
    // The comparison is made in the public unit, since `v` is not yet divided.
    if (v != m.density * 1000) {
        const double old = m.density;
        m.density = v / 1000;
        // The masses must be invalidated before the loop below, or the check would judge bodies by
        // the old density.
        m.invalidate(kWake | kProps);
        // A density that leaves a simulated body without mass is refused,
        // and every body gets its old mass back.
        try {
            // Shapes without a body are skipped, and the first body that refuses ends the loop by
            // throwing.
            for (auto* node = m.shapes->head; node; node = node->next)
                if (node->elt->body) node->elt->body->ri_checkLiveMass();
        } catch (const core::Error&) {
            // The saved stored value is put back as it was, without another division. Going from 2
            // to a refused 0, the field runs 0.002, 0, 0.002, and the second invalidation discards
            // masses computed from the 0.
            m.density = old;
            m.invalidate(kWake | kProps);
            throw;
        }
    }
    return get_density();
}

double Material::set_rollingFriction(double v) {
    rigid_impl::util::ri_requireFinite(v, "Material::rollingFriction");
    change(*ri_inner, &RI_Material::rollingFriction, v, kWake | kArbiters);
    return get_rollingFriction();
}

// Density is printed in the public unit, as `get_density` reports it.
std::string Material::toString() const {
    const RI_Material& m = *ri_inner;
    return "{ elasticity: " + core::formatFloat(m.elasticity) +
           " dynamicFriction: " + core::formatFloat(m.dynamicFriction) +
           " staticFriction: " + core::formatFloat(m.staticFriction) +
           " density: " + core::formatFloat(m.density * 1000) +
           " rollingFriction: " + core::formatFloat(m.rollingFriction) + " }";
}

}  // namespace rigid::phys

// Writes by name use the same setters, so they meet the same refusals and notifications.
CORE_DEFINE_CLASS(rigid::phys::Material, "rigid.phys.Material", core::Object, [](core::ClassInfo& c) {
    using T = rigid::phys::Material;
    c.accessor("elasticity", &T::get_elasticity, &T::set_elasticity);
    c.accessor("dynamicFriction", &T::get_dynamicFriction, &T::set_dynamicFriction);
    c.accessor("staticFriction", &T::get_staticFriction, &T::set_staticFriction);
    c.accessor("density", &T::get_density, &T::set_density);
    c.accessor("rollingFriction", &T::get_rollingFriction, &T::set_rollingFriction);
})
RI_FACADE_MAKER(rigid::phys::Material)
