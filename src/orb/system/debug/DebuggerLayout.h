/*
 * Defines a closed set of shared layout values, built during static initialisation. The
 * constructor and its helper are private, so outside code picks one of the constants and can
 * compare by identity. Being inline, each constant is one object for the whole program, however
 * many sources include the header.
 */
#pragma once
// Where the debugger overlay puts its windows. The debugger front end takes
// one in setLayout.

#include "orb/system/debug/DebuggerEnumValue.h"

namespace orb::system::debug {

class DebuggerLayout final : public DebuggerEnumValue {
    CORE_CLASS(DebuggerLayout)
public:
    static const core::Ref<DebuggerLayout> STANDARD;
    static const core::Ref<DebuggerLayout> MICRO;
    static const core::Ref<DebuggerLayout> BIG;
    static const core::Ref<DebuggerLayout> TOP;
    static const core::Ref<DebuggerLayout> LEFT;
    static const core::Ref<DebuggerLayout> RIGHT;

private:
    DebuggerLayout(int32_t ordinal, const char* name) : DebuggerEnumValue("DebuggerLayout", ordinal, name) {}
    static core::Ref<DebuggerLayout> value(int32_t ordinal, const char* name) {
        return core::Ref<DebuggerLayout>::adopt(new DebuggerLayout(ordinal, name));
    }
};

// The ordinals run from 0 in the order of declaration and must stay distinct, since values may be
// compared by them. TOP has ordinal 3 and the text "DebuggerLayout.TOP".
inline const core::Ref<DebuggerLayout> DebuggerLayout::STANDARD = value(0, "STANDARD");
inline const core::Ref<DebuggerLayout> DebuggerLayout::MICRO = value(1, "MICRO");
inline const core::Ref<DebuggerLayout> DebuggerLayout::BIG = value(2, "BIG");
inline const core::Ref<DebuggerLayout> DebuggerLayout::TOP = value(3, "TOP");
inline const core::Ref<DebuggerLayout> DebuggerLayout::LEFT = value(4, "LEFT");
inline const core::Ref<DebuggerLayout> DebuggerLayout::RIGHT = value(5, "RIGHT");

}  // namespace orb::system::debug
