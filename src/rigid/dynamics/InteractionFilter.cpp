#include "rigid/dynamics/InteractionFilter.h"

#include "core/Error.h"
#include "rigid/shape/ShapeList.h"
#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_ListView.h"

namespace rigid::dynamics {

using rigid_impl::dynamics::RI_InteractionFilter;

InteractionFilter::InteractionFilter(int32_t collisionGroup, int32_t collisionMask, int32_t sensorGroup,
                                     int32_t sensorMask, int32_t fluidGroup, int32_t fluidMask)
    : ri_inner(RI_InteractionFilter::take()) {
    ri_inner->outer = this;
    // A record from the pool carries the defaults and no shapes: these
    // changes wake nothing.
    change(&RI_InteractionFilter::collisionGroup, collisionGroup);
    change(&RI_InteractionFilter::collisionMask, collisionMask);
    change(&RI_InteractionFilter::sensorGroup, sensorGroup);
    change(&RI_InteractionFilter::sensorMask, sensorMask);
    change(&RI_InteractionFilter::fluidGroup, fluidGroup);
    change(&RI_InteractionFilter::fluidMask, fluidMask);
}

InteractionFilter::~InteractionFilter() {
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

RI_InteractionFilter& InteractionFilter::twin() const {
    if (!ri_inner) throw core::Error("Error: This InteractionFilter has no internal filter");
    return *ri_inner;
}

int32_t InteractionFilter::change(int32_t RI_InteractionFilter::*word, int32_t v) {
    RI_InteractionFilter& f = twin();
    if (f.*word != v) {
        f.*word = v;
        f.invalidate();
    }
    return f.*word;
}

core::Ref<core::Record> InteractionFilter::get_userData() {
    RI_InteractionFilter& f = twin();
    if (!f.userData) f.userData = core::make<core::Record>();
    return f.userData;
}

core::Ref<shape::ShapeList> InteractionFilter::get_shapes() {
    RI_InteractionFilter& f = twin();
    if (!f.wrap_shapes) f.wrap_shapes = rigid_impl::util::RI_ShapeList::get(f.shapes, true);
    return f.wrap_shapes;
}

int32_t InteractionFilter::set_collisionGroup(int32_t v) { return change(&RI_InteractionFilter::collisionGroup, v); }
int32_t InteractionFilter::set_collisionMask(int32_t v) { return change(&RI_InteractionFilter::collisionMask, v); }
int32_t InteractionFilter::set_sensorGroup(int32_t v) { return change(&RI_InteractionFilter::sensorGroup, v); }
int32_t InteractionFilter::set_sensorMask(int32_t v) { return change(&RI_InteractionFilter::sensorMask, v); }
int32_t InteractionFilter::set_fluidGroup(int32_t v) { return change(&RI_InteractionFilter::fluidGroup, v); }
int32_t InteractionFilter::set_fluidMask(int32_t v) { return change(&RI_InteractionFilter::fluidMask, v); }

const RI_InteractionFilter& InteractionFilter::other(const core::Ref<InteractionFilter>& filter,
                                                     const char* test) const {
    if (!filter) throw core::Error(std::string("Error: InteractionFilter::") + test + " needs a filter, not null");
    return filter->twin();
}

bool InteractionFilter::shouldCollide(const core::Ref<InteractionFilter>& filter) const {
    return twin().shouldCollide(&other(filter, "shouldCollide"));
}

bool InteractionFilter::shouldSense(const core::Ref<InteractionFilter>& filter) const {
    return twin().shouldSense(&other(filter, "shouldSense"));
}

bool InteractionFilter::shouldFlow(const core::Ref<InteractionFilter>& filter) const {
    return twin().shouldFlow(&other(filter, "shouldFlow"));
}

core::Ref<InteractionFilter> InteractionFilter::copy() const {
    const RI_InteractionFilter& f = twin();
    return core::make<InteractionFilter>(f.collisionGroup, f.collisionMask, f.sensorGroup, f.sensorMask, f.fluidGroup,
                                         f.fluidMask);
}

namespace {

// A 32-bit word as eight upper-case hexadecimal digits.
std::string hex8(int32_t word) {
    static const char digits[] = "0123456789ABCDEF";
    auto bits = static_cast<uint32_t>(word);
    std::string text(8, '0');
    for (int i = 7; i >= 0; --i) {
        text[static_cast<size_t>(i)] = digits[bits & 0xF];
        bits >>= 4;
    }
    return text;
}

}  // namespace

std::string InteractionFilter::toString() const {
    const RI_InteractionFilter& f = twin();
    return "{ collision: " + hex8(f.collisionGroup) + "~" + hex8(f.collisionMask) + " sensor: " + hex8(f.sensorGroup) +
           "~" + hex8(f.sensorMask) + " fluid: " + hex8(f.fluidGroup) + "~" + hex8(f.fluidMask) + " }";
}

}  // namespace rigid::dynamics

CORE_DEFINE_CLASS(
    rigid::dynamics::InteractionFilter, "rigid.dynamics.InteractionFilter", core::Object, [](core::ClassInfo& c) {
        using T = rigid::dynamics::InteractionFilter;
        c.field("ri_inner", &T::ri_inner);
        c.property("userData", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_userData()); });
        c.property("shapes", [](core::Object& o) { return core::Value(static_cast<T&>(o).get_shapes()); });
        c.accessor("collisionGroup", &T::get_collisionGroup, &T::set_collisionGroup);
        c.accessor("collisionMask", &T::get_collisionMask, &T::set_collisionMask);
        c.accessor("sensorGroup", &T::get_sensorGroup, &T::set_sensorGroup);
        c.accessor("sensorMask", &T::get_sensorMask, &T::set_sensorMask);
        c.accessor("fluidGroup", &T::get_fluidGroup, &T::set_fluidGroup);
        c.accessor("fluidMask", &T::get_fluidMask, &T::set_fluidMask);
        c.function("shouldCollide", &T::shouldCollide);
        c.function("shouldSense", &T::shouldSense);
        c.function("shouldFlow", &T::shouldFlow);
        c.function("copy", &T::copy);
    })
RI_FACADE_MAKER(rigid::dynamics::InteractionFilter)
