/*
 * Implements the public option as a thin layer over its twin, which holds the include and exclude
 * lists. Additions from the constructor and from the chaining calls all go through the twin's
 * `append`, which keeps the two lists consistent. The list views are made by the twin on first
 * request and reused afterwards.
 */
#include "rigid/callbacks/OptionType.h"

namespace rigid::callbacks {

using rigid_impl::callbacks::RI_OptionType;

OptionType::OptionType(const core::Value& includes, const core::Value& excludes)
    : ri_inner(core::make<RI_OptionType>()) {
    ri_inner->outer = this;
    // Includes go in first, so an exclude can cancel one: including A and B while excluding B
    // leaves A included and nothing excluded.
    if (!includes.isNull()) ri_inner->append(ri_inner->includes.get(), includes);
    if (!excludes.isNull()) ri_inner->append(ri_inner->excludes.get(), excludes);
}

OptionType::OptionType(RI_OptionType* twin) : ri_inner(twin) { twin->outer = this; }

OptionType::~OptionType() {
    // Clears the twin's link only while it still names this object, since the twin may outlive it.
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

core::Ref<CbTypeList> OptionType::get_includes() {
    if (!ri_inner->wrap_includes) ri_inner->setup_includes();
    return ri_inner->wrap_includes;
}

core::Ref<CbTypeList> OptionType::get_excludes() {
    if (!ri_inner->wrap_excludes) ri_inner->setup_excludes();
    return ri_inner->wrap_excludes;
}

core::Ref<OptionType> OptionType::including(const core::Value& value) {
    core::Ref<OptionType> self(this);
    ri_inner->append(ri_inner->includes.get(), value);
    return self;
}

core::Ref<OptionType> OptionType::excluding(const core::Value& value) {
    core::Ref<OptionType> self(this);
    ri_inner->append(ri_inner->excludes.get(), value);
    return self;
}

std::string OptionType::toString() const {
    // Reading the lists may create their views, which the getters do as non-const methods; the
    // types in them do not change.
    auto* self = const_cast<OptionType*>(this);
    return "@{" + self->get_includes()->toString() + " excluding " + self->get_excludes()->toString() + "}";
}

}  // namespace rigid::callbacks

CORE_DEFINE_CLASS(rigid::callbacks::OptionType, "rigid.callbacks.OptionType", core::Object, [](core::ClassInfo& c) {
    using T = rigid::callbacks::OptionType;
    c.property("ri_inner", [](core::Object& o) { return core::Value(static_cast<T&>(o).ri_inner); });
    c.property("includes", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_includes()); });
    c.property("excludes", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_excludes()); });
    c.function("including", &T::including);
    c.function("excluding", &T::excluding);
    c.function("toString", &T::toString);
})
