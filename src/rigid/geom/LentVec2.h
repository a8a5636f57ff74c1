#pragma once
// A vector lent to several operations in turn (every body of a compound,
// every shape of a body): none of them may give it back to the pool, so its
// weak mark is lifted while it is lent, and the lender releases a weak
// vector once, when the last operation is done with it.

#include "../../rigid_impl/geom/RI_Vec2.h"
#include "rigid/geom/Vec2.h"

namespace rigid::geom {

class LentVec2 {
public:
    explicit LentVec2(const core::Ref<Vec2>& v) : _v(v), _weak(v->ri_inner->weak) { v->ri_inner->weak = false; }
    ~LentVec2() {
        // An operation that disposed of the vector after all leaves nothing
        // to give back.
        if (!_v->ri_inner) return;
        _v->ri_inner->weak = _weak;
        Vec2::releaseWeak(_v);
    }
    LentVec2(const LentVec2&) = delete;
    LentVec2& operator=(const LentVec2&) = delete;

private:
    core::Ref<Vec2> _v;
    bool _weak;
};

}  // namespace rigid::geom
