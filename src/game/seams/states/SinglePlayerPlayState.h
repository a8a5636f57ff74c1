#pragma once
// Stand-in for the single-player match (see src/game/seams/README.md): what the
// developer commands use of it.

#include "states/PlayState.h"

namespace states {

class SinglePlayerPlayState : public PlayState {
public:
    // Redraws the hearts from the knight's lives.
    virtual void updateHearts() {}
};

}  // namespace states
