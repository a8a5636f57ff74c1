#pragma once
// Stand-in for the single-player match (see src/game/seams/README.md): what
// the match and the developer commands use of it. It runs the multiplayer
// match's first steps of set-up and update and nothing else of them.

#include "states/PlayState.h"

namespace states {

class SinglePlayerPlayState : public PlayState {
public:
    // Redraws the hearts from the knight's lives.
    virtual void updateHearts() {}
};

}  // namespace states
