/*
 * Zeroes six of the id counters; `_CbType` alone keeps its value.
 */
#include "rigid_impl/RI_ID.h"

namespace rigid_impl {

void RI_ID::ri_restart() noexcept {
    _Constraint = 0;
    _Interactor = 0;
    _CbSet = 0;
    _Listener = 0;
    _RI_SimpleVert = 0;
    _RI_SimpleSeg = 0;
}

}  // namespace rigid_impl
