/*
 * Builds, combines and applies 2 x 3 affine matrices, working straight from the six entries in the
 * twin. Changes to the matrix itself run the twin's invalidate hook, while copy, inverse,
 * transpose and concat leave it alone and make a new one. Points are checked, read, mapped and
 * then released if weak. The two orthogonalising methods test the matrix first, rescale its
 * columns through the setters and leave the final turn to turnColumns.
 */
#include "rigid/geom/Mat23.h"

#include <cmath>
#include <string>

#include "core/Error.h"
#include "core/Number.h"
#include "rigid/Config.h"

namespace rigid::geom {

using rigid_impl::geom::RI_Mat23;

namespace {

constexpr double kPi = 3.141592653589793;

void requireMatrix(const Mat23* m, const char* what) {
    if (!m) throw core::Error(std::string("Error: ") + what + " needs a Mat23, not null");
}

}  // namespace

Mat23::Mat23(double a, double b, double c, double d, double tx, double ty) {
    core::Ref<RI_Mat23> t = RI_Mat23::get();
    t->outer = this;
    // The twin must be in ri_inner before the setters below run, as setEntry writes through it.
    ri_inner = std::move(t);
    set_a(a);
    set_b(b);
    set_tx(tx);
    set_c(c);
    set_d(d);
    set_ty(ty);
}

Mat23::~Mat23() {
    // Keeps a twin that outlives this object from pointing at freed memory; a twin that names
    // another outer is left as it is.
    if (ri_inner && ri_inner->outer == this) ri_inner->outer = nullptr;
}

// No change test: the owner hears of every write.
double Mat23::setEntry(double RI_Mat23::*entry, double v) {
    // Stored before the hook runs, so the hook already finds the new value.
    ri_inner.get()->*entry = v;
    ri_inner->invalidate();
    return ri_inner.get()->*entry;
}

double Mat23::set_a(double v) { return setEntry(&RI_Mat23::a, v); }
double Mat23::set_b(double v) { return setEntry(&RI_Mat23::b, v); }
double Mat23::set_c(double v) { return setEntry(&RI_Mat23::c, v); }
double Mat23::set_d(double v) { return setEntry(&RI_Mat23::d, v); }
double Mat23::set_tx(double v) { return setEntry(&RI_Mat23::tx, v); }
double Mat23::set_ty(double v) { return setEntry(&RI_Mat23::ty, v); }

// An angle of pi / 2 gives c = 0 and s = 1 up to rounding, so (1, 0) goes to (0, 1).
core::Ref<Mat23> Mat23::rotation(double angle) {
    double s = std::sin(angle);
    double c = std::cos(angle);
    return core::make<Mat23>(c, -s, s, c, 0, 0);
}

core::Ref<Mat23> Mat23::translation(double tx, double ty) { return core::make<Mat23>(1, 0, 0, 1, tx, ty); }

core::Ref<Mat23> Mat23::scale(double sx, double sy) { return core::make<Mat23>(sx, 0, 0, sy, 0, 0); }

core::Ref<Mat23> Mat23::copy() const {
    const RI_Mat23& m = *ri_inner;
    return core::make<Mat23>(m.a, m.b, m.c, m.d, m.tx, m.ty);
}

core::Ref<Mat23> Mat23::set(const core::Ref<Mat23>& matrix) {
    requireMatrix(matrix.get(), "Mat23::set");
    ri_inner->set(*matrix->ri_inner);
    ri_inner->invalidate();
    return core::Ref<Mat23>(this);
}

core::Ref<Mat23> Mat23::setAs(double a, double b, double c, double d, double tx, double ty) {
    ri_inner->setas(a, b, c, d, tx, ty);
    ri_inner->invalidate();
    return core::Ref<Mat23>(this);
}

double Mat23::get_determinant() const {
    const RI_Mat23& m = *ri_inner;
    return m.a * m.d - m.b * m.c;
}

bool Mat23::singular() const {
    const RI_Mat23& m = *ri_inner;
    double norm = m.a * m.a + m.b * m.b + m.c * m.c + m.d * m.d;
    // Multiplying the determinant out avoids dividing by it when it is 0. For scale(1, 0.001) the
    // norm is about 1 and the determinant 0.001, so it counts as singular when the threshold is
    // below about 1000.
    return norm > std::abs(m.a * m.d - m.b * m.c) * Config::illConditionedThreshold;
}

// Needs a determinant other than 0, as none is refused here. With a = 2, d = 4, tx = 6, ty = 8 and
// b = c = 0, i is 0.125 and the result has a = 0.5, d = 0.25, tx = -3, ty = -2, which takes (6, 8)
// back to (0, 0).
core::Ref<Mat23> Mat23::inverse() const {
    const RI_Mat23& m = *ri_inner;
    double i = 1 / (m.a * m.d - m.b * m.c);
    return core::make<Mat23>(m.d * i, -(m.b * i), -(m.c * i), m.a * i, (m.b * m.ty - m.d * m.tx) * i,
                             (m.c * m.tx - m.a * m.ty) * i);
}

core::Ref<Mat23> Mat23::transpose() const {
    // The inverse of a rigid motion: transposed rotation, translation undone.
    const RI_Mat23& m = *ri_inner;
    // This undoes the matrix only while the linear part is orthogonal: scale(2, 2) followed by its
    // transpose scales by 4.
    return core::make<Mat23>(m.a, m.c, m.b, m.d, -(m.a * m.tx) - m.c * m.ty, -(m.tx * m.b) - m.ty * m.d);
}

core::Ref<Mat23> Mat23::concat(const core::Ref<Mat23>& matrix) const {
    requireMatrix(matrix.get(), "Mat23::concat");
    const RI_Mat23& t = *ri_inner;
    const RI_Mat23& m = *matrix->ri_inner;
    // The argument's linear part also acts on this translation: translation(1, 0) concatenated
    // with scale(2, 2) gets tx = 2 * 1 + 0 * 0 + 0 = 2.
    return core::make<Mat23>(m.a * t.a + m.b * t.c, m.a * t.b + m.b * t.d, m.c * t.a + m.d * t.c, m.c * t.b + m.d * t.d,
                             m.a * t.tx + m.b * t.ty + m.tx, m.c * t.tx + m.d * t.ty + m.ty);
}

core::Ref<Vec2> Mat23::transform(const core::Ref<Vec2>& point, bool noTranslation, bool weak) const {
    Vec2::requireLive(point.get(), "Mat23::transform");
    const RI_Mat23& m = *ri_inner;
    double px = point->readX();
    double py = point->readY();
    double x = px * m.a + py * m.b;
    double y = px * m.c + py * m.d;
    if (!noTranslation) {
        x += m.tx;
        y += m.ty;
    }
    core::Ref<Vec2> result = Vec2::get(x, y, weak);
    // Released only after the result was taken from the pool, so the result cannot be the very
    // vector the caller passed in.
    Vec2::releaseWeak(point);
    return result;
}

core::Ref<Vec2> Mat23::inverseTransform(const core::Ref<Vec2>& point, bool noTranslation, bool weak) const {
    Vec2::requireLive(point.get(), "Mat23::inverseTransform");
    const RI_Mat23& m = *ri_inner;
    double det = m.a * m.d - m.b * m.c;
    double u = point->readX();
    double w = point->readY();
    // The translation was added last in transform, so it comes off first here, before the linear
    // part is undone.
    if (!noTranslation) {
        u -= m.tx;
        w -= m.ty;
    }
    double idet = 1 / det;
    core::Ref<Vec2> result = Vec2::get((m.d * u - m.b * w) * idet, (m.a * w - m.c * u) * idet, weak);
    Vec2::releaseWeak(point);
    return result;
}

bool Mat23::equiorthogonal() const {
    if (singular()) return false;
    const RI_Mat23& m = *ri_inner;
    double dot = m.a * m.b + m.c * m.d;
    double spread = m.a * m.a + m.b * m.b - m.c * m.c - m.d * m.d;
    // Squaring makes the sign irrelevant, and a NaN entry fails the comparisons and answers false.
    return Config::epsilon > dot * dot && Config::epsilon > spread * spread;
}

bool Mat23::orthogonal() const {
    const RI_Mat23& m = *ri_inner;
    double dot = m.a * m.b + m.c * m.d;
    double row1 = m.a * m.a + m.b * m.b - 1;
    double row2 = m.c * m.c + m.d * m.d - 1;
    return Config::epsilon > dot * dot && Config::epsilon > row1 * row1 && Config::epsilon > row2 * row2;
}

core::Ref<Mat23> Mat23::equiorthogonalise() {
    if (!equiorthogonal()) {
        const RI_Mat23& m = *ri_inner;
        double k1 = std::sqrt(m.a * m.a + m.c * m.c);
        double k2 = std::sqrt(m.b * m.b + m.d * m.d);
        double k = (k1 + k2) * 0.5;
        // m refers to the live entries, so each setter changes what later lines read; the lengths
        // and k are therefore fixed beforehand. Column lengths 2 and 4 give k = 3 and factors 1.5
        // and 0.75.
        set_a(m.a * (k / k1));
        set_c(m.c * (k / k1));
        set_b(m.b * (k / k2));
        set_d(m.d * (k / k2));
        // Both columns now have length k, so their dot product over k * k is the cosine of the
        // angle between them.
        turnColumns(std::acos((m.c * m.d + m.a * m.b) / (k * k)));
    }
    return core::Ref<Mat23>(this);
}

core::Ref<Mat23> Mat23::orthogonalise() {
    if (!orthogonal()) {
        const RI_Mat23& m = *ri_inner;
        double s1 = 1 / std::sqrt(m.a * m.a + m.c * m.c);
        double s2 = 1 / std::sqrt(m.b * m.b + m.d * m.d);
        set_a(m.a * s1);
        set_c(m.c * s1);
        set_b(m.b * s2);
        set_d(m.d * s2);
        // With both columns at length 1, the dot product is the cosine itself.
        turnColumns(std::acos(m.c * m.d + m.a * m.b));
    }
    return core::Ref<Mat23>(this);
}

void Mat23::turnColumns(double theta) {
    const RI_Mat23& m = *ri_inner;
    // The first column turns by phi and the second by -phi, closing the angle
    // between them to a right angle.
    double phi = kPi * 0.25 + theta * -0.5;
    // A positive determinant means the second column lies counterclockwise of the first, so the
    // turns swap direction. At theta = 60 degrees phi is 15, and turning the columns 15 degrees
    // apart on each side makes 90.
    if (m.a * m.d - m.b * m.c > 0) phi = -phi;
    double s = std::sin(phi);
    double co = std::cos(phi);
    double c2 = m.a * s + m.c * co;
    double a2 = co * m.a - s * m.c;
    double d2 = co * m.d - s * m.b;
    double b2 = m.d * s + m.b * co;
    // All four values are computed before the first write, because m would otherwise mix turned
    // and unturned entries.
    set_c(c2);
    set_a(a2);
    set_d(d2);
    set_b(b2);
    ri_inner->invalidate();
}

std::string Mat23::toString() const {
    const RI_Mat23& m = *ri_inner;
    return "{ a: " + core::formatFloat(m.a) + " b: " + core::formatFloat(m.b) + " c: " + core::formatFloat(m.c) +
           " d: " + core::formatFloat(m.d) + " tx: " + core::formatFloat(m.tx) + " ty: " + core::formatFloat(m.ty) +
           " }";
}

}  // namespace rigid::geom

CORE_DEFINE_CLASS(rigid::geom::Mat23, "rigid.geom.Mat23", core::Object)
RI_FACADE_MAKER(rigid::geom::Mat23)
