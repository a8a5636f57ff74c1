#pragma once
// The two tests that decide whether a pair of shapes can interact at all,
// before groups and constraints (which only ever take an interaction away):
// the narrow phase's choice of interaction and the continuous pass's
// pass-over of pairs that can have none share them.

#include "../dynamics/RI_InteractionFilter.h"
#include "../phys/RI_Body.h"
#include "../shape/RI_Shape.h"

namespace rigid_impl::space {

// An impulse can move one of the two bodies (a NaN counts as non-zero).
inline bool moveable(const phys::RI_Body* b1, const phys::RI_Body* b2) noexcept {
    return b1->imass != 0.0 || b1->iinertia != 0.0 || b2->imass != 0.0 || b2->iinertia != 0.0;
}

// The shapes sense each other: one of them senses, and each one's sensor
// group is in the other's sensor mask. The words are the shapes' copies of
// their filters'.
inline bool senses(const shape::RI_Shape* s1, const shape::RI_Shape* s2) noexcept {
    if (!s1->sensorEnabled && !s2->sensorEnabled) return false;
    return (s2->sensorGroup & s1->sensorMask) != 0 && (s1->sensorGroup & s2->sensorMask) != 0;
}

}  // namespace rigid_impl::space
