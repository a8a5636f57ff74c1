#pragma once
// A contact point of a collision arbiter. Only the separation that the
// world's contact sort reads is here; the arbiters complete this record.

#include "core/Object.h"

namespace rigid_impl::dynamics {

class RI_Contact : public core::Object {
public:
    // Signed separation: negative while the shapes overlap.
    double dist = 0;
};

}  // namespace rigid_impl::dynamics
