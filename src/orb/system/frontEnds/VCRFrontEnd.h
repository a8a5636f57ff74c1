#pragma once
// The pause and single-step flags that the game loop reads at every frame
// event: while paused, a frame runs only when a step is requested or a state
// switch is pending.

#include "core/ClassInfo.h"

namespace orb::system::frontEnds {

class VCRFrontEnd : public core::Object {
    CORE_CLASS(VCRFrontEnd)
public:
    VCRFrontEnd() = default;

    bool paused = false;
    bool stepRequested = false;

    virtual void pause() {
        if (!paused) paused = true;
    }
    virtual void resume() {
        if (paused) paused = false;
    }
};

}  // namespace orb::system::frontEnds
