#pragma once
// One value of a debugger enumeration (DebuggerLayout, ButtonAlignment): a
// shared object made once, compared by identity or by its ordinal, whose
// text is the enumeration's name, a point and the value's name.

#include <cstdint>
#include <string>

#include "core/ClassInfo.h"

namespace orb::system::debug {

class DebuggerEnumValue : public core::Object {
    CORE_CLASS(DebuggerEnumValue)
public:
    int32_t ordinal() const noexcept { return _ordinal; }
    const std::string& name() const noexcept { return _name; }
    std::string toString() const override;

protected:
    DebuggerEnumValue(const char* enumeration, int32_t ordinal, const char* name)
        : _enumeration(enumeration), _ordinal(ordinal), _name(name) {}

private:
    const char* _enumeration;
    int32_t _ordinal;
    std::string _name;
};

}  // namespace orb::system::debug
