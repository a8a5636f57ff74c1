/*
 * Runs small developer commands against whatever state is running at that moment. run looks a name
 * up in the table of commands and calls its function; commands that need a certain kind of state
 * get it through runningAs, which answers null otherwise. Some only change values in Globals and
 * so work in any state. Nothing here holds on to a state, so commands stay usable across state
 * switches.
 */
#include "utilities/CustomDebugger.h"

#include <array>
#include <string>

#include "core/Trace.h"
#include "objects/Player.h"
#include "objects/powerUps/PowerUp.h"
#include "orb/OrbG.h"
#include "orb/OrbState.h"
#include "orb/addons/rigid/OrbRigidState.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/system/Random.h"
#include "states/PlayState.h"
#include "states/SinglePlayerPlayState.h"
#include "utilities/Globals.h"
#include "utilities/HighScoresHandler.h"
#include "utilities/PowerUpType.h"
#include "utilities/plugins/Shake.h"

namespace utilities {

bool CustomDebugger::hasHappened = false;

namespace {

// The running state as the kind a command needs; null (and a trace line
// naming the command) when another state runs.
template <class State>
State* runningAs(const char* command) {
    // The cast also gives null when there is no running state at all, so one check covers both
    // cases.
    auto* state = dynamic_cast<State*>(orb::OrbG::get_state());
    if (!state) core::trace(std::string("Developer command ") + command + ": the running state is not a match");
    return state;
}

void spawn(const char* command, PowerUpType kind) {
    if (auto* match = runningAs<states::PlayState>(command)) match->CreatePowerUps(kind);
}

}  // namespace

void CustomDebugger::Init() {
    if (!hasHappened) hasHappened = true;
}

void CustomDebugger::toggleDebugMoveOnShoot() { Globals::debugMoveOnShoot = !Globals::debugMoveOnShoot; }

void CustomDebugger::toggleDebugRigid() {
    // The flag flips before the state is looked up, so it changes even when no physics state runs
    // and only the display switch is left out.
    Globals::debugShowRigidDebug = !Globals::debugShowRigidDebug;
    if (auto* physics = runningAs<orb::addons::rigid::OrbRigidState>("toggleDebugRigid"))
        physics->set_rigidDebugEnabled(Globals::debugShowRigidDebug);
}

// Works on the current value, so calls add up: from 1, two calls give about 1.2.
void CustomDebugger::speedEverythingUp() { Globals::gameSpeedMultiplier += 0.1; }
void CustomDebugger::speedEverythingDown() { Globals::gameSpeedMultiplier -= 0.1; }

void CustomDebugger::spawnDeathray() { spawn("spawnDeathray", PowerUpType::deathRay); }
void CustomDebugger::spawnHoldposition() { spawn("spawnHoldposition", PowerUpType::holdPosition); }
void CustomDebugger::spawnHaste() { spawn("spawnHaste", PowerUpType::haste); }
void CustomDebugger::spawnHeart() { spawn("spawnHeart", PowerUpType::heart); }
void CustomDebugger::spawnRapidfire() { spawn("spawnRapidfire", PowerUpType::rapidFire); }
void CustomDebugger::spawnTripleShot() { spawn("spawnTripleShot", PowerUpType::tripleShot); }
void CustomDebugger::spawnReverse() { spawn("spawnReverse", PowerUpType::reverse); }

void CustomDebugger::debugMessage() {
    auto* match = runningAs<states::PlayState>("debugMessage");
    // A wrong state has already been traced by runningAs; a match without players is passed over
    // silently. The check also guards front(), which is undefined on an empty list.
    if (!match || match->players.empty()) return;
    match->displayMessage(match->players.front().get(), "FARTS");
}

void CustomDebugger::spamPowerups() {
    // The listener captures no match. update looks the running state up at each frame, so a match
    // that has ended is not touched.
    if (platform::display::Stage* stage = orb::OrbG::get_stage())
        stage->addEventListener(platform::events::Event::ENTER_FRAME,
                                [](platform::events::Event&) { CustomDebugger::update(); });
}

void CustomDebugger::update() {
    // Runs in every state from then on: only a match has a counter to zero.
    if (auto* match = dynamic_cast<states::PlayState*>(orb::OrbG::get_state())) match->_powerupCounter = 0;
}

void CustomDebugger::KILLPLAYER() {
    auto* match = runningAs<states::SinglePlayerPlayState>("KILLPLAYER");
    if (!match || match->players.empty() || !match->players.front()) return;
    match->players.front()->lives -= 1;
    // Called after the life is taken, so that it works from the new count.
    match->updateHearts();
}

void CustomDebugger::RESETSINGLESCORE() {
    HighScoresHandler::resetScoreOnline();
    core::trace("RESET ALL LOCAL SCORES");
}

void CustomDebugger::shakeCameraDirectional() {
    // Turns a uniform draw into an angle: 0.25 gives 90.
    plugins::Shake::shakeCameraDirectional(platform::system::Random::uniform() * 360);
}

std::span<const CustomDebugger::Command> CustomDebugger::commands() {
    // Static, because the returned span only points at the table. The size must match the entries:
    // too many do not compile, while too few would leave entries with an empty name and a null
    // function, which run("") would call.
    static const std::array<Command, 18> table{{
        {"Init", &Init},
        {"toggleDebugMoveOnShoot", &toggleDebugMoveOnShoot},
        {"toggleDebugRigid", &toggleDebugRigid},
        {"speedEverythingUp", &speedEverythingUp},
        {"speedEverythingDown", &speedEverythingDown},
        {"spawnDeathray", &spawnDeathray},
        {"spawnHoldposition", &spawnHoldposition},
        {"spawnHaste", &spawnHaste},
        {"spawnHeart", &spawnHeart},
        {"spawnRapidfire", &spawnRapidfire},
        {"spawnTripleShot", &spawnTripleShot},
        {"spawnReverse", &spawnReverse},
        {"debugMessage", &debugMessage},
        {"spamPowerups", &spamPowerups},
        {"update", &update},
        {"KILLPLAYER", &KILLPLAYER},
        {"RESETSINGLESCORE", &RESETSINGLESCORE},
        {"shakeCameraDirectional", &shakeCameraDirectional},
    }};
    return table;
}

// The name must match exactly, including case. True means that the command was found and called,
// not that it had an effect: spawnHeart outside a match traces its line and still answers true.
bool CustomDebugger::run(std::string_view name) {
    for (const Command& command : commands()) {
        if (command.name != name) continue;
        command.run();
        return true;
    }
    return false;
}

}  // namespace utilities
