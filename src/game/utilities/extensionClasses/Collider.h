#pragma once
// The hit box of an arena object: an invisible physics sprite whose body is
// a kinematic sensor box tagged with one callback type (a knight's, a
// lance's, a shot's or a pick-up's, from Globals). Every update it puts its
// body onto its parent sprite, at an offset that turns with the parent's
// angle by the engine's rotation (the sideways part mirrored, as for the
// children of a sprite with children), and gives the body the parent's
// angle. Two boxes never collide as solids; each senses every other, so the
// world only reports that two boxes began to overlap.
//
// The owner makes the collider, holds it and puts it into the collision
// layer, which updates it after the owners' layers. The collider refers to
// its parent weakly; the body's user data holds the parent (strongly) for
// the match's handlers until the collider is destroyed or gives its body
// back. An owner that is used again (a pick-up) re-arms its collider on a
// new body instead of making another.

#include <cstdint>

#include "core/ClassInfo.h"
#include "orb/addons/rigid/OrbRigidSprite.h"

namespace orb::util {
class OrbPoint;
}
namespace rigid::callbacks {
class CbType;
}
namespace rigid::dynamics {
class InteractionFilter;
}

namespace utilities::extensionClasses {

class Collider : public orb::addons::rigid::OrbRigidSprite {
    CORE_CLASS(Collider)
public:
    // A null size means the parent's present width x height, a null offset
    // (0, 0). The points are kept, not copied: moving the offset point moves
    // the box. The body joins the world (OrbRigidState::space) at once and
    // is placed on the parent. Raises core::Error for a null parent.
    Collider(orb::OrbSprite* parent, const core::Ref<rigid::callbacks::CbType>& cbType,
             core::Ref<orb::util::OrbPoint> size = nullptr, core::Ref<orb::util::OrbPoint> parentOffset = nullptr);
    ~Collider() override;

    core::WeakRef<orb::OrbSprite> parent;
    // Offset of the box's centre from the parent's rotation centre, in the
    // parent's unturned frame.
    core::Ref<orb::util::OrbPoint> parentOffset;
    // Width (x) and height (y) of the box; read only while it is built.
    core::Ref<orb::util::OrbPoint> size;

    // The physics sprite's update, then the body onto the parent.
    void update() override;
    // Lets go of the parent in the body's user data, then the physics
    // sprite's destroy.
    void destroy() override;
    // Lets go of the parent in the body's user data and drops the body (out
    // of any space), keeping the sprite with its points for reArm.
    void releaseBody();
    // A collider whose body was given back, built again as the constructor
    // builds one for the same parent with a null size and offset: alive at
    // (0, 0), unturned, on a new body in the world. Raises core::Error when
    // the parent is gone.
    void reArm(const core::Ref<rigid::callbacks::CbType>& cbType);
    // The same as the constructor builds one of that size at that offset.
    void reArm(const core::Ref<rigid::callbacks::CbType>& cbType, double width, double height, double offsetX,
               double offsetY);

private:
    // The box on a new body, its tag, filter and sensor flag, in the world,
    // named the parent's in its user data and placed on the parent.
    void buildBox(orb::OrbSprite& followed, const core::Ref<rigid::callbacks::CbType>& cbType);
    // Body onto the parent. A parent whose place or angle is not a number
    // leaves the body where it was (the world refuses such a pose).
    void followParent();
    bool _reportedBadPose = false;
    // Kept for the next body.
    core::Ref<rigid::dynamics::InteractionFilter> _filter;
};

}  // namespace utilities::extensionClasses
