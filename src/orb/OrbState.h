#pragma once
// One screen of the game (a splash, a menu, a match): a group of engine
// objects with the hooks the game loop calls. The loop creates a state when
// it becomes current, calls tryUpdate once per update step and draw once per
// frame, and destroys it when the next state comes in.
//
// A state can host one sub-state at a time, drawn over it, which can take
// over updating (a pause screen, a dialog). Opening, closing and replacing a
// sub-state are requests carried out at the state's next tryUpdate, never in
// the middle of one.

#include <cstdint>

#include "core/ClassInfo.h"
#include "orb/group/OrbGroup.h"

namespace orb {

class OrbSubState;

class OrbState : public group::OrbGroup {
    CORE_CLASS(OrbState)
public:
    // A maximum size of 0 means no bound.
    explicit OrbState(int32_t maxSize = 0);
    ~OrbState() override;

    // Keep updating the members while a sub-state is open.
    bool persistentUpdate = false;
    // Keep drawing the members while a sub-state is open.
    bool persistentDraw = true;
    // Destroy a sub-state when it is closed or replaced.
    bool destroySubStates = true;
    core::Ref<OrbSubState> subState;
    core::Ref<OrbSubState> _requestedSubState;
    bool _requestSubStateReset = false;

    // Builds the screen; called once, right after the state becomes current.
    virtual void create() {}
    virtual void openSubState(const core::Ref<OrbSubState>& subState);
    virtual void closeSubState();
    // Carries out the pending sub-state change.
    virtual void resetSubState();
    virtual void onFocusLost() {}
    virtual void onFocus() {}
    virtual void onResize(int32_t width, int32_t height) {
        (void)width;
        (void)height;
    }
    // The game loop's per-step entry point.
    virtual void tryUpdate();
    // The cameras' background colour (OrbG::cameras->bgColor).
    virtual int32_t get_bgColor() const;
    virtual int32_t set_bgColor(int32_t color);

    // The members (unless a sub-state is open and persistentDraw is off),
    // then the sub-state over them.
    void draw() override;
    void destroy() override;
};

}  // namespace orb
