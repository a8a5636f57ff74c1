#include "orb/system/OrbSplash.h"

#include "orb/OrbG.h"
#include "orb/OrbGame.h"

namespace orb::system {

const core::ClassInfo* OrbSplash::nextState = nullptr;

void OrbSplash::update() {
    OrbState::update();
    if (_handedOver || !nextState || !OrbG::game) return;
    _handedOver = true;
    OrbG::switchState(OrbGame::makeState(*nextState));
    OrbG::game->_gameJustStarted = true;
}

CORE_DEFINE_CLASS(OrbSplash, "orb.system.OrbSplash", OrbState)

}  // namespace orb::system
