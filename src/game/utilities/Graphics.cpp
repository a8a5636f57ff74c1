/*
 * Supplies picture paths in two ways: fixed strings set up at program start, and names built on
 * demand from a player id. The fixed strings are also listed in a lookup table that points at them
 * instead of copying them, so each path is spelled out once. The per-player builders share one
 * numbering helper and differ only in folder and suffix. A by-name lookup wraps those builders and
 * the random colour as callable values for callers that hold only a name. Nothing here opens a
 * file or checks that one exists.
 */
#include "utilities/Graphics.h"

#include <array>
#include <cmath>
#include <span>
#include <utility>

#include "core/Number.h"
#include "platform/system/Random.h"

namespace utilities {

// The id and the file name are separate things: renaming a member leaves its picture alone, while
// changing a letter of the path points it at another file. Each string here also needs its
// declaration in the header and its row in catalogue().
const std::string Graphics::background = "assets/background.png";
const std::string Graphics::holdBackToQuit = "assets/holdbacktoquit.png";
const std::string Graphics::laser = "assets/laser.png";
const std::string Graphics::powerUpDeathray = "assets/powerups/deathray.png";
const std::string Graphics::powerUpHaste = "assets/powerups/haste.png";
const std::string Graphics::powerUpHoldposition = "assets/powerups/holdposition.png";
const std::string Graphics::powerUpRapidfire = "assets/powerups/rapidfire.png";
const std::string Graphics::powerUpReverse = "assets/powerups/reverse.png";
const std::string Graphics::powerUpTripleshot = "assets/powerups/tripleshot.png";
const std::string Graphics::powerUpRandom = "assets/powerups/random.png";
const std::string Graphics::powerUpShine = "assets/powerups/powerup-shine.png";
const std::string Graphics::powerUpHeart = "assets/powerups/heart.png";
const std::string Graphics::singleHearts = "assets/singleHearts.png";
// Here the file name turns the id's words round (yavSplash.png), unlike the splash pictures below
// it, so the path can't be derived from the id.
const std::string Graphics::splashYav = "assets/menu_ouya/yavSplash.png";
const std::string Graphics::splashQuentarlo = "assets/menu_ouya/splashQuentarlo.png";
const std::string Graphics::splashZorp = "assets/menu_ouya/splashZorp.png";
const std::string Graphics::splashVroktz = "assets/menu_ouya/splashVroktz.png";
const std::string Graphics::splashExclamation = "assets/menu_ouya/splashExclamation.png";
const std::string Graphics::mainSingle = "assets/menu_ouya/mainSingle.png";
const std::string Graphics::mainMulti = "assets/menu_ouya/mainMulti.png";
const std::string Graphics::mainCredits = "assets/menu_ouya/mainCredits.png";
const std::string Graphics::mainInstructions = "assets/menu_ouya/mainInstructions.png";
const std::string Graphics::multiController = "assets/menu_ouya/multiController.png";
const std::string Graphics::multiAvatarPortals = "assets/menu_ouya/multiAvatarPortals.png";
const std::string Graphics::multiPlayerIndicators = "assets/menu_ouya/multiPlayerIndicators.png";
const std::string Graphics::multiKnightHeads = "assets/menu_ouya/multiKnightHeads.png";
const std::string Graphics::multiBotHeads = "assets/menu_ouya/multiBotHeads.png";
const std::string Graphics::loadingKnightRide = "assets/menu_ouya/loadingKnightRide.png";
const std::string Graphics::loadingBar = "assets/menu_ouya/loadingBar.png";
const std::string Graphics::loadingBarBack = "assets/menu_ouya/loadingBarBack.png";
const std::string Graphics::loadingHintBar = "assets/menu_ouya/loadingHintBar.png";
const std::string Graphics::loadingFill = "assets/menu_ouya/loadingFill.png";
const std::string Graphics::loadingTextBack = "assets/menu_ouya/loadingTextBack.png";
const std::string Graphics::settingsSlider = "assets/menu_ouya/settingsSlider.png";
// The three score backgrounds have "Portal" in their file names but not in their ids.
const std::string Graphics::scoreBackground = "assets/menu_ouya/scorePortalBackground.png";
const std::string Graphics::scoreBackgroundSingle = "assets/menu_ouya/scorePortalBackgroundSingle.png";
const std::string Graphics::scoreBackgroundSingleMenu = "assets/menu_ouya/scorePortalBackgroundSingleMenu.png";
const std::string Graphics::scoreMedals = "assets/menu_ouya/scoreMedals.png";
const std::string Graphics::scoreArrowLeft = "assets/menu_ouya/scoreArrowLeft.png";
const std::string Graphics::scoreArrowRight = "assets/menu_ouya/scoreArrowRight.png";
const std::string Graphics::scoreIcons = "assets/menu_ouya/scoreIcons.png";
const std::string Graphics::scoreIconFaces = "assets/menu_ouya/scoreIconFaces.png";
// From here to menuBack the pictures lie in menu_xbox. An id's prefix therefore doesn't tell its
// folder: settingsSlider is in menu_ouya, settingsSave in menu_xbox.
const std::string Graphics::splashStart = "assets/menu_xbox/splashStart.png";
const std::string Graphics::settingsSave = "assets/menu_xbox/settingsSave.png";
const std::string Graphics::settingsReset = "assets/menu_xbox/settingsReset.png";
const std::string Graphics::scoreRematch = "assets/menu_xbox/scoreRematch.png";
const std::string Graphics::scoreRetry = "assets/menu_xbox/scoreRetry.png";
const std::string Graphics::multiSettings = "assets/menu_xbox/multiSettings.png";
const std::string Graphics::multiAddBot = "assets/menu_xbox/multiAddBot.png";
const std::string Graphics::multiPlay = "assets/menu_xbox/multiPlay.png";
const std::string Graphics::singlePlay = "assets/menu_xbox/singlePlay.png";
const std::string Graphics::multiJoin = "assets/menu_xbox/multiJoin.png";
const std::string Graphics::menuBack = "assets/menu_xbox/menuBack.png";
// The file is plain setup.png, not setupBackdrop.png. The ready and dim pictures that the builders
// name lie in this same folder.
const std::string Graphics::setupBackdrop = "assets/menu_exhibition/setup.png";
const std::string Graphics::setupChargeBarBackground = "assets/menu_exhibition/setupChargeBarBackground.png";
const std::string Graphics::setupControllerLayoutNormal = "assets/menu_exhibition/setupControllerLayoutNormal.png";

// Returns a view of a table that is built on the first call and then lives until the program ends,
// so callers may keep the span. The rows hold the addresses of the strings above, and a path read
// through them is the member itself. Code that runs during another file's static initialisation
// may come before those strings are constructed and must not read the paths.
std::span<const Graphics::Entry> Graphics::catalogue() {
    // The size must match the number of rows. With one row too many the code doesn't compile, but
    // with one too few it does, and the last entry then has an empty id and a null path, which a
    // reader that follows the pointer would crash on. Change the number together with the rows.
    static const std::array<Entry, 56> entries{{
        {"background", &background},
        {"holdBackToQuit", &holdBackToQuit},
        {"laser", &laser},
        {"powerUpDeathray", &powerUpDeathray},
        {"powerUpHaste", &powerUpHaste},
        {"powerUpHoldposition", &powerUpHoldposition},
        {"powerUpRapidfire", &powerUpRapidfire},
        {"powerUpReverse", &powerUpReverse},
        {"powerUpTripleshot", &powerUpTripleshot},
        {"powerUpRandom", &powerUpRandom},
        {"powerUpShine", &powerUpShine},
        {"powerUpHeart", &powerUpHeart},
        {"singleHearts", &singleHearts},
        {"splashYav", &splashYav},
        {"splashQuentarlo", &splashQuentarlo},
        {"splashZorp", &splashZorp},
        {"splashVroktz", &splashVroktz},
        {"splashExclamation", &splashExclamation},
        {"mainSingle", &mainSingle},
        {"mainMulti", &mainMulti},
        {"mainCredits", &mainCredits},
        {"mainInstructions", &mainInstructions},
        {"multiController", &multiController},
        {"multiAvatarPortals", &multiAvatarPortals},
        {"multiPlayerIndicators", &multiPlayerIndicators},
        {"multiKnightHeads", &multiKnightHeads},
        {"multiBotHeads", &multiBotHeads},
        {"loadingKnightRide", &loadingKnightRide},
        {"loadingBar", &loadingBar},
        {"loadingBarBack", &loadingBarBack},
        {"loadingHintBar", &loadingHintBar},
        {"loadingFill", &loadingFill},
        {"loadingTextBack", &loadingTextBack},
        {"settingsSlider", &settingsSlider},
        {"scoreBackground", &scoreBackground},
        {"scoreBackgroundSingle", &scoreBackgroundSingle},
        {"scoreBackgroundSingleMenu", &scoreBackgroundSingleMenu},
        {"scoreMedals", &scoreMedals},
        {"scoreArrowLeft", &scoreArrowLeft},
        {"scoreArrowRight", &scoreArrowRight},
        {"scoreIcons", &scoreIcons},
        {"scoreIconFaces", &scoreIconFaces},
        {"splashStart", &splashStart},
        {"settingsSave", &settingsSave},
        {"settingsReset", &settingsReset},
        {"scoreRematch", &scoreRematch},
        {"scoreRetry", &scoreRetry},
        {"multiSettings", &multiSettings},
        {"multiAddBot", &multiAddBot},
        {"multiPlay", &multiPlay},
        {"singlePlay", &singlePlay},
        {"multiJoin", &multiJoin},
        {"menuBack", &menuBack},
        {"setupBackdrop", &setupBackdrop},
        {"setupChargeBarBackground", &setupChargeBarBackground},
        {"setupControllerLayoutNormal", &setupControllerLayoutNormal},
    }};
    return entries;
}

namespace {

// The player's number in file names: one more than the id, wrapping like the
// game's 32-bit integers.
std::string playerNumber(int32_t playerID) { return core::formatInt(core::wrapAdd(playerID, 1)); }

}  // namespace

// No range check is made: id 0 gives assets/p1sprite.png, 3 gives assets/p4sprite.png, and -1
// gives assets/p0sprite.png.
std::string Graphics::getSprite(int32_t playerID) { return "assets/p" + playerNumber(playerID) + "sprite.png"; }
std::string Graphics::getRespawnSprite(int32_t playerID) { return "assets/p" + playerNumber(playerID) + "respawn.png"; }
// Haste and deathray pictures lie in the powerups folder, unlike the sprite, respawn and lance
// pictures: id 2 gives assets/powerups/p3haste.png.
std::string Graphics::getHasteSprite(int32_t playerID) {
    return "assets/powerups/p" + playerNumber(playerID) + "haste.png";
}
std::string Graphics::getLanceSprite(int32_t playerID) { return "assets/p" + playerNumber(playerID) + "lance.png"; }
std::string Graphics::getDeathraySprite(int32_t playerID) {
    return "assets/powerups/p" + playerNumber(playerID) + "deathray.png";
}
std::string Graphics::getParticle(int32_t playerID) {
    return "assets/particles/p" + playerNumber(playerID) + "particle.png";
}
std::string Graphics::getSetupPlayerReady(int32_t playerID) {
    return "assets/menu_exhibition/p" + playerNumber(playerID) + "ready.png";
}
std::string Graphics::getSetupPlayerDim(int32_t playerID) {
    return "assets/menu_exhibition/p" + playerNumber(playerID) + "dim.png";
}

// Returns the colour as a signed number, so it is negative because the top byte is 0xFF. Draws of
// 0.5, 0 and 0.999 give channels 128, 0 and 255, thus 0xFF8000FF, or -8388353.
int32_t Graphics::randomColor() {
    // Adding 0.5 before the floor rounds to nearest, so draws from [0, 1) reach both 0 and 255.
    // These two ends come up about half as often as the values between, since only half a step
    // rounds to each.
    auto channel = [] { return static_cast<uint32_t>(std::floor(platform::system::Random::uniform() * 255 + 0.5)); };
    // Three separate statements fix the order of the draws. Inside one sum the compiler could make
    // the calls in any order, and the same random sequence could then give different colours.
    const uint32_t red = channel();
    const uint32_t green = channel();
    const uint32_t blue = channel();
    // The sum is unsigned because 0xFF000000 doesn't fit a signed 32-bit integer. Each channel is
    // at most 255, so none carries into the next byte.
    return static_cast<int32_t>(0xFF000000u + red * 65536u + green * 256u + blue);
}

// Matches the whole name, case included. The result takes its arguments as a span of values,
// whatever the wrapped function's own signature.
core::Ref<core::Function> Graphics::functionValue(std::string_view name) {
    using Args = std::span<const core::Value>;
    // Handled apart from the table because randomColor takes no player id and returns a number
    // instead of a string. Arguments passed to it are ignored, and each call draws a new colour.
    if (name == "randomColor") return core::make<core::Function>([](Args) { return core::Value(randomColor()); });
    // A new per-player builder needs a row here to be found by name, and it must have the same
    // signature: one id in, a path out.
    static const std::array<std::pair<std::string_view, std::string (*)(int32_t)>, 8> builders{{
        {"getSprite", &getSprite},
        {"getRespawnSprite", &getRespawnSprite},
        {"getHasteSprite", &getHasteSprite},
        {"getLanceSprite", &getLanceSprite},
        {"getDeathraySprite", &getDeathraySprite},
        {"getParticle", &getParticle},
        {"getSetupPlayerReady", &getSetupPlayerReady},
        {"getSetupPlayerDim", &getSetupPlayerDim},
    }};
    for (const auto& [builderName, builder] : builders) {
        if (builderName != name) continue;
        // The function pointer is copied into the closure, so the returned value doesn't depend on
        // the loop's variables. Only the first argument is used. With none, the id is 0, so
        // calling "getSprite" without arguments gives assets/p1sprite.png.
        return core::make<core::Function>(
            [build = builder](Args args) { return core::Value(build(args.empty() ? 0 : args[0].asInt())); });
    }
    // Ids of fixed pictures such as "background" end here too, as they are strings and not
    // functions. Callers must check for null before calling the result.
    return nullptr;
}

}  // namespace utilities
