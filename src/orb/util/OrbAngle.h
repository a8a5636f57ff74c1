#pragma once
// Angles: degree/radian conversion, angles between points and sprites, the
// fast rotation of a point about a pivot, polar and cartesian coordinates,
// and sine/cosine tables.
//
// Sprite operations take any sprite type with double fields x, y and a point
// `origin`; they measure from the reference point (x + origin.x, y + origin.y).

#include <cmath>
#include <cstdint>
#include <vector>

#include "orb/util/OrbMath.h"
#include "orb/util/OrbPoint.h"

namespace orb::util {

class OrbAngle {
public:
    static constexpr double PI = 3.141592653589793;

    static std::vector<double> sinTable;
    static std::vector<double> cosTable;

    static double get_TO_DEG() { return 180 / PI; }
    static double get_TO_RAD() { return PI / 180; }

    // Rotates (X, Y) about the pivot by the angle in degrees with a fast sine
    // approximation, in screen coordinates (y down): the vertical offset is
    // mirrored about the pivot's horizontal line, so an angle of 0 gives
    // (X, 2 pivotY - Y). Writes into the point, or a new pooled one.
    static core::Ref<OrbPoint> rotatePoint(double X, double Y, double pivotX, double pivotY, double angle,
                                           OrbPoint* point = nullptr);
    // A position turned by rotateOffset.
    struct Turned {
        double x = 0;
        double y = 0;
    };
    // The rotation of rotatePoint, for the offset (dx, dy) of a point from
    // the pivot, without a point object: the one rule that places a sprite's
    // children and the hit boxes that follow a sprite, every update.
    static Turned rotateOffset(double dx, double dy, double pivotX, double pivotY, double angle);
    // -angle in radians, brought into [-pi, pi]. An angle within one turn of
    // that range takes exactly one addition of a turn; one further out is
    // reduced in one step, not turn by turn, so the cost does not grow with
    // the angle and an infinite angle gives NaN instead of never ending.
    static double negatedHalfTurnRadians(double angle);
    // Compass degrees from point1 to point2 (0 up, clockwise, -180 exclusive
    // to 180), approximated; gives back both points when weak.
    static double getAngle(OrbPoint& point1, OrbPoint& point2);
    // Fills both tables with `length` entries by the rotation recurrence.
    static void sinCosGenerator(int32_t length, double sinAmplitude = 1.0, double cosAmplitude = 1.0,
                                double frequency = 1.0);
    // Above 180 gives exactly -180, below -180 exactly 180 (not modulo 360).
    static double wrapAngle(double angle);
    // The upper limit is tested first.
    static double angleLimit(double angle, double min, double max);
    static double asDegrees(double radians) { return (180 / PI) * radians; }
    static double asRadians(double degrees) { return (PI / 180) * degrees; }

    template <class Sprite>
    static double angleBetween(const Sprite& spriteA, const Sprite& spriteB, bool asDegrees = false) {
        double dx = OrbMath::referenceX(spriteB) - OrbMath::referenceX(spriteA);
        double dy = OrbMath::referenceY(spriteB) - OrbMath::referenceY(spriteA);
        return inUnit(std::atan2(dy, dx), asDegrees);
    }
    // The target is not given back.
    template <class Sprite>
    static double angleBetweenPoint(const Sprite& sprite, const OrbPoint& target, bool asDegrees = false) {
        double dx = target.x - OrbMath::referenceX(sprite);
        double dy = target.y - OrbMath::referenceY(sprite);
        return inUnit(std::atan2(dy, dx), asDegrees);
    }

    // x = radius cos(angle), y = radius sin(angle), angle in degrees.
    static core::Ref<OrbPoint> getCartesianCoords(double radius, double angle, OrbPoint* point = nullptr);
    // x = the radius, y = the angle in degrees.
    static core::Ref<OrbPoint> getPolarCoords(double X, double Y, OrbPoint* point = nullptr);

private:
    static double inUnit(double radians, bool asDegrees) { return asDegrees ? radians * (180 / PI) : radians; }
    static double fastSine(double r);
    static core::Ref<OrbPoint> target(OrbPoint* point);
};

}  // namespace orb::util
