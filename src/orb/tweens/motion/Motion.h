#pragma once
// The base of the engine's motion tweens: each update turns the eased
// progress into a point (x, y) and writes it into an object's position. The
// base update places the object at the point of the previous update; the
// subclasses then compute the new point (and place the object there too when
// the run finishes, or at every update for the path tweens).
//
// The object is held, not owned: weakly, so a motion never keeps an object
// alive. setObject makes it immovable, and nothing here clears that.

#include "core/ClassInfo.h"
#include "orb/tweens/OrbTween.h"

namespace orb {
class OrbObject;
}

namespace orb::tweens::motion {

class Motion : public OrbTween {
    CORE_CLASS(Motion)
public:
    explicit Motion(const core::Ref<TweenOptions>& options = nullptr);

    double x = 0;
    double y = 0;
    core::WeakRef<OrbObject> _object;

    void destroy() override;
    // Runs the time step, then places the object at (x, y).
    void update() override;
    virtual Motion& setObject(OrbObject* object);
    // Places the object, when there is one, at (x, y).
    virtual void postUpdate();
};

}  // namespace orb::tweens::motion
