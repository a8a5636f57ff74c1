#pragma once
// A three-component vector, twin of the public rigid::geom::Vec3. The engine
// lends one read-only for a body's constraint velocity, with a validate hook
// that recomputes it.
//
// Not pooled: it stays with its public vector, also while that vector lies in
// the public pool. `outer` is a back pointer to that vector.

#include "../util/RI_Fn.h"
#include "core/Object.h"

namespace rigid::geom {
class Vec3;
}

namespace rigid_impl::geom {

class RI_Vec3 : public core::Object {
public:
    rigid::geom::Vec3* outer = nullptr;
    double x = 0;
    double y = 0;
    double z = 0;
    bool immutable = false;
    util::RI_Fn<void()> _validate;

    void validate() {
        if (_validate) _validate();
    }
};

}  // namespace rigid_impl::geom
