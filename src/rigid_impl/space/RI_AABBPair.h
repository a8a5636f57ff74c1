#pragma once
// The broadphase's record of a pair of shapes whose boxes overlap, with the
// pair's arbiter. Only the link to the arbiter, which a body leaving its
// space cuts, is here; the broadphase completes this record.

#include "core/Object.h"
#include "rigid_impl/util/RI_ElementTypes.h"

namespace rigid_impl::space {

class RI_AABBPair : public core::Object {
public:
    dynamics::RI_Arbiter* arb = nullptr;
};

}  // namespace rigid_impl::space
