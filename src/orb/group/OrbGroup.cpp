/*
 * Finds the group to walk behind an object and runs an overlap test over a group's members. The
 * result of the first step can go straight into the second, null included. A callback may start
 * another walk for a nested group; walks in progress share one static list, which is what breaks
 * cycles.
 */
#include "orb/group/OrbGroup.h"

#include <algorithm>
#include <vector>

#include "core/Error.h"
#include "orb/group/OrbTypedSpriteGroup.h"
#include "orb/system/_OrbCollisionType/OrbCollisionType_Impl_.h"

namespace orb::group {

using CollisionType = system::_OrbCollisionType::OrbCollisionType_Impl_;

core::Ref<OrbTypedGroup<OrbBasic>> OrbGroup::resolveGroup(OrbBasic& objectOrGroup) {
    switch (objectOrGroup.collisionType) {
        case CollisionType::SPRITEGROUP: {
            auto* spriteGroup = dynamic_cast<OrbTypedSpriteGroup<OrbSprite>*>(&objectOrGroup);
            if (!spriteGroup) throw core::Error("Invalid Cast");
            return spriteGroup->group;
        }
        case CollisionType::GROUP:
            return core::Ref<OrbTypedGroup<OrbBasic>>(dynamic_cast<OrbTypedGroup<OrbBasic>*>(&objectOrGroup));
        default:
            return nullptr;
    }
}

namespace {

// The groups whose members are being walked, outermost first: a group that
// holds itself (directly or further down) is walked once, not for ever.
std::vector<const OrbTypedGroup<OrbBasic>*>& groupsBeingWalked() {
    static std::vector<const OrbTypedGroup<OrbBasic>*> walking;
    return walking;
}

}  // namespace

bool OrbGroup::overlaps(const OverlapCallback& callback, OrbTypedGroup<OrbBasic>* group, double x, double y,
                        bool inScreenSpace, OrbCamera* camera) {
    if (!group) return false;
    auto& walking = groupsBeingWalked();
    if (std::find(walking.begin(), walking.end(), group) != walking.end()) return false;
    walking.push_back(group);
    // Takes the entry off on every way out, a throwing callback included. Walks nest, so the last
    // entry is this walk's own, and a group held in two places is still walked in both.
    struct Leave {
        std::vector<const OrbTypedGroup<OrbBasic>*>& walking;
        ~Leave() { walking.pop_back(); }
    } leave{walking};
    core::Ref<OrbTypedGroup<OrbBasic>> keep(group);
    // Read once, so members the callback appends are not tested in this walk.
    const int32_t length = group->length;
    for (int32_t i = 0; i < length; ++i) {
        core::Ref<OrbBasic> member(group->memberAt(i));
        if (member && callback(member.get(), x, y, inScreenSpace, camera)) return true;
    }
    return false;
}

CORE_DEFINE_CLASS(OrbGroup, "orb.group.OrbGroup", OrbTypedGroup<OrbBasic>)

}  // namespace orb::group
