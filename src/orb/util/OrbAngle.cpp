/*
 * Angle helpers that take and return degrees and convert to radians inside. Functions with a point
 * result write into the caller's point, or into one from the pool when given null. The sine and
 * cosine tables are shared static state, replaced by each sinCosGenerator call.
 */
#include "orb/util/OrbAngle.h"

#include <cmath>

namespace orb::util {

std::vector<double> OrbAngle::sinTable;
std::vector<double> OrbAngle::cosTable;

// Approximates the sine with a parabola and one correction step, for r from -PI to PI only. For
// PI/6 the parabola gives about 0.556 and the correction brings it to 0.5.
double OrbAngle::fastSine(double r) {
    double estimate = r < 0 ? 1.27323954 * r + 0.405284735 * r * r : 1.27323954 * r - 0.405284735 * r * r;
    return 0.225 * (estimate * std::fabs(estimate) - estimate) + estimate;
}

core::Ref<OrbPoint> OrbAngle::target(OrbPoint* point) { return point ? core::Ref<OrbPoint>(point) : OrbPoint::get(); }

double OrbAngle::negatedHalfTurnRadians(double angle) {
    double r = -(PI / 180 * angle);
    // Owners never wrap their angles (a knight turning for a whole match
    // reaches thousands of degrees), so r may lie any number of turns out.
    if (r < -PI) {
        r = 2 * PI + r;
        // For 1000 degrees r is about -5.56 PI; one added turn leaves -3.56 PI, and the remainder
        // brings it to 0.44 PI.
        if (r < -PI) r = std::remainder(r, 2 * PI);
    } else if (r > PI) {
        r = r - 2 * PI;
        if (r > PI) r = std::remainder(r, 2 * PI);
    }
    return r;
}

OrbAngle::Turned OrbAngle::rotateOffset(double dx, double dy, double pivotX, double pivotY, double angle) {
    double r = negatedHalfTurnRadians(angle);
    double s = fastSine(r);
    // The cosine is the sine a quarter turn later. The sum can pass PI, outside fastSine's range,
    // so it is wrapped again.
    r = r + PI / 2;
    if (r > PI) r = r - 2 * PI;
    double c = fastSine(r);
    return {(dx * c + pivotX) - dy * s, (pivotY - dx * s) - dy * c};
}

core::Ref<OrbPoint> OrbAngle::rotatePoint(double X, double Y, double pivotX, double pivotY, double angle,
                                          OrbPoint* point) {
    const Turned turned = rotateOffset(X - pivotX, Y - pivotY, pivotX, pivotY, angle);
    core::Ref<OrbPoint> result = target(point);
    result->set_x(turned.x);
    result->set_y(turned.y);
    return result;
}

double OrbAngle::getAngle(OrbPoint& point1, OrbPoint& point2) {
    double x = point2.x - point1.x;
    double y = point2.y - point1.y;
    double angle = 0;
    if (x != 0 || y != 0) {
        double quarter = PI / 4;
        double ay = std::fabs(y);
        // A ratio stands in for the arctangent: exact on the axes and diagonals, a few degrees off
        // between them. An offset of (2, 1) gives 30 here, where the true value is about 26.6.
        double a = x >= 0 ? quarter - quarter * (x - ay) / (x + ay) : 3 * quarter - quarter * (x + ay) / (ay - x);
        if (y < 0) a = -a;
        a = a * 180 / PI;
        // Shifts zero from the right to straight up: right gives 90, down 180 and left -90. Equal
        // points give 0.
        angle = a > 90 ? a - 270 : a + 90;
    }
    point1.putWeak();
    point2.putWeak();
    return angle;
}

void OrbAngle::sinCosGenerator(int32_t length, double sinAmplitude, double cosAmplitude, double frequency) {
    double f = frequency * PI / length;
    cosTable = {};
    sinTable = {};
    double sine = sinAmplitude;
    double cosine = cosAmplitude;
    for (int32_t i = 0; i < length; ++i) {
        cosine = cosine - f * sine;
        cosTable.push_back(cosine);
        // The sine step uses the cosine just updated; with the old one, the amplitude would grow
        // at every step.
        sine = sine + f * cosine;
        sinTable.push_back(sine);
    }
}

double OrbAngle::wrapAngle(double angle) {
    if (angle > 180) return -180;
    if (angle < -180) return 180;
    return angle;
}

double OrbAngle::angleLimit(double angle, double min, double max) {
    if (angle > max) return max;
    if (angle < min) return min;
    return angle;
}

core::Ref<OrbPoint> OrbAngle::getCartesianCoords(double radius, double angle, OrbPoint* point) {
    double a = PI / 180 * angle;
    core::Ref<OrbPoint> result = target(point);
    result->set_x(std::cos(a) * radius);
    result->set_y(radius * std::sin(a));
    return result;
}

core::Ref<OrbPoint> OrbAngle::getPolarCoords(double X, double Y, OrbPoint* point) {
    core::Ref<OrbPoint> result = target(point);
    // The result carries the radius in x and the angle in degrees in y: (0, 2) becomes (2, 90).
    result->set_x(std::sqrt(X * X + Y * Y));
    result->set_y((180 / PI) * std::atan2(Y, X));
    return result;
}

}  // namespace orb::util
