#pragma once
// A pooled 2 x 3 affine matrix, twin of the public rigid::geom::Mat23. It maps
// (x, y) to (a*x + b*y + tx, c*x + d*y + ty).
//
// Ownership: the pool holds its matrices through `next`. `outer` is a back
// pointer to the public matrix, cleared by the public matrix's destructor.

#include "../util/RI_Fn.h"
#include "core/Object.h"

namespace rigid::geom {
class Mat23;
}

namespace rigid_impl::geom {

class RI_Mat23 : public core::Object {
public:
    RI_Mat23() = default;
    ~RI_Mat23() override;

    rigid::geom::Mat23* outer = nullptr;
    double a = 0;
    double b = 0;
    double c = 0;
    double d = 0;
    double tx = 0;
    double ty = 0;
    util::RI_Fn<void()> _invalidate;
    core::Ref<RI_Mat23> next;

    static core::Ref<RI_Mat23> ri_pool;

    // A matrix from the pool with its entries as they were, or a new zero one.
    static core::Ref<RI_Mat23> get();
    static core::Ref<RI_Mat23> identity();
    static void clearPool();

    core::Ref<rigid::geom::Mat23> wrapper();
    void invalidate() {
        if (_invalidate) _invalidate();
    }
    // Stores the entries without running the hook.
    RI_Mat23* setas(double a, double b, double c, double d, double tx, double ty);
    RI_Mat23* set(const RI_Mat23& m) { return setas(m.a, m.b, m.c, m.d, m.tx, m.ty); }
    void free() {}
    void alloc() {}
};

}  // namespace rigid_impl::geom
