#pragma once
// The game's tunables and the match state that the menus, the match and the
// knights share: speeds, timers, power-up durations and weights, the
// game-speed multiplier, who plays, the game-over flags, the thirteen draw
// layers of the running match, each player's keys, name, colour and starting
// place, and the four physics callback types of knights, lances, lasers and
// power-ups.
//
// A class without instances. Every value starts afresh at program start
// (nothing here is saved); the match states, the settings page and the
// developer commands write them while the game runs, always on the game's
// one thread. Timers are counted in update steps by their readers.
//
// The values stand in tables below, one line each (type, name, start
// value), grouped by who writes them: the tunables that nothing writes
// during play, the settings that the menus write and a match reads, the
// state that a match writes as it runs, the per-player tables, the keys and
// the draw layers. Each table gives the static's declaration here, its
// definition with the start value in Globals.cpp and its reset for tests,
// so a start value is written only once.
//
// Per-player tables read as empty past their end (a fifth player has no key,
// colour 0 and angle 0), through LenientArray.

#include <cstdint>
#include <optional>
#include <string>

#include "core/Object.h"
#include "utilities/LenientArray.h"

namespace orb::group {
class OrbGroup;
}
namespace orb::util {
class OrbPoint;
}
namespace rigid::callbacks {
class CbType;
}

