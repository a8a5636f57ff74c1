#pragma once
// The laser-lance every knight carries ahead of it. The knight holds it as a
// child, so it rides and turns with the knight. Its picture shows how
// charged the next shot is (the tip level the knight sets every update); it
// carries the invisible marker where shots start (`laserOrigin`), the death
// ray's picture, and two hit boxes of the lance callback type: its own,
// always in the world, and the death ray's, in the world only while the ray
// is fully out.
//
// The knight makes the lance and puts it into the lance layer; the lance
// puts its marker there and its hit boxes into the collision layer, whose
// groups destroy them; the death ray's picture is a member of the lance
// layer only while shown. The lance names its knight weakly.

#include <cstdint>

#include "core/ClassInfo.h"
#include "utilities/extensionClasses/OrbSpriteWithChildren.h"

namespace orb::animation {
class OrbAnimation;
}
namespace utilities::extensionClasses {
class Collider;
}

namespace objects {

class Player;

class Lance : public utilities::extensionClasses::OrbSpriteWithChildren {
    CORE_CLASS(Lance)
public:
    // At the knight's place, in the knight's colour (its playerID). Raises
    // core::Error for a null knight.
    explicit Lance(Player* player);
    ~Lance() override;

    // 1 x 1, invisible: shots start at its place.
    core::Ref<orb::OrbSprite> laserOrigin;
    core::Ref<orb::OrbSprite> _deathRay;
    core::WeakRef<Player> _player;
    // Between EnableDeathray and DisableDeathray.
    bool _deathRayActive = false;
    core::Ref<utilities::extensionClasses::Collider> collider;
    core::Ref<utilities::extensionClasses::Collider> colliderDeathray;
    // How late the last frame was, as a share of the step: 1 when it took
    // twice the step, 0 when on time (and when not a number).
    double slowDownFactor = 0;

    // Children, the frame correction, the death ray, the animation rates.
    void update() override;

    // The animation's rate becomes frameRate corrected for the frame time;
    // nothing for a null animation.
    virtual void FixAnimation(orb::animation::OrbAnimation* anim, int32_t frameRate);
    // -1 "out"; 1 the reloading loop; 4 the charged tip (its swelling first);
    // any other level leaves the running animation alone.
    virtual void SetTheTipPowerLevel(double level = 1);
    // Shows the ray at once; it kills from the update after "in" has ended.
    virtual void EnableDeathray();
    // Stops the ray killing at once; it is hidden once "out" has ended.
    virtual void DisableDeathray();

    // Out of the lance and collision layers, its hit boxes' bodies given
    // back: the knight is leaving play and will come back as a new one.
    void setAside();
    // As the constructor makes it for the knight where it stands now: every
    // value, its marker in the lance layer and its hit boxes on new bodies,
    // in the constructor's order. The knight puts it into the lance layer.
    void comeBack();
};

}  // namespace objects
