#pragma once
// What a constraint listener's handler receives: the WAKE, SLEEP or BREAK of
// a constraint.

#include <string>

#include "core/ClassInfo.h"
#include "rigid/callbacks/Callback.h"
#include "rigid/constraint/Constraint.h"

namespace rigid::callbacks {

class ConstraintCallback : public Callback {
    CORE_CLASS(ConstraintCallback)
public:
    ConstraintCallback() = default;

    core::Ref<constraint::Constraint> get_constraint() const;

    // "Cb:" + WAKE, SLEEP or BREAK + ":" + the constraint + " : listener: " +
    // the listener.
    std::string toString() const override;
};

}  // namespace rigid::callbacks
