#pragma once
// A group of any engine objects (states derive from it), with the two helpers
// the object overlap tests share.

#include <cstdint>

#include "orb/group/OrbTypedGroup.h"

namespace orb {
class OrbCamera;
}

namespace orb::group {

class OrbGroup : public OrbTypedGroup<OrbBasic> {
    CORE_CLASS(OrbGroup)
public:
    // (member, x, y, in screen space, camera) -> whether the member overlaps.
    using OverlapCallback = util::FunctionValue<bool(OrbBasic*, double, double, bool, OrbCamera*)>;

    explicit OrbGroup(int32_t maxSize = 0) : OrbTypedGroup<OrbBasic>(maxSize) {}

    // The group to iterate for an object or group: a group itself, a sprite
    // group's inner group, or null for anything else. An object of the
    // sprite-group kind that is no sprite group raises core::Error("Invalid
    // Cast").
    static core::Ref<OrbTypedGroup<OrbBasic>> resolveGroup(OrbBasic& objectOrGroup);
    // Whether the callback answers true for any member, stopping at the first
    // that does; false for a null group.
    static bool overlaps(const OverlapCallback& callback, OrbTypedGroup<OrbBasic>* group, double x, double y,
                         bool inScreenSpace, OrbCamera* camera);
};

}  // namespace orb::group
