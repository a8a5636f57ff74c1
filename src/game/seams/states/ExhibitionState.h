#pragma once
// Stand-in for the kiosk screen (see src/game/seams/README.md): what the
// match's way out uses of it. Only the exhibition configuration reaches it,
// which nothing in the program turns on yet; until the real screen exists
// it is an empty state.

#include "orb/OrbState.h"

namespace states {

class ExhibitionState : public orb::OrbState {};

}  // namespace states
