#pragma once
// Small numeric operations: rounding, clamping, interpolation, range and
// parity tests, 32-bit add-with-limit and wrap-around, vector lengths,
// distances between points and sprites, point-in-rectangle tests.
//
// The sprite operations measure from a sprite's reference point (x + origin.x,
// y + origin.y); they take any sprite type with double fields x, y and a
// point `origin`.

#include <cmath>
#include <cstdint>

#include "core/Number.h"
#include "orb/util/OrbPoint.h"

namespace orb::util {

class OrbRect;

class OrbMath {
public:
    static constexpr double MIN_VALUE = 5e-324;
    static constexpr double MAX_VALUE = 1.79e+308;
    static constexpr double SQUARE_ROOT_OF_TWO = 1.41421356237;

    // Halfway values go up (2.5 gives 3, -2.5 gives -2).
    static double roundDecimal(double value, int32_t decimals);
    // The lower limit is applied first, so with min > max the result is max.
    static double bound(double value, double min, double max);
    static double lerp(double a, double b, double ratio) { return (b - a) * ratio + a; }
    // Both ends exclusive.
    static bool inBounds(double value, double lower, double upper) { return value > lower && value < upper; }
    // The truncated value's low bit.
    static bool isOdd(double n) { return (core::floatToInt(n) & 1) == 1; }
    static bool isEven(double n) { return (core::floatToInt(n) & 1) == 0; }
    static int32_t numericComparison(double a, double b);
    static bool pointInCoordinates(double pointX, double pointY, double rectX, double rectY, double rectWidth,
                                   double rectHeight);
    static bool pointInOrbRect(double pointX, double pointY, const OrbRect& rect);
    // Platform rectangles: anything with double fields x, y, width, height.
    template <class PlatformRect>
    static bool pointInRectangle(double pointX, double pointY, const PlatformRect& rect) {
        return pointInCoordinates(pointX, pointY, rect.x, rect.y, rect.width, rect.height);
    }
    // value + amount in 32-bit wrapping arithmetic, then limited (max first).
    static int32_t maxAdd(int32_t value, int32_t amount, int32_t max, int32_t min = 0);
    // (|value| + |amount|) modulo |max|; raises core::Error for a max of 0.
    static int32_t wrapValue(int32_t value, int32_t amount, int32_t max);
    static double dotProduct(double ax, double ay, double bx, double by) { return ax * bx + ay * by; }
    static double vectorLength(double dx, double dy) { return std::sqrt(dx * dx + dy * dy); }
    // Gives back both points when they are weak.
    static double getDistance(OrbPoint& p1, OrbPoint& p2);

    template <class Sprite>
    static int32_t distanceBetween(const Sprite& spriteA, const Sprite& spriteB) {
        double dx = referenceX(spriteA) - referenceX(spriteB);
        double dy = referenceY(spriteA) - referenceY(spriteB);
        return core::floatToInt(vectorLength(dx, dy));
    }
    template <class Sprite>
    static bool isDistanceWithin(const Sprite& spriteA, const Sprite& spriteB, double distance,
                                 bool includeEqual = false) {
        double dx = referenceX(spriteA) - referenceX(spriteB);
        double dy = referenceY(spriteA) - referenceY(spriteB);
        return withinSquared(dx * dx + dy * dy, distance, includeEqual);
    }
    // Gives back the target when it is weak.
    template <class Sprite>
    static int32_t distanceToPoint(const Sprite& sprite, OrbPoint& target) {
        double dx = referenceX(sprite) - target.x;
        double dy = referenceY(sprite) - target.y;
        target.putWeak();
        return core::floatToInt(vectorLength(dx, dy));
    }
    template <class Sprite>
    static bool isDistanceToPointWithin(const Sprite& sprite, OrbPoint& target, double distance,
                                        bool includeEqual = false) {
        double dx = referenceX(sprite) - target.x;
        double dy = referenceY(sprite) - target.y;
        target.putWeak();
        return withinSquared(dx * dx + dy * dy, distance, includeEqual);
    }

    // Digits after the point in the number's ten-digit text.
    static int32_t getDecimals(double n);
    // Inclusive tolerance.
    static bool equal(double a, double b, double diff = 0.00001) { return std::fabs(a - b) <= diff; }
    // Zero, negative zero and NaN count as positive.
    static int32_t signOf(double f) { return f < 0 ? -1 : 1; }
    static bool sameSign(double a, double b) { return (a < 0) == (b < 0); }

    template <class Sprite>
    static double referenceX(const Sprite& sprite) {
        return sprite.x + sprite.origin->x;
    }
    template <class Sprite>
    static double referenceY(const Sprite& sprite) {
        return sprite.y + sprite.origin->y;
    }

private:
    static bool withinSquared(double squaredLength, double distance, bool includeEqual) {
        double limit = distance * distance;
        return includeEqual ? limit >= squaredLength : limit > squaredLength;
    }
};

}  // namespace orb::util
