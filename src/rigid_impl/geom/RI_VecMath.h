#pragma once
// Distance helpers on points given as separate components. Neither guards
// against overflow or NaN.

#include <cmath>

namespace rigid_impl::geom {

class RI_VecMath {
public:
    static double vec_dsq(double px, double py, double qx, double qy) {
        double dx = px - qx;
        double dy = py - qy;
        return dx * dx + dy * dy;
    }
    static double vec_distance(double px, double py, double qx, double qy) {
        return std::sqrt(vec_dsq(px, py, qx, qy));
    }
};

}  // namespace rigid_impl::geom
