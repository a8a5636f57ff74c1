// The operations of rigid::geom::Vec2 beyond its value protocol: length and
// angle, in-place updates, arithmetic into new pooled vectors, products and
// the static helpers. Every component in a formula is one validated read, and
// the reads are sequenced in the formula's order so that hook counts and
// side effects come out the same on every compiler.

#include <cmath>

#include "rigid/geom/Vec2.h"

namespace rigid::geom {

namespace {
// A full turn, from the engine's value of pi.
constexpr double kFullTurn = 2 * 3.141592653589793;
}  // namespace

double Vec2::lsq() {
    double x1 = readX();
    double x2 = readX();
    double y1 = readY();
    double y2 = readY();
    return x1 * x2 + y1 * y2;
}

double Vec2::get_length() { return std::sqrt(lsq()); }

double Vec2::set_length(double length) {
    double s = length / std::sqrt(lsq());
    set_x(readX() * s);
    set_y(readY() * s);
    // Owners learn of the rescale even when neither component moved.
    ri_inner->invalidate();
    return get_length();
}

core::Ref<Vec2> Vec2::normalise() {
    double s = 1.0 / std::sqrt(lsq());
    set_x(readX() * s);
    set_y(readY() * s);
    ri_inner->invalidate();
    return core::Ref<Vec2>(this);
}

double Vec2::get_angle() {
    double x = readX();
    double y = readY();
    // The zero vector, signed zeros included, has angle 0 rather than atan2's.
    if (x == y && readX() == 0) return 0;
    double y2 = readY();
    double x2 = readX();
    return std::atan2(y2, x2);
}

double Vec2::set_angle(double angle) {
    double l = std::sqrt(lsq());
    writePair(l * std::cos(angle), l * std::sin(angle));
    return get_angle();
}

core::Ref<Vec2> Vec2::rotate(double angle) {
    rigid_impl::geom::RI_Vec2& t = twin();
    if (std::fmod(angle, kFullTurn) == 0) return core::Ref<Vec2>(this);
    double s = std::sin(angle);
    double c = std::cos(angle);
    // The stored numbers, without a refresh, and no change test.
    double x = t.x;
    double y = t.y;
    t.x = c * x - s * y;
    t.y = c * y + s * x;
    t.invalidate();
    return core::Ref<Vec2>(this);
}

core::Ref<Vec2> Vec2::set(const core::Ref<Vec2>& vector) {
    requireLive(vector.get(), "Vec2::set");
    double p = vector->readX();
    double q = vector->readY();
    writePair(p, q);
    releaseWeak(vector);
    return core::Ref<Vec2>(this);
}

Vec2::Pair Vec2::offsetBy(const core::Ref<Vec2>& vector, double scale, const char* what) {
    requireLive(vector.get(), what);
    double x = readX();
    x += vector->readX() * scale;
    double y = readY();
    y += vector->readY() * scale;
    return {x, y};
}

// Scaling by 1 or -1 is exact, so these are x + v.x and x - v.x to the bit.
core::Ref<Vec2> Vec2::addeq(const core::Ref<Vec2>& vector) {
    Pair p = offsetBy(vector, 1, "Vec2::addeq");
    writePair(p.x, p.y);
    releaseWeak(vector);
    return core::Ref<Vec2>(this);
}

core::Ref<Vec2> Vec2::subeq(const core::Ref<Vec2>& vector) {
    Pair p = offsetBy(vector, -1, "Vec2::subeq");
    writePair(p.x, p.y);
    releaseWeak(vector);
    return core::Ref<Vec2>(this);
}

core::Ref<Vec2> Vec2::muleq(double scalar) {
    double x = readX();
    double y = readY();
    writePair(x * scalar, y * scalar);
    return core::Ref<Vec2>(this);
}

core::Ref<Vec2> Vec2::unit(bool weak) {
    double s = 1.0 / std::sqrt(lsq());
    double x = readX() * s;
    double y = readY() * s;
    return get(x, y, weak);
}

core::Ref<Vec2> Vec2::offsetInto(const core::Ref<Vec2>& vector, double scale, bool weak, const char* what) {
    Pair p = offsetBy(vector, scale, what);
    core::Ref<Vec2> result = get(p.x, p.y, weak);
    releaseWeak(vector);
    return result;
}

core::Ref<Vec2> Vec2::add(const core::Ref<Vec2>& vector, bool weak) { return offsetInto(vector, 1, weak, "Vec2::add"); }

core::Ref<Vec2> Vec2::sub(const core::Ref<Vec2>& vector, bool weak) {
    return offsetInto(vector, -1, weak, "Vec2::sub");
}

core::Ref<Vec2> Vec2::addMul(const core::Ref<Vec2>& vector, double scalar, bool weak) {
    return offsetInto(vector, scalar, weak, "Vec2::addMul");
}

core::Ref<Vec2> Vec2::mul(double scalar, bool weak) {
    double x = readX() * scalar;
    double y = readY() * scalar;
    return get(x, y, weak);
}

core::Ref<Vec2> Vec2::perp(bool weak) {
    double x = -readY();
    double y = readX();
    return get(x, y, weak);
}

double Vec2::dot(const core::Ref<Vec2>& vector) {
    requireLive(vector.get(), "Vec2::dot");
    double x = readX();
    double vx = vector->readX();
    double y = readY();
    double vy = vector->readY();
    releaseWeak(vector);
    return x * vx + y * vy;
}

double Vec2::cross(const core::Ref<Vec2>& vector) {
    requireLive(vector.get(), "Vec2::cross");
    double x = readX();
    double vy = vector->readY();
    double y = readY();
    double vx = vector->readX();
    releaseWeak(vector);
    return x * vy - y * vx;
}

core::Ref<Vec2> Vec2::reflect(const core::Ref<Vec2>& vector, bool weak) {
    requireLive(vector.get(), "Vec2::reflect");
    double x = readX();
    double y = readY();
    core::Ref<Vec2> n = get(x, y, true);
    n->normalise();
    double nx = n->readX();
    double vx = vector->readX();
    double ny = n->readY();
    double vy = vector->readY();
    n->muleq(2 * (nx * vx + ny * vy));
    // Subtracting releases the weak normal.
    core::Ref<Vec2> result = vector->sub(n, weak);
    releaseWeak(vector);
    return result;
}

core::Ref<Vec2> Vec2::fromPolar(double length, double angle, bool weak) {
    return get(length * std::cos(angle), length * std::sin(angle), weak);
}

double Vec2::dsq(const core::Ref<Vec2>& a, const core::Ref<Vec2>& b) {
    requireLive(a.get(), "Vec2.dsq");
    requireLive(b.get(), "Vec2.dsq");
    double ax = a->readX();
    double bx = b->readX();
    double ay = a->readY();
    double by = b->readY();
    releaseWeak(a);
    // The same weak vector given twice is released once.
    if (b != a) releaseWeak(b);
    double dx = ax - bx;
    double dy = ay - by;
    return dx * dx + dy * dy;
}

double Vec2::distance(const core::Ref<Vec2>& a, const core::Ref<Vec2>& b) { return std::sqrt(dsq(a, b)); }

}  // namespace rigid::geom
