/*
 * Runs a screen and at most one open sub-state. Opening and closing only record a request;
 * tryUpdate first updates the state itself, then either carries out the request through
 * resetSubState or updates the open sub-state. A sub-state therefore gets its first update one
 * step after it was opened.
 */
#include "orb/OrbState.h"

#include "orb/OrbG.h"
#include "orb/OrbSubState.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "orb/system/frontEnds/InputFrontEnd.h"

namespace orb {

OrbState::OrbState(int32_t maxSize) : group::OrbGroup(maxSize) {}

OrbState::~OrbState() = default;

// A later request before the next tryUpdate replaces the earlier one. A null request just closes
// the open sub-state.
void OrbState::openSubState(const core::Ref<OrbSubState>& requested) {
    _requestedSubState = requested;
    _requestSubStateReset = true;
}

void OrbState::closeSubState() { _requestSubStateReset = true; }

void OrbState::resetSubState() {
    if (subState) {
        // This reference keeps the sub-state alive while its callback runs. The callback must come
        // before destroy, which clears it.
        core::Ref<OrbSubState> closing = subState;
        if (closing->closeCallback) closing->closeCallback();
        if (destroySubStates) closing->destroy();
    }
    subState = std::move(_requestedSubState);
    _requestedSubState = nullptr;
    if (!subState) return;
    // Keys held on the parent's screen must not reach the sub-state.
    if (!persistentUpdate) OrbG::inputs->reset();
    // Runs once per sub-state: one reopened after closing with destroySubStates off keeps what
    // create built. The parent is set first, so create can already use it.
    if (!subState->_created) {
        subState->_created = true;
        subState->_parentState = this;
        subState->create();
    }
}

void OrbState::tryUpdate() {
    if (persistentUpdate || !subState) update();
    if (_requestSubStateReset) {
        // Cleared before the change is made, so that a request raised by the new sub-state's
        // create stays pending for the next step.
        _requestSubStateReset = false;
        resetSubState();
    } else if (subState) {
        core::Ref<OrbSubState> open = subState;
        open->tryUpdate();
    }
}

int32_t OrbState::get_bgColor() const { return OrbG::cameras->get_bgColor(); }

int32_t OrbState::set_bgColor(int32_t color) { return OrbG::cameras->set_bgColor(color); }

void OrbState::draw() {
    if (persistentDraw || !subState) group::OrbGroup::draw();
    if (subState) {
        core::Ref<OrbSubState> open = subState;
        open->draw();
    }
}

// Destroys the open sub-state whatever destroySubStates says, and without calling its
// closeCallback.
void OrbState::destroy() {
    if (subState) {
        subState->destroy();
        subState = nullptr;
    }
    group::OrbGroup::destroy();
}

CORE_DEFINE_CLASS(OrbState, "orb.OrbState", group::OrbGroup, [](core::ClassInfo& c) {
    c.field("persistentUpdate", &OrbState::persistentUpdate);
    c.field("persistentDraw", &OrbState::persistentDraw);
    c.field("destroySubStates", &OrbState::destroySubStates);
    c.field("subState", &OrbState::subState);
    c.accessor("bgColor", &OrbState::get_bgColor, &OrbState::set_bgColor);
    c.function("create", &OrbState::create);
    c.function("closeSubState", &OrbState::closeSubState);
    c.function("resetSubState", &OrbState::resetSubState);
    c.function("tryUpdate", &OrbState::tryUpdate);
})

}  // namespace orb
