/*
 * Gives shapes, bodies and compounds their common public side: id, user data, callback types,
 * group and casts to the concrete kind. Apart from the destructor and toString, the methods reach
 * the inner record through twin(), which raises an error when there is none. User data and the
 * callback type list are created on first use. The class registration exposes four of these
 * members by name.
 */
#include "rigid/phys/Interactor.h"

#include "core/Error.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/dynamics/InteractionGroup.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/Compound.h"
#include "rigid/shape/Shape.h"
#include "rigid_impl/util/RI_UserDataPool.h"

namespace rigid::phys {

using rigid_impl::phys::RI_Interactor;

Interactor::~Interactor() {
    // Tests the record directly instead of calling twin(), which would throw from a destructor
    // when there is none.
    if (ri_inner_i && ri_inner_i->outer_i == this) ri_inner_i->outer_i = nullptr;
}

RI_Interactor& Interactor::twin() const {
    if (!ri_inner_i) throw core::Error("Error: This interactor has no internal record and cannot be used");
    return *ri_inner_i;
}

int32_t Interactor::get_id() const { return twin().id; }

core::Ref<core::Record> Interactor::get_userData() {
    RI_Interactor& t = twin();
    // Reading the user data is enough to create it, so the caller never receives null.
    if (!t.userData) t.userData = rigid_impl::util::RI_UserDataPool::take();
    return t.userData;
}

bool Interactor::isShape() const { return twin().isShape(); }
bool Interactor::isBody() const { return twin().isBody(); }
bool Interactor::isCompound() const { return twin().isCompound(); }

// Gives the public shape when the record is one and null otherwise, so a caller can test the
// result instead of asking isShape first. The body and compound casts follow the same pattern.
core::Ref<shape::Shape> Interactor::get_castShape() {
    RI_Interactor& t = twin();
    return t.ishape ? t.ishape->wrapper() : nullptr;
}

core::Ref<Body> Interactor::get_castBody() {
    RI_Interactor& t = twin();
    return t.ibody ? t.ibody->wrapper() : nullptr;
}

core::Ref<Compound> Interactor::get_castCompound() {
    RI_Interactor& t = twin();
    return t.icompound ? t.icompound->wrapper() : nullptr;
}

core::Ref<dynamics::InteractionGroup> Interactor::get_group() {
    RI_Interactor& t = twin();
    return t.group ? t.group->wrapper() : nullptr;
}

core::Ref<dynamics::InteractionGroup> Interactor::set_group(const core::Ref<dynamics::InteractionGroup>& group) {
    RI_Interactor& t = twin();
    // The check comes before the change, so a refused call leaves the group as it was. A null
    // group takes the interactor out of its present one.
    t.immutable_midstep("Interactor::group");
    t.setGroup(group ? group->ri_inner.get() : nullptr);
    return get_group();
}

core::Ref<callbacks::CbTypeList> Interactor::get_cbTypes() {
    RI_Interactor& t = twin();
    if (!t.wrap_cbTypes) t.setupcbTypes();
    return t.wrap_cbTypes;
}

std::string Interactor::toString() const { return ""; }

}  // namespace rigid::phys

CORE_DEFINE_CLASS(rigid::phys::Interactor, "rigid.phys.Interactor", core::Object, [](core::ClassInfo& c) {
    using T = rigid::phys::Interactor;
    // id, userData and cbTypes are registered with a getter alone and so cannot be replaced by
    // name; group also has a setter.
    c.property("id", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_id()); });
    c.property("userData", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_userData()); });
    c.property("cbTypes", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_cbTypes()); });
    c.property(
        "group", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_group()); },
        [](core::Object& o, const core::Value& v) {
            // Goes through set_group, so a write by name meets the same check against changes
            // during a step.
            static_cast<T&>(o).set_group(v.as<rigid::dynamics::InteractionGroup>());
        });
})
