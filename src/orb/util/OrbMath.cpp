#include "orb/util/OrbMath.h"

#include "core/Error.h"
#include "orb/util/OrbRect.h"

namespace orb::util {

double OrbMath::roundDecimal(double value, int32_t decimals) {
    double multiplier = 1.0;
    for (int32_t i = 0; i < decimals; ++i) multiplier *= 10.0;
    // Rounded in doubles rather than through a 32-bit Int, so that a product
    // beyond the Int range (large values, many decimals) stays itself instead
    // of wrapping; within the range the result is the same.
    return std::floor(value * multiplier + 0.5) / multiplier;
}

double OrbMath::bound(double value, double min, double max) {
    double lower = min > value ? min : value;
    return max < lower ? max : lower;
}

int32_t OrbMath::numericComparison(double a, double b) {
    if (a < b) return -1;
    if (a > b) return 1;
    return 0;
}

bool OrbMath::pointInCoordinates(double pointX, double pointY, double rectX, double rectY, double rectWidth,
                                 double rectHeight) {
    return pointX >= rectX && pointX <= rectX + rectWidth && pointY >= rectY && pointY <= rectY + rectHeight;
}

bool OrbMath::pointInOrbRect(double pointX, double pointY, const OrbRect& rect) {
    return pointInCoordinates(pointX, pointY, rect.x, rect.y, rect.width, rect.height);
}

int32_t OrbMath::maxAdd(int32_t value, int32_t amount, int32_t max, int32_t min) {
    int32_t sum = core::wrapAdd(value, amount);
    if (sum > max) return max;
    if (sum < min) return min;
    return sum;
}

int32_t OrbMath::wrapValue(int32_t value, int32_t amount, int32_t max) {
    int32_t modulus = core::floatToInt(std::fabs(static_cast<double>(max)));
    if (modulus == 0) throw core::Error("OrbMath.wrapValue needs a max other than 0");
    int32_t sum = core::wrapAdd(core::floatToInt(std::fabs(static_cast<double>(value))),
                                core::floatToInt(std::fabs(static_cast<double>(amount))));
    return sum % modulus;
}

double OrbMath::getDistance(OrbPoint& p1, OrbPoint& p2) {
    double dx = p1.x - p2.x;
    double dy = p1.y - p2.y;
    p1.putWeak();
    p2.putWeak();
    return std::sqrt(dx * dx + dy * dy);
}

int32_t OrbMath::getDecimals(double n) {
    std::string text = core::formatFloat(n);
    size_t point = text.find('.');
    if (point == std::string::npos) return 0;
    // Only the piece between the first and any second point counts.
    size_t next = text.find('.', point + 1);
    size_t end = next == std::string::npos ? text.size() : next;
    return static_cast<int32_t>(end - point - 1);
}

}  // namespace orb::util
