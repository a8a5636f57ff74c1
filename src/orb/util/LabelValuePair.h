#pragma once
// A label and a value, pooled: the pieces of the engine's debug strings.
// Pairs leave the pool through weak and come back through put or through
// OrbStringUtil::getDebugString, which gives back every pair it formats.

#include <string>

#include "core/ClassInfo.h"
#include "core/Value.h"
#include "orb/interfaces/IOrbDestroyable.h"
#include "orb/util/OrbPool.h"

namespace orb::util {

class OrbPool_orb_util_LabelValuePair;

class LabelValuePair : public core::Object, public interfaces::IOrbDestroyable {
    CORE_CLASS(LabelValuePair)
public:
    LabelValuePair() = default;

    std::string label;
    core::Value value;

    static OrbPool_orb_util_LabelValuePair _pool;

    // A pair from the pool holding label and value.
    static core::Ref<LabelValuePair> weak(std::string label, core::Value value);

    virtual LabelValuePair& create(std::string label, core::Value value);
    // Back to the pool (which clears the pair); a second put is ignored.
    virtual void put();
    void destroy() override;
};

class OrbPool_orb_util_LabelValuePair final : public OrbPool<LabelValuePair> {
    CORE_CLASS(OrbPool_orb_util_LabelValuePair)
public:
    constexpr OrbPool_orb_util_LabelValuePair() = default;
};

}  // namespace orb::util