namespace utilities {

// Knights, lasers and lances: tunables that nothing writes during play.
#define ZV_GLOBALS_KNIGHT_TUNABLES(X)       \
    X(double, playerBaseSpeed, 150)         \
    X(double, playerBaseTurnSpeed, 3)       \
    X(double, playerLife, 3)                \
    X(double, hasteMultiplier, 2)           \
    X(double, deathraySpeedMultiplier, 0.5) \
    X(double, deathrayTurnSpeed, 0.5)       \
    X(double, laserSpeedMultiplier, 3.25)   \
    X(double, laserLifespan, 200)           \
    X(double, laserCooldown, 24)            \
    X(double, rapidFireCooldown, 6)         \
    X(double, laserOverloadLevel2, 50)      \
    X(double, laserOverloadLevel3, 95)      \
    X(double, splitShotAngle, 10)           \
    X(double, rapidfireangle, 10)           \
    X(double, powerslideDuration, 45)       \
    X(double, respawnTimeout, 60)           \
    X(int32_t, invulnerabilityTimeout, 40)  \
    X(double, playerLanceOffsetX, 13)       \
    X(double, playerLanceOffsetY, 0)        \
    X(bool, analogSteering, false)          \
    X(bool, hardcoreAI, true)

// Power-ups, game speed and the match's rhythm: tunables that nothing
// writes during play. The drop-rate defaults are what the settings page
// switches a kind back on to.
#define ZV_GLOBALS_MATCH_TUNABLES(X)                              \
    X(double, initialPowerupDelay, 200)                           \
    X(double, powerupCap, 3)                                      \
    X(double, hasteDuration, 300)                                 \
    X(double, deathRayDuration, 210)                              \
    X(double, holdPositionDuration, 300)                          \
    X(double, rapidFireDuration, 300)                             \
    X(double, reverseDuration, 600)                               \
    X(double, splitShotDuration, 400)                             \
    X(int32_t, singlePlayerHeartMax, 12)                          \
    X(int32_t, livesPerGoldenHeart, 2)                            \
    X(int32_t, hasteDropRateDefault, 2)                           \
    X(int32_t, deathrayDropRateDefault, 1)                        \
    X(int32_t, rapidfireDropRateDefault, 2)                       \
    X(int32_t, reverseDropRateDefault, 1)                         \
    X(int32_t, sniperDropRateDefault, 2)                          \
    X(int32_t, tripleShotDropRateDefault, 2)                      \
    X(double, gameSpeedMultiplierIncrement, 0.02)                 \
    X(double, singlePlayerMaxSpeedMultiplier, 1.8)                \
    X(double, gameMinSpeedMultiplier, 0.6)                        \
    X(double, gameMaxSpeedMultiplier, 2)                          \
    X(int32_t, playerMaxCount, 4)                                 \
    X(LenientArray<int32_t>, fragLimitDefaults, 5, 10, 15, 20)    \
    X(bool, JoinMode, true) /* handed to every computer knight */ \
    X(double, musicVolume, 0.7)                                   \
    X(double, doubleKillMaxTime, 50)                              \
    X(double, tripleKillMaxTime, 100)                             \
    X(double, SetupStateSimpleSeconds, 5)                         \
    X(bool, UseExhibitionScreen, false)                           \
    X(bool, AttractMode, false)                                   \
    X(bool, DisableMusic, false)

// What the set-up and settings pages choose and a match reads. A drop
// rate is how often its kind occurs in the spawn pool (0: switched off);
// settingsValues stays empty until the settings page first saves. The
// single-player match raises its own spawn delay and computer cap.
#define ZV_GLOBALS_SETTINGS(X)                                \
    X(LenientArray<bool>, setupPlayerIsHuman, )               \
    X(LenientArray<bool>, setupPlayerIsAI, )                  \
    X(int32_t, fragLimit, 0)                                  \
    X(std::optional<LenientArray<int32_t>>, settingsValues, ) \
    X(bool, settingsSharedSingle, false)                      \
    X(int32_t, multiplayerAISetting, 10)                      \
    X(bool, lanceOnly, false)                                 \
    X(double, gameSpeedBase, 1)                               \
    X(double, powerupSpawnDelay, 500)                         \
    X(double, powerupChanceToBeRandom, 0.1)                   \
    X(double, powerupChanceToAffectAll, 0.1)                  \
    X(double, powerupDurationModifier, 1)                     \
    X(int32_t, hasteDropRate, 2)                              \
    X(int32_t, deathrayDropRate, 1)                           \
    X(int32_t, rapidfireDropRate, 2)                          \
    X(int32_t, reverseDropRate, 1)                            \
    X(int32_t, sniperDropRate, 2)                             \
    X(int32_t, tripleShotDropRate, 2)                         \
    X(int32_t, heartDropRate, 2)                              \
    X(int32_t, singleplayerAICap, 20)

// What a match (and the developer commands) write while it runs.
// elapsedTime is the real milliseconds between the two latest frame events,
// measured by the shell's game object at each frame event before that
// frame's update steps; the knights, lances and shots correct their pace
// for late frames by it.
#define ZV_GLOBALS_MATCH_STATE(X)           \
    X(int32_t, elapsedTime, 0)              \
    X(double, gameSpeedMultiplier, 1)       \
    X(bool, singlePlayerGameStarted, false) \
    X(bool, gameOver, false)                \
    X(bool, gameOverStopEverything, false)  \
    X(bool, debugMoveOnShoot, false)        \
    X(bool, debugShowRigidDebug, false)

// Names, colours and places by player id; the match gives the knights their
// names and colours from here.
#define ZV_GLOBALS_PLAYERS(X)                                                                                 \
    X(LenientArray<std::string>, playerNames, "EARL EARL THE EARLY EARL", "DAVA ZODOZERU ZUV UDOR",           \
      "BARONESS BLANCHE THE BRUTEFORCE", "DUKE DWAYNE THE DASTARDLY")                                         \
    X(LenientArray<int32_t>, lazerColors, static_cast<int32_t>(0xFF00C7FF), static_cast<int32_t>(0xFFFFFF00), \
      static_cast<int32_t>(0xFFFF008B), static_cast<int32_t>(0xFF00FF00))                                     \
    X(LenientArray<core::Ref<orb::util::OrbPoint>>, playerStartingPositionsProportional,                      \
      core::make<orb::util::OrbPoint>(0.2, 0.8), core::make<orb::util::OrbPoint>(0.8, 0.8),                   \
      core::make<orb::util::OrbPoint>(0.2, 0.2), core::make<orb::util::OrbPoint>(0.8, 0.2))                   \
    X(LenientArray<double>, playerStartingAngles, 0, 180, 0, 180)                                             \
    X(core::Ref<orb::util::OrbPoint>, singlePlayerStartingPositionsProportional,                              \
      core::make<orb::util::OrbPoint>(0.2, 0.5))

// Key bindings by player id (key names of the engine keyboard). keyBack is
// the keyboard's back key and must be no player's key: up to four players
// share one keyboard, and a steering key that also meant back would throw the
// others out of the set-up and results pages.
#define ZV_GLOBALS_KEYS(X)                                         \
    X(LenientArray<std::string>, keyLeft, "LEFT", "A", "F", "J")   \
    X(LenientArray<std::string>, keyRight, "RIGHT", "D", "H", "L") \
    X(LenientArray<std::string>, keySlide, "DOWN", "S", "G", "K")  \
    X(LenientArray<std::string>, keyShoot, "UP", "W", "T", "I")    \
    X(std::string, keyQuit, "R")                                   \
    X(std::string, keyAccept, "ENTER")                             \
    X(std::string, keyBack, "ESCAPE")

// The draw layers of the running match, replaced by every match; null until
// the first.
#define ZV_GLOBALS_LAYERS(X)                                       \
    X(core::Ref<orb::group::OrbGroup>, playerLayer, nullptr)       \
    X(core::Ref<orb::group::OrbGroup>, lanceLayer, nullptr)        \
    X(core::Ref<orb::group::OrbGroup>, laserLayer, nullptr)        \
    X(core::Ref<orb::group::OrbGroup>, bloodLayer, nullptr)        \
    X(core::Ref<orb::group::OrbGroup>, uiLayer, nullptr)           \
    X(core::Ref<orb::group::OrbGroup>, respawnLayer, nullptr)      \
    X(core::Ref<orb::group::OrbGroup>, bloodParts, nullptr)        \
    X(core::Ref<orb::group::OrbGroup>, collisionLayer, nullptr)    \
    X(core::Ref<orb::group::OrbGroup>, powerUpLayer, nullptr)      \
    X(core::Ref<orb::group::OrbGroup>, powerUpShineLayer, nullptr) \
    X(core::Ref<orb::group::OrbGroup>, screenBorderLayer, nullptr) \
    X(core::Ref<orb::group::OrbGroup>, scoreScreenLayer, nullptr)  \
    X(core::Ref<orb::group::OrbGroup>, scoreScreenFrontLayer, nullptr)

// Every table above, in the order of the header.
#define ZV_GLOBALS_ALL(X)         \
    ZV_GLOBALS_KNIGHT_TUNABLES(X) \
    ZV_GLOBALS_MATCH_TUNABLES(X)  \
    ZV_GLOBALS_SETTINGS(X)        \
    ZV_GLOBALS_MATCH_STATE(X)     \
    ZV_GLOBALS_PLAYERS(X)         \
    ZV_GLOBALS_KEYS(X)            \
    ZV_GLOBALS_LAYERS(X)

#define ZV_GLOBALS_DECLARE(type, name, ...) static type name;

class Globals {
public:
    Globals() = delete;

    ZV_GLOBALS_ALL(ZV_GLOBALS_DECLARE)

    // The physics callback types that tag knights, lances, lasers and
    // power-ups: made once at program start, in this order, and kept.
    static core::Ref<rigid::callbacks::CbType> collisionTypeHorse;
    static core::Ref<rigid::callbacks::CbType> collisionTypeLance;
    static core::Ref<rigid::callbacks::CbType> collisionTypeLaser;
    static core::Ref<rigid::callbacks::CbType> collisionTypePowerUp;

    // The number of slots that a human or a computer knight plays.
    static int32_t getActivePlayerCount();
    // min + (max - min) * r, r uniform in [0, 1) from the platform's source.
    static double randomFloat(double min = 0, double max = 1);
    // floor(min + (max - min) * r) as an Int: min up to max - 1.
    static int32_t randomInt(int32_t min = 0, int32_t max = 1);
    static double getDistance(const orb::util::OrbPoint& a, const orb::util::OrbPoint& b);

    // Puts every value back to its start value (the callback types stay:
    // they live as long as the program). For tests.
    static void resetForTests();
};

#undef ZV_GLOBALS_DECLARE

}  // namespace utilities
