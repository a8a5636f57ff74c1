/*
 * Gives callback types their public face, with the state kept on the engine twin: id, user data,
 * and the lists of interactors and constraints. A type made by the program creates its own twin,
 * whereas the twin constructor wraps one the engine already has. The built-in types live in static
 * slots of RI_CbType, which the getters fill before reading. The user data and list views are
 * created on first request and then kept on the twin.
 */
#include "rigid/callbacks/CbType.h"

#include "core/Number.h"
#include "rigid/callbacks/OptionType.h"
#include "rigid/constraint/ConstraintList.h"
#include "rigid/phys/InteractorList.h"
#include "rigid_impl/util/RI_ListView.h"

namespace rigid::callbacks {

using rigid_impl::callbacks::RI_CbType;

CbType::CbType() {
    // The built-ins take the first ids, whatever code makes a type first.
    RI_CbType::ri_makeBuiltins();
    ri_inner = core::make<RI_CbType>();
    ri_inner->outer = this;
}

// Takes a reference to the existing twin and makes this object its public side; no new id is
// drawn.
CbType::CbType(RI_CbType* twin) : ri_inner(twin) { twin->outer = this; }

CbType::~CbType() {
    // The twin can outlive this object if something else holds it, so its link back must not be
    // left dangling. A link that names another object is kept.
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

core::Ref<CbType> CbType::get_ANY_BODY() {
    // Filling the slots first means the getter works even if nothing has made a callback type yet.
    // The call is repeated in the constructor and the other getters, so it must stay harmless when
    // run again.
    RI_CbType::ri_makeBuiltins();
    return RI_CbType::ANY_BODY;
}
core::Ref<CbType> CbType::get_ANY_CONSTRAINT() {
    RI_CbType::ri_makeBuiltins();
    return RI_CbType::ANY_CONSTRAINT;
}
core::Ref<CbType> CbType::get_ANY_SHAPE() {
    RI_CbType::ri_makeBuiltins();
    return RI_CbType::ANY_SHAPE;
}
core::Ref<CbType> CbType::get_ANY_COMPOUND() {
    RI_CbType::ri_makeBuiltins();
    return RI_CbType::ANY_COMPOUND;
}

int32_t CbType::get_id() const { return ri_inner->id; }

core::Ref<core::Record> CbType::get_userData() {
    // Stored on the twin, so later calls return the same record and fields set by the program
    // persist.
    if (!ri_inner->userData) ri_inner->userData = core::make<core::Record>();
    return ri_inner->userData;
}

core::Ref<phys::InteractorList> CbType::get_interactors() {
    // The view is built over the twin's own list and cached there, so repeated reads give the same
    // list object.
    if (!ri_inner->wrap_interactors)
        ri_inner->wrap_interactors = rigid_impl::util::RI_InteractorList::get(ri_inner->interactors, true);
    return ri_inner->wrap_interactors;
}

core::Ref<constraint::ConstraintList> CbType::get_constraints() {
    if (!ri_inner->wrap_constraints)
        ri_inner->wrap_constraints = rigid_impl::util::RI_ConstraintList::get(ri_inner->constraints, true);
    return ri_inner->wrap_constraints;
}

core::Ref<OptionType> CbType::including(const core::Value& value) {
    // A fresh option is made per call and the type itself is unchanged. For types A and B,
    // A.including(B) accepts both, while A.excluding(B) includes A and excludes B.
    return core::make<OptionType>(core::Value(this))->including(value);
}

core::Ref<OptionType> CbType::excluding(const core::Value& value) {
    return core::make<OptionType>(core::Value(this))->excluding(value);
}

// Built-ins are recognised by identity with the static slots. A slot not filled yet is null and
// cannot equal this object, so the built-ins need not be made first. A program's type with id 4
// reads "CbType#4".
std::string CbType::toString() const {
    if (this == RI_CbType::ANY_BODY.get()) return "ANY_BODY";
    if (this == RI_CbType::ANY_SHAPE.get()) return "ANY_SHAPE";
    if (this == RI_CbType::ANY_COMPOUND.get()) return "ANY_COMPOUND";
    if (this == RI_CbType::ANY_CONSTRAINT.get()) return "ANY_CONSTRAINT";
    return "CbType#" + core::formatInt(ri_inner->id);
}

}  // namespace rigid::callbacks

CORE_DEFINE_CLASS(rigid::callbacks::CbType, "rigid.callbacks.CbType", core::Object, [](core::ClassInfo& c) {
    using T = rigid::callbacks::CbType;
    c.field("ri_inner", &T::ri_inner);
    c.property("id", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_id()); });
    c.property("userData", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_userData()); });
    c.property("interactors", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_interactors()); });
    c.property("constraints", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_constraints()); });
    c.function("including", &T::including);
    c.function("excluding", &T::excluding);
    c.function("toString", &T::toString);
})
