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

class Globals {
public:
    Globals() = delete;

    // Knights, lasers and lances.
    static double playerBaseSpeed;
    static double playerBaseTurnSpeed;
    static double playerLife;
    static double hasteMultiplier;
    static double deathraySpeedMultiplier;
    static double deathrayTurnSpeed;
    static double laserSpeedMultiplier;
    static double laserLifespan;
    static double laserCooldown;
    static double rapidFireCooldown;
    static double laserOverloadLevel2;
    static double laserOverloadLevel3;
    static double splitShotAngle;
    static double rapidfireangle;
    static double powerslideDuration;
    static double respawnTimeout;
    static int32_t invulnerabilityTimeout;
    static double playerLanceOffsetX;
    static double playerLanceOffsetY;
    static bool lanceOnly;
    static bool analogSteering;
    static bool hardcoreAI;
    static bool debugMoveOnShoot;
    static bool debugShowRigidDebug;

    // Power-ups.
    static double initialPowerupDelay;
    static double powerupSpawnDelay;
    static double powerupCap;
    static double powerupChanceToBeRandom;
    static double powerupChanceToAffectAll;
    static double powerupDurationModifier;
    static double hasteDuration;
    static double deathRayDuration;
    static double holdPositionDuration;
    static double rapidFireDuration;
    static double reverseDuration;
    static double splitShotDuration;
    static int32_t singlePlayerHeartMax;
    static int32_t livesPerGoldenHeart;

    // Power-up weights: how often each kind occurs in the spawn pool. The
    // settings page switches a kind off (0) or back on (its default twin).
    static int32_t hasteDropRate;
    static int32_t deathrayDropRate;
    static int32_t rapidfireDropRate;
    static int32_t reverseDropRate;
    static int32_t sniperDropRate;
    static int32_t tripleShotDropRate;
    static int32_t heartDropRate;
    static int32_t hasteDropRateDefault;
    static int32_t deathrayDropRateDefault;
    static int32_t rapidfireDropRateDefault;
    static int32_t reverseDropRateDefault;
    static int32_t sniperDropRateDefault;
    static int32_t tripleShotDropRateDefault;

    // Real milliseconds between the two latest frame events, measured by the
    // shell's game object at each frame event before that frame's update
    // steps; the knights, lances and shots correct their pace for late
    // frames by it.
    static int32_t elapsedTime;

    // Game speed.
    static double gameSpeedMultiplier;
    static double gameSpeedBase;
    static double gameSpeedMultiplierIncrement;
    static double singlePlayerMaxSpeedMultiplier;
    static double gameMinSpeedMultiplier;
    static double gameMaxSpeedMultiplier;

    // Players, setup and shared match state.
    static int32_t playerMaxCount;
    static LenientArray<bool> setupPlayerIsHuman;
    static LenientArray<bool> setupPlayerIsAI;
    static bool singlePlayerGameStarted;
    static int32_t singleplayerAICap;
    static int32_t fragLimit;
    static LenientArray<int32_t> fragLimitDefaults;
    static bool gameOver;
    static bool gameOverStopEverything;
    // Empty until the settings page first saves.
    static std::optional<LenientArray<int32_t>> settingsValues;
    static bool settingsSharedSingle;
    static int32_t multiplayerAISetting;
    // Handed to every computer knight of a multiplayer match; play does not
    // depend on it.
    static bool JoinMode;
    static double musicVolume;
    static double doubleKillMaxTime;
    static double tripleKillMaxTime;
    static double SetupStateSimpleSeconds;
    static bool UseExhibitionScreen;
    static bool AttractMode;
    static bool DisableMusic;

    // Names, colours and places by player id.
    static LenientArray<std::string> playerNames;
    static LenientArray<int32_t> lazerColors;
    static LenientArray<core::Ref<orb::util::OrbPoint>> playerStartingPositionsProportional;
    static LenientArray<double> playerStartingAngles;
    static core::Ref<orb::util::OrbPoint> singlePlayerStartingPositionsProportional;

    // Key bindings by player id (key names of the engine keyboard).
    static LenientArray<std::string> keyLeft;
    static LenientArray<std::string> keyRight;
    static LenientArray<std::string> keySlide;
    static LenientArray<std::string> keyShoot;
    static std::string keyQuit;
    static std::string keyAccept;
    // The keyboard's back key. It must be no player's key: up to four
    // players share one keyboard, and a steering key that also meant back
    // would throw the others out of the set-up and results pages.
    static std::string keyBack;

    // The physics callback types that tag knights, lances, lasers and
    // power-ups: made once at program start, in this order, and kept.
    static core::Ref<rigid::callbacks::CbType> collisionTypeHorse;
    static core::Ref<rigid::callbacks::CbType> collisionTypeLance;
    static core::Ref<rigid::callbacks::CbType> collisionTypeLaser;
    static core::Ref<rigid::callbacks::CbType> collisionTypePowerUp;

    // The draw layers of the running match, replaced by every match; null
    // until the first.
    static core::Ref<orb::group::OrbGroup> playerLayer;
    static core::Ref<orb::group::OrbGroup> lanceLayer;
    static core::Ref<orb::group::OrbGroup> laserLayer;
    static core::Ref<orb::group::OrbGroup> bloodLayer;
    static core::Ref<orb::group::OrbGroup> uiLayer;
    static core::Ref<orb::group::OrbGroup> respawnLayer;
    static core::Ref<orb::group::OrbGroup> bloodParts;
    static core::Ref<orb::group::OrbGroup> collisionLayer;
    static core::Ref<orb::group::OrbGroup> powerUpLayer;
    static core::Ref<orb::group::OrbGroup> powerUpShineLayer;
    static core::Ref<orb::group::OrbGroup> screenBorderLayer;
    static core::Ref<orb::group::OrbGroup> scoreScreenLayer;
    static core::Ref<orb::group::OrbGroup> scoreScreenFrontLayer;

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

}  // namespace utilities
