#pragma once
// The outcome of a polygon's validity check.
//
// One shared object per value (see rigid::util::SharedEnumeration); values
// compare by identity.

#include <string>

#include "core/ClassInfo.h"
#include "rigid/util/SharedEnumeration.h"

namespace rigid::shape {

class ValidationResult : public rigid::util::SharedEnumeration<ValidationResult> {
    CORE_CLASS(ValidationResult)
public:
    ValidationResult() = default;

    static core::Ref<ValidationResult> get_VALID();
    static core::Ref<ValidationResult> get_DEGENERATE();
    static core::Ref<ValidationResult> get_CONCAVE();
    static core::Ref<ValidationResult> get_SELF_INTERSECTING();

    // The value's name, or "" for an object that is none of the values.
    std::string toString() const override;
};

}  // namespace rigid::shape
