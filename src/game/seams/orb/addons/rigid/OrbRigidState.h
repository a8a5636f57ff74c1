#pragma once
// Stand-in for the engine's physics state (see src/game/seams/README.md): the
// switch of its physics debug drawing.

#include "orb/OrbState.h"

namespace orb::addons::rigid {

class OrbRigidState : public OrbState {
public:
    bool _rigidDebugEnabled = false;
    virtual bool set_rigidDebugEnabled(bool on) { return _rigidDebugEnabled = on; }
};

}  // namespace orb::addons::rigid
