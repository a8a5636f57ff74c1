#pragma once
// The console's settings. There is no console window in this system: its
// operations do nothing, so callers may use them unconditionally.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "core/Record.h"

namespace orb::system::frontEnds {

class ConsoleFrontEnd : public core::Object {
    CORE_CLASS(ConsoleFrontEnd)
public:
    ConsoleFrontEnd() = default;

    bool autoPause = true;

    virtual void registerFunction(const std::string& alias, const core::Ref<core::Function>& function) {
        (void)alias, (void)function;
    }
    virtual void registerObject(const std::string& alias, const core::Ref<core::Object>& object) {
        (void)alias, (void)object;
    }
    virtual void addCommand(const std::vector<std::string>& aliases, const core::Ref<core::Function>& processFunction,
                            const std::string& help = "", const std::string& paramHelp = "", int32_t numParams = 0,
                            int32_t paramCutoff = -1) {
        (void)aliases, (void)processFunction, (void)help, (void)paramHelp, (void)numParams, (void)paramCutoff;
    }
};

}  // namespace orb::system::frontEnds
