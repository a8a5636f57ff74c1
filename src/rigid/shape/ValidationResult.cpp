/*
 * Supplies the shared outcome objects of a polygon check: each getter passes its own flag to
 * shared(), and toString looks the object up in a table pairing those flags with names.
 */
#include "rigid/shape/ValidationResult.h"

#include "rigid_impl/util/RI_Facade.h"

namespace rigid::shape {

using rigid_impl::util::RI_Flags;

namespace {
// In declaration order.
const ValidationResult::Value kValidationResultValues[] = {
    {&RI_Flags::ValidationResult_VALID, "VALID"},
    {&RI_Flags::ValidationResult_DEGENERATE, "DEGENERATE"},
    {&RI_Flags::ValidationResult_CONCAVE, "CONCAVE"},
    {&RI_Flags::ValidationResult_SELF_INTERSECTING, "SELF_INTERSECTING"},
};
}  // namespace

core::Ref<ValidationResult> ValidationResult::get_VALID() { return shared(RI_Flags::ValidationResult_VALID); }
core::Ref<ValidationResult> ValidationResult::get_DEGENERATE() { return shared(RI_Flags::ValidationResult_DEGENERATE); }
core::Ref<ValidationResult> ValidationResult::get_CONCAVE() { return shared(RI_Flags::ValidationResult_CONCAVE); }
core::Ref<ValidationResult> ValidationResult::get_SELF_INTERSECTING() {
    return shared(RI_Flags::ValidationResult_SELF_INTERSECTING);
}

// The table stores the address of each flag, not its number, so building it does not depend on the
// flags being set first. A new outcome needs a row there as well as a getter, or its name comes
// out empty.
std::string ValidationResult::toString() const { return nameAmong(kValidationResultValues); }

}  // namespace rigid::shape

CORE_DEFINE_CLASS(rigid::shape::ValidationResult, "rigid.shape.ValidationResult", core::Object)
// The internals make shared values (their `types` tables) through this maker.
RI_FACADE_MAKER(rigid::shape::ValidationResult)
