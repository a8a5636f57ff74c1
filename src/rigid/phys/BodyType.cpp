#include "rigid/phys/BodyType.h"

#include "rigid_impl/util/RI_Facade.h"

namespace rigid::phys {

using rigid_impl::util::RI_Flags;

namespace {
// In declaration order.
const BodyType::Value kBodyTypeValues[] = {
    {&RI_Flags::BodyType_STATIC, "STATIC"},
    {&RI_Flags::BodyType_DYNAMIC, "DYNAMIC"},
    {&RI_Flags::BodyType_KINEMATIC, "KINEMATIC"},
};
}  // namespace

core::Ref<BodyType> BodyType::get_STATIC() { return shared(RI_Flags::BodyType_STATIC); }
core::Ref<BodyType> BodyType::get_DYNAMIC() { return shared(RI_Flags::BodyType_DYNAMIC); }
core::Ref<BodyType> BodyType::get_KINEMATIC() { return shared(RI_Flags::BodyType_KINEMATIC); }

std::string BodyType::toString() const { return nameAmong(kBodyTypeValues); }

}  // namespace rigid::phys

CORE_DEFINE_CLASS(rigid::phys::BodyType, "rigid.phys.BodyType", core::Object)
// The internals make shared values (their `types` tables) through this maker.
RI_FACADE_MAKER(rigid::phys::BodyType)
