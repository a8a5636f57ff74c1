#pragma once
// The menu screen: a drifting star field behind the menu's seven pages,
// which it builds once, then updates every step, shown or not. It reads no
// input itself: the active page answers every button, switches to the next
// page and starts a match (Parts of the front end).
//
// The engine owns the state as its current state; the state owns the star
// field as a member and the pages through its fields, by which the pages
// reach each other (`parentMenuState->main`). Its destroy lets the pages go,
// so that page switches still pending in the tween library find nothing.

#include <vector>

#include "core/ClassInfo.h"
#include "orb/OrbState.h"

namespace orb::effects::particles {
class OrbEmitter;
class OrbParticle;
}  // namespace orb::effects::particles

namespace states {

namespace menuSubStates {
class MenuSubState;
class Splash;
class Mainmenu;
class Credits;
class Instructions;
class Settings;
class Multiplayer;
class ScoresSingle;
}  // namespace menuSubStates

class MenuState : public orb::OrbState {
    CORE_CLASS(MenuState)
public:
    static constexpr int32_t STAR_COUNT = 200;

    // Both start flags false: a fresh menu opens on the title page.
    explicit MenuState(int32_t maxSize = 0);
    ~MenuState() override;

    core::Ref<orb::effects::particles::OrbEmitter> starfieldEmitter;
    // The star made last while the field was filled.
    core::Ref<orb::effects::particles::OrbParticle> starfieldParticle;
    core::Ref<menuSubStates::Splash> splash;
    core::Ref<menuSubStates::Mainmenu> main;
    core::Ref<menuSubStates::Credits> credits;
    core::Ref<menuSubStates::Instructions> instructions;
    core::Ref<menuSubStates::Multiplayer> multiplayer;
    core::Ref<menuSubStates::ScoresSingle> singleplayer;
    core::Ref<menuSubStates::Settings> settings;
    // Set by the caller before the switch: which page enters first.
    bool startOnMultiplayerScreen = false;
    bool startOnSingleplayerScreen = false;

    // The star field, the pages, and the first page's entrance.
    void create() override;
    // The members, then every page in building order.
    void update() override;
    void destroy() override;
    virtual void initBackgroundEmitter();

    // The pages in building order, the empty ones left out.
    std::vector<menuSubStates::MenuSubState*> pages() const;
};

}  // namespace states
