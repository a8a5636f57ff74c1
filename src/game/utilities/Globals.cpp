/*
 * Holds the tuning values, match settings, key names and shared display layers that the rest of
 * the game reads and writes as plain statics. The definitions carry no values; applyStartValues
 * assigns them all except the collision types, once at program start and again for each test
 * reset. A few helpers for random numbers, distances and counting players sit beside them. A write
 * takes effect for the next reader and notifies nobody, so code that copied a value earlier keeps
 * the old one.
 */
#include "utilities/Globals.h"

#include <cmath>

#include "core/Number.h"
#include "orb/group/OrbGroup.h"
#include "orb/util/OrbPoint.h"
#include "platform/system/Random.h"
#include "rigid/callbacks/CbType.h"

namespace utilities {

// No initial values here on purpose of order: numbers and flags are zero until applyStartValues
// runs. A new static needs its definition in this list and its start value there, or a test reset
// would leave it as the last test set it.
double Globals::playerBaseSpeed;
double Globals::playerBaseTurnSpeed;
double Globals::playerLife;
double Globals::hasteMultiplier;
double Globals::deathraySpeedMultiplier;
double Globals::deathrayTurnSpeed;
double Globals::laserSpeedMultiplier;
double Globals::laserLifespan;
double Globals::laserCooldown;
double Globals::rapidFireCooldown;
double Globals::laserOverloadLevel2;
double Globals::laserOverloadLevel3;
double Globals::splitShotAngle;
double Globals::rapidfireangle;
double Globals::powerslideDuration;
double Globals::respawnTimeout;
int32_t Globals::invulnerabilityTimeout;
double Globals::playerLanceOffsetX;
double Globals::playerLanceOffsetY;
bool Globals::lanceOnly;
bool Globals::analogSteering;
bool Globals::hardcoreAI;
bool Globals::debugMoveOnShoot;
bool Globals::debugShowRigidDebug;
int32_t Globals::elapsedTime;

double Globals::initialPowerupDelay;
double Globals::powerupSpawnDelay;
double Globals::powerupCap;
double Globals::powerupChanceToBeRandom;
double Globals::powerupChanceToAffectAll;
double Globals::powerupDurationModifier;
double Globals::hasteDuration;
double Globals::deathRayDuration;
double Globals::holdPositionDuration;
double Globals::rapidFireDuration;
double Globals::reverseDuration;
double Globals::splitShotDuration;
int32_t Globals::singlePlayerHeartMax;
int32_t Globals::livesPerGoldenHeart;

int32_t Globals::hasteDropRate;
int32_t Globals::deathrayDropRate;
int32_t Globals::rapidfireDropRate;
int32_t Globals::reverseDropRate;
int32_t Globals::sniperDropRate;
int32_t Globals::tripleShotDropRate;
int32_t Globals::heartDropRate;
int32_t Globals::hasteDropRateDefault;
int32_t Globals::deathrayDropRateDefault;
int32_t Globals::rapidfireDropRateDefault;
int32_t Globals::reverseDropRateDefault;
int32_t Globals::sniperDropRateDefault;
int32_t Globals::tripleShotDropRateDefault;

double Globals::gameSpeedMultiplier;
double Globals::gameSpeedBase;
double Globals::gameSpeedMultiplierIncrement;
double Globals::singlePlayerMaxSpeedMultiplier;
double Globals::gameMinSpeedMultiplier;
double Globals::gameMaxSpeedMultiplier;

int32_t Globals::playerMaxCount;
LenientArray<bool> Globals::setupPlayerIsHuman;
LenientArray<bool> Globals::setupPlayerIsAI;
bool Globals::singlePlayerGameStarted;
int32_t Globals::singleplayerAICap;
int32_t Globals::fragLimit;
LenientArray<int32_t> Globals::fragLimitDefaults;
bool Globals::gameOver;
bool Globals::gameOverStopEverything;
// Empty is a state of its own, distinct from a list without entries.
std::optional<LenientArray<int32_t>> Globals::settingsValues;
bool Globals::settingsSharedSingle;
int32_t Globals::multiplayerAISetting;
bool Globals::JoinMode;
double Globals::musicVolume;
double Globals::doubleKillMaxTime;
double Globals::tripleKillMaxTime;
double Globals::SetupStateSimpleSeconds;
bool Globals::UseExhibitionScreen;
bool Globals::AttractMode;
bool Globals::DisableMusic;

LenientArray<std::string> Globals::playerNames;
LenientArray<int32_t> Globals::lazerColors;
LenientArray<core::Ref<orb::util::OrbPoint>> Globals::playerStartingPositionsProportional;
LenientArray<double> Globals::playerStartingAngles;
core::Ref<orb::util::OrbPoint> Globals::singlePlayerStartingPositionsProportional;

LenientArray<std::string> Globals::keyLeft;
LenientArray<std::string> Globals::keyRight;
LenientArray<std::string> Globals::keySlide;
LenientArray<std::string> Globals::keyShoot;
std::string Globals::keyQuit;
std::string Globals::keyAccept;
std::string Globals::keyBack;

// Compared with the other statics these are set only once, at program start, and not by
// applyStartValues.
core::Ref<rigid::callbacks::CbType> Globals::collisionTypeHorse;
core::Ref<rigid::callbacks::CbType> Globals::collisionTypeLance;
core::Ref<rigid::callbacks::CbType> Globals::collisionTypeLaser;
core::Ref<rigid::callbacks::CbType> Globals::collisionTypePowerUp;

// Counted references: a group stays alive as long as one of these holds it, even after the state
// that made it is gone.
core::Ref<orb::group::OrbGroup> Globals::playerLayer;
core::Ref<orb::group::OrbGroup> Globals::lanceLayer;
core::Ref<orb::group::OrbGroup> Globals::laserLayer;
core::Ref<orb::group::OrbGroup> Globals::bloodLayer;
core::Ref<orb::group::OrbGroup> Globals::uiLayer;
core::Ref<orb::group::OrbGroup> Globals::respawnLayer;
core::Ref<orb::group::OrbGroup> Globals::bloodParts;
core::Ref<orb::group::OrbGroup> Globals::collisionLayer;
core::Ref<orb::group::OrbGroup> Globals::powerUpLayer;
core::Ref<orb::group::OrbGroup> Globals::powerUpShineLayer;
core::Ref<orb::group::OrbGroup> Globals::screenBorderLayer;
core::Ref<orb::group::OrbGroup> Globals::scoreScreenLayer;
core::Ref<orb::group::OrbGroup> Globals::scoreScreenFrontLayer;

namespace {

// The start values, in one place so that tests can put them back.
void applyStartValues() {
    using G = Globals;
    G::playerBaseSpeed = 150;
    G::playerBaseTurnSpeed = 3;
    G::playerLife = 3;
    G::hasteMultiplier = 2;
    G::deathraySpeedMultiplier = 0.5;
    G::deathrayTurnSpeed = 0.5;
    G::laserSpeedMultiplier = 3.25;
    G::laserLifespan = 200;
    G::laserCooldown = 24;
    // A quarter of laserCooldown, so four of these fit into one normal cooldown.
    G::rapidFireCooldown = 6;
    G::laserOverloadLevel2 = 50;
    G::laserOverloadLevel3 = 95;
    G::splitShotAngle = 10;
    G::rapidfireangle = 10;
    G::powerslideDuration = 45;
    G::respawnTimeout = 60;
    G::invulnerabilityTimeout = 40;
    G::playerLanceOffsetX = 13;
    G::playerLanceOffsetY = 0;
    G::lanceOnly = false;
    G::analogSteering = false;
    G::hardcoreAI = true;
    G::debugMoveOnShoot = false;
    G::debugShowRigidDebug = false;
    G::elapsedTime = 0;

    G::initialPowerupDelay = 200;
    G::powerupSpawnDelay = 500;
    G::powerupCap = 3;
    G::powerupChanceToBeRandom = 0.1;
    G::powerupChanceToAffectAll = 0.1;
    G::powerupDurationModifier = 1;
    G::hasteDuration = 300;
    G::deathRayDuration = 210;
    G::holdPositionDuration = 300;
    G::rapidFireDuration = 300;
    G::reverseDuration = 600;
    G::splitShotDuration = 400;
    G::singlePlayerHeartMax = 12;
    G::livesPerGoldenHeart = 2;

    G::hasteDropRate = 2;
    G::deathrayDropRate = 1;
    G::rapidfireDropRate = 2;
    G::reverseDropRate = 1;
    G::sniperDropRate = 2;
    G::tripleShotDropRate = 2;
    G::heartDropRate = 2;
    // These repeat the live rates above, so a changed start value has to be changed in both
    // places. heartDropRate has no such twin.
    G::hasteDropRateDefault = 2;
    G::deathrayDropRateDefault = 1;
    G::rapidfireDropRateDefault = 2;
    G::reverseDropRateDefault = 1;
    G::sniperDropRateDefault = 2;
    G::tripleShotDropRateDefault = 2;

    G::gameSpeedMultiplier = 1;
    G::gameSpeedBase = 1;
    // Forty additions of 0.02 lead from the start value 1 to the 1.8 of
    // singlePlayerMaxSpeedMultiplier.
    G::gameSpeedMultiplierIncrement = 0.02;
    G::singlePlayerMaxSpeedMultiplier = 1.8;
    G::gameMinSpeedMultiplier = 0.6;
    G::gameMaxSpeedMultiplier = 2;

    // The limit of the loop in getActivePlayerCount. The lists per player below have four entries
    // each, so a higher count needs longer lists as well.
    G::playerMaxCount = 4;
    // Both lists start empty, and getActivePlayerCount still asks them for every index below
    // playerMaxCount; it goes through get for that.
    G::setupPlayerIsHuman = {};
    G::setupPlayerIsAI = {};
    G::singlePlayerGameStarted = false;
    G::singleplayerAICap = 20;
    // Starts at 0, which is not one of the four defaults in the next list.
    G::fragLimit = 0;
    G::fragLimitDefaults = {5, 10, 15, 20};
    G::gameOver = false;
    G::gameOverStopEverything = false;
    G::settingsValues.reset();
    G::settingsSharedSingle = false;
    G::multiplayerAISetting = 10;
    G::JoinMode = true;
    G::musicVolume = 0.7;
    G::doubleKillMaxTime = 50;
    G::tripleKillMaxTime = 100;
    G::SetupStateSimpleSeconds = 5;
    G::UseExhibitionScreen = false;
    G::AttractMode = false;
    G::DisableMusic = false;

    G::playerNames = {"EARL EARL THE EARLY EARL", "DAVA ZODOZERU ZUV UDOR", "BARONESS BLANCHE THE BRUTEFORCE",
                      "DUKE DWAYNE THE DASTARDLY"};
    // Indexed by player. The literals do not fit a signed 32-bit number, so the casts keep their
    // bits and make them negative. BackgroundGenerator draws indices 0 to 3 from this list, so it
    // must not get shorter.
    G::lazerColors = {static_cast<int32_t>(0xFF00C7FF), static_cast<int32_t>(0xFFFFFF00),
                      static_cast<int32_t>(0xFFFF008B), static_cast<int32_t>(0xFF00FF00)};
    // Fractions of the field's size, not pixels: on a field of 640 by 480 the first entry, (0.2,
    // 0.8), stands for (128, 384).
    G::playerStartingPositionsProportional = {
        core::make<orb::util::OrbPoint>(0.2, 0.8), core::make<orb::util::OrbPoint>(0.8, 0.8),
        core::make<orb::util::OrbPoint>(0.2, 0.2), core::make<orb::util::OrbPoint>(0.8, 0.2)};
    // Runs in step with the positions above: the starts at x 0.2 have the angle 0, those at x 0.8
    // have 180. Reordering one list means reordering the other.
    G::playerStartingAngles = {0, 180, 0, 180};
    G::singlePlayerStartingPositionsProportional = core::make<orb::util::OrbPoint>(0.2, 0.5);

    // One index across the four lists makes up one player's keys: index 1 has A, D, S and W. The
    // same key in two places would act for both.
    G::keyLeft = {"LEFT", "A", "F", "J"};
    G::keyRight = {"RIGHT", "D", "H", "L"};
    G::keySlide = {"DOWN", "S", "G", "K"};
    G::keyShoot = {"UP", "W", "T", "I"};
    G::keyQuit = "R";
    G::keyAccept = "ENTER";
    G::keyBack = "ESCAPE";

    // The loop goes over the addresses of the statics, so that the assignment clears the statics
    // themselves and not copies. A new layer has to be added here too, or its group would survive
    // a reset.
    for (auto* layer : {&G::playerLayer, &G::lanceLayer, &G::laserLayer, &G::bloodLayer, &G::uiLayer, &G::respawnLayer,
                        &G::bloodParts, &G::collisionLayer, &G::powerUpLayer, &G::powerUpShineLayer,
                        &G::screenBorderLayer, &G::scoreScreenLayer, &G::scoreScreenFrontLayer})
        *layer = nullptr;
}

// Runs after every static above is constructed (they are defined earlier in
// this file). The callback types are made here once: they live as long as
// the program and a reset of the other values keeps them.
[[maybe_unused]] const bool startValuesApplied = [] {
    // The order in which different source files initialise their statics is not fixed by the
    // language. A static elsewhere whose initialiser reads these values may therefore run first
    // and find zeros and null references.
    applyStartValues();
    Globals::collisionTypeHorse = core::make<rigid::callbacks::CbType>();
    Globals::collisionTypeLance = core::make<rigid::callbacks::CbType>();
    Globals::collisionTypeLaser = core::make<rigid::callbacks::CbType>();
    Globals::collisionTypePowerUp = core::make<rigid::callbacks::CbType>();
    return true;
}();

}  // namespace

// Counts slots, not flags: a slot marked both as AI and as human counts once. Slots at or above
// playerMaxCount are left out.
int32_t Globals::getActivePlayerCount() {
    int32_t count = 0;
    for (int32_t i = 0; i < playerMaxCount; ++i)
        if (setupPlayerIsAI.get(i) || setupPlayerIsHuman.get(i)) ++count;
    return count;
}

// Scales one uniform draw to the range: 0.5 between 1 and 3 gives 2. Equal bounds give that bound.
double Globals::randomFloat(double min, double max) { return min + (max - min) * platform::system::Random::uniform(); }

int32_t Globals::randomInt(int32_t min, int32_t max) {
    const double r = platform::system::Random::uniform();
    // With draws from 0 up to but not including 1, the result runs from min to max - 1: for 0 and
    // 10, a draw of 0.97 gives 9.7 and so 9. Callers rely on this when they pass a list's length
    // as max. floor keeps negative ranges even, as -2.7 becomes -3 where a plain cast would give
    // -2. The difference is taken in double, so bounds far apart do not overflow.
    return core::floatToInt(std::floor(static_cast<double>(min) + (static_cast<double>(max) - min) * r));
}

// The straight-line distance: from (0, 0) to (3, 4) it is 5. The order of the points does not
// matter.
double Globals::getDistance(const orb::util::OrbPoint& a, const orb::util::OrbPoint& b) {
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    return std::sqrt(dx * dx + dy * dy);
}

// Also lets go of the layers and empties the settings, so no test sees the groups of the one
// before.
void Globals::resetForTests() { applyStartValues(); }

}  // namespace utilities
