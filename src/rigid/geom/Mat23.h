#pragma once
// The public 2 x 3 affine matrix: a 2 x 2 linear part and a translation,
// mapping (x, y) to (a*x + b*y + tx, c*x + d*y + ty).
//
// A facade over rigid_impl::geom::RI_Mat23. Reads of the entries are plain;
// every write through a setter runs the twin's invalidate hook, whether or not
// the value changed, so that an owner (the debug drawer's transform) follows.
// Algebra results are new matrices; transformed points are pooled vectors.
//
// Ownership: the matrix owns its twin for its whole life; it is not pooled.

#include <string>

#include "../../rigid_impl/geom/RI_Mat23.h"
#include "../../rigid_impl/util/RI_Facade.h"
#include "core/ClassInfo.h"
#include "core/Object.h"
#include "rigid/geom/Vec2.h"

namespace rigid::geom {

class Mat23 : public rigid_impl::util::RI_Facade<rigid_impl::geom::RI_Mat23, Mat23> {
    CORE_CLASS(Mat23)
public:
    Mat23(double a = 1, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0);
    ~Mat23() override;

    // ri_inner (the twin) comes from the base.

    static core::Ref<Mat23> rotation(double angle);
    static core::Ref<Mat23> translation(double tx, double ty);
    static core::Ref<Mat23> scale(double sx, double sy);
    // From / into the platform's matrix value: an object with Float fields a,
    // b, c, d, tx, ty mapping (x, y) to (a*x + c*y + tx, b*x + d*y + ty), so
    // its b and c are this matrix's c and b.
    template <class M>
    static core::Ref<Mat23> fromMatrix(const M& matrix) {
        return core::make<Mat23>(matrix.a, matrix.c, matrix.b, matrix.d, matrix.tx, matrix.ty);
    }
    template <class M>
    core::Ref<M> toMatrix(core::Ref<M> matrix = nullptr) {
        if (!matrix) matrix = core::make<M>();
        const auto& m = *ri_inner;
        matrix->a = m.a;
        matrix->b = m.c;
        matrix->c = m.b;
        matrix->d = m.d;
        matrix->tx = m.tx;
        matrix->ty = m.ty;
        return matrix;
    }

    double get_a() const { return ri_inner->a; }
    double set_a(double v);
    double get_b() const { return ri_inner->b; }
    double set_b(double v);
    double get_c() const { return ri_inner->c; }
    double set_c(double v);
    double get_d() const { return ri_inner->d; }
    double set_d(double v);
    double get_tx() const { return ri_inner->tx; }
    double set_tx(double v);
    double get_ty() const { return ri_inner->ty; }
    double set_ty(double v);

    core::Ref<Mat23> copy() const;
    core::Ref<Mat23> set(const core::Ref<Mat23>& matrix);
    core::Ref<Mat23> setAs(double a = 1, double b = 0, double c = 0, double d = 1, double tx = 0, double ty = 0);
    core::Ref<Mat23> reset() { return setAs(); }

    double get_determinant() const;
    bool singular() const;
    core::Ref<Mat23> inverse() const;
    core::Ref<Mat23> transpose() const;
    // The product matrix x this: this transform first, then the argument.
    core::Ref<Mat23> concat(const core::Ref<Mat23>& matrix) const;
    // Both release a weak point.
    core::Ref<Vec2> transform(const core::Ref<Vec2>& point, bool noTranslation = false, bool weak = false) const;
    core::Ref<Vec2> inverseTransform(const core::Ref<Vec2>& point, bool noTranslation = false, bool weak = false) const;

    bool equiorthogonal() const;
    bool orthogonal() const;
    core::Ref<Mat23> equiorthogonalise();
    core::Ref<Mat23> orthogonalise();

    std::string toString() const override;

private:
    double setEntry(double rigid_impl::geom::RI_Mat23::*entry, double v);
    // Turns the two columns towards a right angle, given the angle between them.
    void turnColumns(double theta);
};

}  // namespace rigid::geom
