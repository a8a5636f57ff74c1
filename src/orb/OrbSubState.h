#pragma once
// A state drawn over its parent state with a full-screen background colour,
// which can take over updating while it is open (a pause screen, a dialog).
// The parent opens it with openSubState; it closes with close or the
// parent's closeSubState; both take effect at the parent's next tryUpdate.

#include <cstdint>

#include "core/ClassInfo.h"
#include "orb/OrbState.h"
#include "orb/util/FunctionValue.h"

namespace orb::system {
class OrbBGSprite;
}

namespace orb {

class OrbSubState : public OrbState {
    CORE_CLASS(OrbSubState)
public:
    using Callback = util::FunctionValue<void()>;

    // The background colour 0 is fully transparent.
    explicit OrbSubState(int32_t bgColor = 0);
    ~OrbSubState() override;

    // Called when the sub-state is closed or replaced.
    Callback closeCallback;
    core::Ref<system::OrbBGSprite> _bgSprite;
    // The state that opened it (weak: a sub-state kept after closing may
    // outlive it); cleared by destroy.
    core::WeakRef<OrbState> _parentState;
    int32_t _bgColor = 0;
    bool _created = false;

    // Asks the parent to close it, when it is the parent's open sub-state.
    virtual void close();

    int32_t get_bgColor() const override { return _bgColor; }
    // Writes the colour into the background's pixel.
    int32_t set_bgColor(int32_t color) override;
    // The background, then the state.
    void draw() override;
    void destroy() override;
};

}  // namespace orb
