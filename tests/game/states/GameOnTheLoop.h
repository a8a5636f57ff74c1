#pragma once
// The game object as the program makes it, for the tests that run the game
// on the real loop and a headless window: 640 x 360 at 60 updates and draws,
// the game's shake and fade plugins, the input mapping, opening on the state
// given. leaveTheLoop puts back what such a run leaves in the statics of the
// engine, the tween library and the game.

#include "motion/Animator.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/system/frontEnds/PluginFrontEnd.h"
#include "platform/assets/Assets.h"
#include "support/motion/TweenLibraryWorld.h"
#include "utilities/Globals.h"
#include "utilities/InputHelper.h"
#include "utilities/controllers/Controller.h"
#include "utilities/plugins/AlphaFade.h"
#include "utilities/plugins/Shake.h"

namespace game_on_the_loop {

class PluggedGame : public orb::OrbGame {
public:
    explicit PluggedGame(const core::ClassInfo& firstState)
        : orb::OrbGame(640, 360, &firstState, 1.0, 60, 60, true, false) {
        orb::OrbG::plugins->add(core::make<utilities::plugins::AlphaFade>());
        orb::OrbG::plugins->add(core::make<utilities::plugins::Shake>());
        utilities::InputHelper::Init(false);
    }
};

template <class FirstState>
class GameOf : public PluggedGame {
public:
    GameOf() : PluggedGame(FirstState::staticClass()) {}
};

inline void leaveTheLoop() {
    testsupport::TweenLibraryWorld::emptyLibrary();
    orb::OrbG::plugins->list.clear();
    utilities::plugins::Shake::resetForTests();
    utilities::plugins::AlphaFade::resetForTests();
    utilities::controllers::Controller::Reset();
    platform::assets::Assets::reset();
    utilities::Globals::resetForTests();
}

}  // namespace game_on_the_loop
