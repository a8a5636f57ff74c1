#include "orb/group/OrbGroup.h"

#include "orb/system/_OrbCollisionType/OrbCollisionType_Impl_.h"

namespace orb::group {

using CollisionType = system::_OrbCollisionType::OrbCollisionType_Impl_;

core::Ref<OrbTypedGroup<OrbBasic>> OrbGroup::resolveGroup(OrbBasic& objectOrGroup) {
    switch (objectOrGroup.collisionType) {
        case CollisionType::SPRITEGROUP: {
            auto inner = core::getProperty(objectOrGroup, "group").as<OrbTypedGroup<OrbBasic>>();
            if (!inner)
                throw core::Error("A sprite group's `group` is not a group: " + objectOrGroup.classInfo().name());
            return inner;
        }
        case CollisionType::GROUP:
            return core::Ref<OrbTypedGroup<OrbBasic>>(dynamic_cast<OrbTypedGroup<OrbBasic>*>(&objectOrGroup));
        default:
            return nullptr;
    }
}

bool OrbGroup::overlaps(const OverlapCallback& callback, OrbTypedGroup<OrbBasic>* group, double x, double y,
                        bool inScreenSpace, OrbCamera* camera) {
    if (!group) return false;
    int32_t length = group->length;
    for (int32_t i = 0; i < length; ++i) {
        core::Ref<OrbBasic> member(group->memberAt(i));
        if (member && callback(member.get(), x, y, inScreenSpace, camera)) return true;
    }
    return false;
}

CORE_DEFINE_CLASS(OrbGroup, "orb.group.OrbGroup", OrbTypedGroup<OrbBasic>)

}  // namespace orb::group
