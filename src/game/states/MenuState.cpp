/*
 * Builds the menu screen from a star emitter and seven page objects, then passes each update on to
 * them. create makes the star field and the pages and starts one page's entrance, chosen by the
 * two start flags, so those must be set before it runs. From then on update runs the base state
 * and after it the pages, through references of its own. destroy first cuts the pages' link back
 * to this state, then empties the fields that held them.
 */
#include "states/MenuState.h"

#include <array>

#include "orb/OrbG.h"
#include "orb/effects/particles/OrbEmitter.h"
#include "orb/effects/particles/OrbParticle.h"
#include "states/menuSubStates/Credits.h"
#include "states/menuSubStates/Instructions.h"
#include "states/menuSubStates/Mainmenu.h"
#include "states/menuSubStates/MenuSubState.h"
#include "states/menuSubStates/Multiplayer.h"
#include "states/menuSubStates/ScoresSingle.h"
#include "states/menuSubStates/Settings.h"
#include "states/menuSubStates/Splash.h"
#include "utilities/Globals.h"

namespace states {

CORE_DEFINE_CLASS(MenuState, "states.MenuState", orb::OrbState, [](core::ClassInfo& c) {
    c.field("starfieldEmitter", &MenuState::starfieldEmitter);
    c.field("starfieldParticle", &MenuState::starfieldParticle);
    c.field("startOnMultiplayerScreen", &MenuState::startOnMultiplayerScreen);
    c.field("startOnSingleplayerScreen", &MenuState::startOnSingleplayerScreen);
    c.function("initBackgroundEmitter", &MenuState::initBackgroundEmitter);
})

namespace {

// One star every 0.05 with a life of 10 gives 10 / 0.05 = 200 in flight, which is STAR_COUNT:
// change the three together, or the field thins out or runs short of stars.
constexpr double kStarLifespan = 10;
constexpr double kStarFrequency = 0.05;

}  // namespace

MenuState::MenuState(int32_t maxSize) : orb::OrbState(maxSize) {}

MenuState::~MenuState() = default;

void MenuState::create() {
    using namespace menuSubStates;
    // Goes first because it adds the emitter to the state: made after the pages, the stars would
    // be drawn over them.
    initBackgroundEmitter();
    // Each page adds its sprites while it is built: this order is the order
    // of drawing, back to front.
    splash = core::make<Splash>(this);
    main = core::make<Mainmenu>(this);
    credits = core::make<Credits>(this);
    instructions = core::make<Instructions>(this);
    multiplayer = core::make<Multiplayer>(this);
    singleplayer = core::make<ScoresSingle>(this);
    settings = core::make<Settings>(this);

    // The multiplayer flag wins when both are set. The single-player flag brings in the main page,
    // not the scores page.
    if (startOnMultiplayerScreen) {
        multiplayer->appearFromUp();
    } else if (startOnSingleplayerScreen) {
        main->appearFromLeft();
    } else {
        splash->appearCustom();
    }
}

void MenuState::initBackgroundEmitter() {
    using orb::effects::particles::OrbEmitter;
    using orb::effects::particles::OrbParticle;
    starfieldEmitter = core::make<OrbEmitter>(0, 0, STAR_COUNT);
    OrbEmitter& emitter = *starfieldEmitter;
    emitter.set_height(orb::OrbG::height);
    emitter.setYSpeed(0, 0);
    emitter.setXSpeed(100, 300);
    emitter.setRotation(0, 0);
    for (int32_t i = 0; i < STAR_COUNT; ++i) {
        starfieldParticle = core::make<OrbParticle>();
        // Four stars in nine take a knight's colour and are larger.
        const int32_t kind = utilities::Globals::randomInt(1, 10);
        if (kind <= 4)
            starfieldParticle->makeGraphic(2, 2, utilities::Globals::lazerColors[kind - 1]);
        else
            starfieldParticle->makeGraphic(1, 1, static_cast<int32_t>(0xFFFFFFFF));
        emitter.add(starfieldParticle);
    }
    emitter.start(false, kStarLifespan, kStarFrequency, 0);
    add(starfieldEmitter);
}

// The pointers own nothing and hold good only while the fields keep their pages. Before create and
// after destroy the list is empty.
std::vector<menuSubStates::MenuSubState*> MenuState::pages() const {
    std::vector<menuSubStates::MenuSubState*> list;
    const std::array<menuSubStates::MenuSubState*, 7> all{splash.get(),       main.get(),        credits.get(),
                                                          instructions.get(), multiplayer.get(), singleplayer.get(),
                                                          settings.get()};
    for (menuSubStates::MenuSubState* page : all)
        if (page) list.push_back(page);
    return list;
}

void MenuState::update() {
    orb::OrbState::update();
    // A page may switch the state; the pages stay alive for this step. A
    // fixed array, since the menu allocates nothing while it idles.
    using menuSubStates::MenuSubState;
    // These copies are not read again from the fields: if destroy ran inside the loop, the later
    // pages would still be updated, with active false and no parent.
    const std::array<core::Ref<MenuSubState>, 7> held{splash,      main,         credits, instructions,
                                                      multiplayer, singleplayer, settings};
    for (const core::Ref<MenuSubState>& page : held)
        if (page) page->update();
}

void MenuState::destroy() {
    // Must come before the fields are cleared, since pages() reads them. A page that something
    // else still holds outlives this state, so it must not keep pointing here.
    for (menuSubStates::MenuSubState* page : pages()) {
        page->parentMenuState = nullptr;
        page->active = false;
    }
    // Its online answer may still come: it finds a page that let go.
    if (singleplayer) singleplayer->destroy();
    splash = nullptr;
    main = nullptr;
    credits = nullptr;
    instructions = nullptr;
    multiplayer = nullptr;
    settings = nullptr;
    singleplayer = nullptr;
    starfieldParticle = nullptr;
    starfieldEmitter = nullptr;
    orb::OrbState::destroy();
}

}  // namespace states
