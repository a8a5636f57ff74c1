#pragma once
// The options record of an engine tween: every member optional. A tween's
// construction writes the default type into the caller's record when it has
// none, so the record is shared.

#include <cstdint>
#include <optional>

#include "core/ClassInfo.h"
#include "orb/util/FunctionValue.h"

namespace orb::tweens {

class OrbTween;

// Shapes a progress ratio (the engine's set: OrbEase).
using EaseFunction = util::FunctionValue<double(double)>;
// Called with the tween at every finish.
using CompleteCallback = util::FunctionValue<void(OrbTween*)>;

class TweenOptions final : public core::Object {
    CORE_CLASS(TweenOptions)
public:
    TweenOptions() = default;

    // OrbTween's type flags; missing: ONESHOT.
    std::optional<int32_t> type;
    CompleteCallback complete;
    // Missing: none (linear).
    EaseFunction ease;
    // Seconds; missing: 0.
    std::optional<double> startDelay;
    std::optional<double> loopDelay;
};

}  // namespace orb::tweens
