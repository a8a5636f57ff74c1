#pragma once
// The styles of the engine's log. This holds what the log front end needs:
// the style of redirected traces.

#include "core/Object.h"

namespace orb::system::debug {

class LogStyle : public core::Object {
public:
    LogStyle() = default;

    static const core::Ref<LogStyle> NORMAL;
};

inline const core::Ref<LogStyle> LogStyle::NORMAL = core::make<LogStyle>();

}  // namespace orb::system::debug
