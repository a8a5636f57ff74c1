#include "rigid/space/Broadphase.h"

#include "rigid_impl/util/RI_Facade.h"
#include "rigid_impl/util/RI_Flags.h"

namespace rigid::space {

using rigid_impl::util::RI_Flags;

namespace {
// In declaration order.
const Broadphase::Value kBroadphaseValues[] = {
    {&RI_Flags::Broadphase_DYNAMIC_AABB_TREE, "DYNAMIC_AABB_TREE"},
    {&RI_Flags::Broadphase_SWEEP_AND_PRUNE, "SWEEP_AND_PRUNE"},
};
}  // namespace

core::Ref<Broadphase> Broadphase::get_DYNAMIC_AABB_TREE() { return shared(RI_Flags::Broadphase_DYNAMIC_AABB_TREE); }
core::Ref<Broadphase> Broadphase::get_SWEEP_AND_PRUNE() { return shared(RI_Flags::Broadphase_SWEEP_AND_PRUNE); }

std::string Broadphase::toString() const { return nameAmong(kBroadphaseValues); }

}  // namespace rigid::space

CORE_DEFINE_CLASS(rigid::space::Broadphase, "rigid.space.Broadphase", core::Object)
// The internals make shared values (their `types` tables) through this maker.
RI_FACADE_MAKER(rigid::space::Broadphase)
