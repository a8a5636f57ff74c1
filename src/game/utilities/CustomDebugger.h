#pragma once
// Developer commands for trying out a match: spawning each kind of power-up,
// changing the game speed, switching the debug displays, taking a life,
// resetting the local scores, shaking the camera. Each acts at once on the
// state that is running.
//
// The commands are dormant: nothing binds them to keys or to the engine's
// console. They are reached by name (run, commands) only. A command that
// needs a match, a single-player match or a physics state while another
// state runs says so on the trace and does nothing.
//
// A class without instances, used on the game's thread.

#include <span>
#include <string_view>

namespace utilities {

class CustomDebugger {
public:
    CustomDebugger() = delete;

    struct Command {
        std::string_view name;
        void (*run)();
    };

    // Set by the first Init of the run.
    static bool hasHappened;

    // Marks that the match states have set the commands up; nothing else.
    static void Init();
    static void toggleDebugMoveOnShoot();
    static void toggleDebugRigid();
    static void speedEverythingUp();
    static void speedEverythingDown();
    static void spawnDeathray();
    static void spawnHoldposition();
    static void spawnHaste();
    static void spawnHeart();
    static void spawnRapidfire();
    static void spawnTripleShot();
    static void spawnReverse();
    static void debugMessage();
    // Zeroes the match's power-up counter at every frame from now on, in
    // every state (one more listener per call).
    static void spamPowerups();
    static void update();
    static void KILLPLAYER();
    static void RESETSINGLESCORE();
    static void shakeCameraDirectional();

    // Every command by its name.
    static std::span<const Command> commands();
    // Runs the named command; false when there is none of that name.
    static bool run(std::string_view name);
};

}  // namespace utilities
