#pragma once
// Velocities: heading for a sprite or a point, vectors from an angle or a
// facing, and computeVelocity, the one-axis integration step of object motion.
//
// Sprite operations take any sprite type with double fields x, y and the
// points `origin`, `velocity`, `acceleration` and `maxVelocity` (every
// coordinate written through set_x then set_y); velocityFromFacing reads an
// Int `facing` and the type's direction constants LEFT, RIGHT, UP and DOWN.

#include <cmath>
#include <cstdint>

#include "core/Number.h"
#include "orb/util/OrbAngle.h"
#include "orb/util/OrbMath.h"
#include "orb/util/OrbPoint.h"

namespace orb::util {

class OrbVelocity {
public:
    // Velocity toward the other sprite at speed pixels per second, or, with
    // maxTime (milliseconds) above 0, at the speed that covers the distance in
    // that time.
    template <class Sprite>
    static void moveTowardsObject(Sprite& source, const Sprite& dest, double speed = 60, int32_t maxTime = 0) {
        double dx = OrbMath::referenceX(dest) - OrbMath::referenceX(source);
        double dy = OrbMath::referenceY(dest) - OrbMath::referenceY(source);
        headFor(source, dx, dy, speed, maxTime);
    }
    // Velocity reset, acceleration toward the other sprite, speed limits set.
    template <class Sprite>
    static void accelerateTowardsObject(Sprite& source, const Sprite& dest, double acceleration, double maxXSpeed,
                                        double maxYSpeed) {
        double dx = OrbMath::referenceX(dest) - OrbMath::referenceX(source);
        double dy = OrbMath::referenceY(dest) - OrbMath::referenceY(source);
        accelerateFor(source, std::atan2(dy, dx), acceleration, maxXSpeed, maxYSpeed);
    }
    // As moveTowardsObject; gives back the target when weak.
    template <class Sprite>
    static void moveTowardsPoint(Sprite& source, OrbPoint& target, double speed = 60, int32_t maxTime = 0) {
        double dx = target.x - OrbMath::referenceX(source);
        double dy = target.y - OrbMath::referenceY(source);
        target.putWeak();
        headFor(source, dx, dy, speed, maxTime);
    }
    // As accelerateTowardsObject; gives back the target when weak.
    template <class Sprite>
    static void accelerateTowardsPoint(Sprite& source, OrbPoint& target, double acceleration, double maxXSpeed,
                                       double maxYSpeed) {
        double dx = target.x - OrbMath::referenceX(source);
        double dy = target.y - OrbMath::referenceY(source);
        target.putWeak();
        accelerateFor(source, std::atan2(dy, dx), acceleration, maxXSpeed, maxYSpeed);
    }

    // A new pooled point: (cos, sin) of the angle in degrees times speed.
    static core::Ref<OrbPoint> velocityFromAngle(double angle, double speed);
    // LEFT 180, RIGHT 0, UP -90, DOWN 90 degrees; any other facing 0.
    template <class Sprite>
    static core::Ref<OrbPoint> velocityFromFacing(const Sprite& parent, double speed) {
        double angle = 0;
        if (parent.facing == Sprite::LEFT) {
            angle = 180;
        } else if (parent.facing == Sprite::UP) {
            angle = -90;
        } else if (parent.facing == Sprite::DOWN) {
            angle = 90;
        }
        return velocityFromAngle(angle, speed);
    }

    // One axis over OrbG::elapsed: acceleration wins over drag, drag never
    // carries the velocity past 0, then max (0 meaning none) limits it.
    static double computeVelocity(double velocity, double acceleration, double drag, double max);

private:
    template <class Sprite>
    static void headFor(Sprite& source, double dx, double dy, double speed, int32_t maxTime) {
        double a = std::atan2(dy, dx);
        if (maxTime > 0) {
            int32_t distance = core::floatToInt(std::sqrt(dx * dx + dy * dy));
            speed = core::floatToInt(distance / (maxTime / 1000.0));
        }
        source.velocity->set_x(std::cos(a) * speed);
        source.velocity->set_y(speed * std::sin(a));
    }
    template <class Sprite>
    static void accelerateFor(Sprite& source, double a, double acceleration, double maxXSpeed, double maxYSpeed) {
        source.velocity->set_x(0);
        source.velocity->set_y(0);
        source.acceleration->set_x(std::cos(a) * acceleration);
        source.acceleration->set_y(acceleration * std::sin(a));
        source.maxVelocity->set_x(maxXSpeed);
        source.maxVelocity->set_y(maxYSpeed);
    }
};

}  // namespace orb::util
