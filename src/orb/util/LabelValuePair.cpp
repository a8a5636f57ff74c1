/*
 * Hands out reusable label and value pairs: weak takes one from the shared static pool and fills
 * it through create, and put gives it back.
 */
#include "orb/util/LabelValuePair.h"

namespace orb::util {

// Constant initialization makes the pool ready before any dynamic static initializer runs, so it
// can be used from those too.
constinit OrbPool_orb_util_LabelValuePair LabelValuePair::_pool;

core::Ref<LabelValuePair> LabelValuePair::weak(std::string label, core::Value value) {
    core::Ref<LabelValuePair> pair = _pool.get();
    pair->create(std::move(label), std::move(value));
    return pair;
}

LabelValuePair& LabelValuePair::create(std::string newLabel, core::Value newValue) {
    label = std::move(newLabel);
    value = std::move(newValue);
    return *this;
}

void LabelValuePair::put() { _pool.put(this); }

void LabelValuePair::destroy() {
    label.clear();
    // Resetting the value keeps an idle pair from holding on to what it last carried.
    value = core::Value();
}

CORE_DEFINE_CLASS(LabelValuePair, "orb.util.LabelValuePair", core::Object, [](core::ClassInfo& c) {
    c.field("label", &LabelValuePair::label);
    c.field("value", &LabelValuePair::value);
    c.function("put", &LabelValuePair::put);
    c.function("destroy", &LabelValuePair::destroy);
})

CORE_DEFINE_CLASS(OrbPool_orb_util_LabelValuePair, "orb.util.OrbPool_orb_util_LabelValuePair", core::Object,
                  [](core::ClassInfo& c) { c.accessor("length", &OrbPool_orb_util_LabelValuePair::get_length); })

}  // namespace orb::util
