/*
 * Turns angles into velocity vectors and advances one axis of velocity by a step of game time.
 */
#include "orb/util/OrbVelocity.h"

#include "orb/OrbG.h"

namespace orb::util {

core::Ref<OrbPoint> OrbVelocity::velocityFromAngle(double angle, double speed) {
    double a = OrbAngle::PI / 180 * angle;
    core::Ref<OrbPoint> velocity = OrbPoint::get();
    velocity->set_x(std::cos(a) * speed);
    velocity->set_y(speed * std::sin(a));
    return velocity;
}

double OrbVelocity::computeVelocity(double velocity, double acceleration, double drag, double max) {
    double t = OrbG::elapsed;
    double v = velocity;
    if (acceleration != 0) {
        v = acceleration * t + velocity;
    } else if (drag != 0) {
        // Drag works toward 0 from either side. Velocity 5 with d 10 gives -5 and 15, passing
        // neither test, so the result is 0 instead of a reversal.
        double d = drag * t;
        if (velocity - d > 0) {
            v = velocity - d;
        } else if (velocity + d < 0) {
            v = velocity + d;
        } else {
            return 0;
        }
    }
    if (v != 0 && max != 0) {
        if (v > max) return max;
        if (v < -max) return -max;
    }
    return v;
}

}  // namespace orb::util
