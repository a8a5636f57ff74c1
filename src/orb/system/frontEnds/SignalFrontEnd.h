#pragma once
// The engine-wide signals, all dispatched by the game loop: around every
// update step and draw, at state switches, game resets and the start of the
// game's first real state, and at window resizes and focus changes.

#include "core/ClassInfo.h"
#include "orb/util/_OrbSignal/OrbSignal0.h"
#include "orb/util/_OrbSignal/OrbSignal2.h"

namespace orb::system::frontEnds {

class SignalFrontEnd : public core::Object {
    CORE_CLASS(SignalFrontEnd)
public:
    using OrbSignal0 = util::_OrbSignal::OrbSignal0;
    using OrbSignal2 = util::_OrbSignal::OrbSignal2;

    SignalFrontEnd() = default;

    // After the plugins hear of a switch, before the old state is destroyed.
    core::Ref<OrbSignal0> stateSwitched = core::make<OrbSignal0>();
    // Width and height, on a stage resize, before the scale mode re-measures.
    core::Ref<OrbSignal2> gameResized = core::make<OrbSignal2>();
    // At the start of every game reset.
    core::Ref<OrbSignal0> gameReset = core::make<OrbSignal0>();
    // After the switch into the game's first real state.
    core::Ref<OrbSignal0> gameStarted = core::make<OrbSignal0>();
    // At the start of each update step, after a pending state switch.
    core::Ref<OrbSignal0> preUpdate = core::make<OrbSignal0>();
    core::Ref<OrbSignal0> postUpdate = core::make<OrbSignal0>();
    core::Ref<OrbSignal0> preDraw = core::make<OrbSignal0>();
    core::Ref<OrbSignal0> postDraw = core::make<OrbSignal0>();
    // Not on the first focus report of the run.
    core::Ref<OrbSignal0> focusGained = core::make<OrbSignal0>();
    core::Ref<OrbSignal0> focusLost = core::make<OrbSignal0>();
};

}  // namespace orb::system::frontEnds
