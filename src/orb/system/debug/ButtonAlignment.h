#pragma once
// Where the debugger puts a button of its bar. The debugger front end takes
// one in addButton.

#include "orb/system/debug/DebuggerEnumValue.h"

namespace orb::system::debug {

class ButtonAlignment final : public DebuggerEnumValue {
    CORE_CLASS(ButtonAlignment)
public:
    static const core::Ref<ButtonAlignment> LEFT;
    static const core::Ref<ButtonAlignment> MIDDLE;
    static const core::Ref<ButtonAlignment> RIGHT;

private:
    ButtonAlignment(int32_t ordinal, const char* name) : DebuggerEnumValue("ButtonAlignment", ordinal, name) {}
    static core::Ref<ButtonAlignment> value(int32_t ordinal, const char* name) {
        return core::Ref<ButtonAlignment>::adopt(new ButtonAlignment(ordinal, name));
    }
};

inline const core::Ref<ButtonAlignment> ButtonAlignment::LEFT = value(0, "LEFT");
inline const core::Ref<ButtonAlignment> ButtonAlignment::MIDDLE = value(1, "MIDDLE");
inline const core::Ref<ButtonAlignment> ButtonAlignment::RIGHT = value(2, "RIGHT");

}  // namespace orb::system::debug
