#pragma once
// The game's picture catalogue: every fixed picture of the arena, the
// power-ups, the splash, menu, loading, results and kiosk screens has one
// id, a class-wide string holding the asset path of its PNG file; builders
// give the path of a picture that exists once per player (files numbered 1
// to 4 for player ids 0 to 3); randomColor makes a random opaque colour.
//
// A class without instances, filled once at program start. The paths bind
// the packaged files letter for letter. A missing file is the loader's
// concern: it traces once and shows the default picture.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/Record.h"

namespace utilities {

class Graphics {
public:
    Graphics() = delete;

    // Arena, power-up and splash pictures.
    static const std::string background;
    static const std::string holdBackToQuit;
    static const std::string laser;
    static const std::string powerUpDeathray;
    static const std::string powerUpHaste;
    static const std::string powerUpHoldposition;
    static const std::string powerUpRapidfire;
    static const std::string powerUpReverse;
    static const std::string powerUpTripleshot;
    static const std::string powerUpRandom;
    static const std::string powerUpShine;
    static const std::string powerUpHeart;
    static const std::string singleHearts;
    static const std::string splashYav;
    static const std::string splashQuentarlo;
    static const std::string splashZorp;
    static const std::string splashVroktz;
    static const std::string splashExclamation;

    // Menu, loading and results pictures.
    static const std::string mainSingle;
    static const std::string mainMulti;
    static const std::string mainCredits;
    static const std::string mainInstructions;
    static const std::string multiController;
    static const std::string multiAvatarPortals;
    static const std::string multiPlayerIndicators;
    static const std::string multiKnightHeads;
    static const std::string multiBotHeads;
    static const std::string loadingKnightRide;
    static const std::string loadingBar;
    static const std::string loadingBarBack;
    static const std::string loadingHintBar;
    static const std::string loadingFill;
    static const std::string loadingTextBack;
    static const std::string settingsSlider;
    static const std::string scoreBackground;
    static const std::string scoreBackgroundSingle;
    static const std::string scoreBackgroundSingleMenu;
    static const std::string scoreMedals;
    static const std::string scoreArrowLeft;
    static const std::string scoreArrowRight;
    static const std::string scoreIcons;
    static const std::string scoreIconFaces;

    // Button pictures.
    static const std::string splashStart;
    static const std::string settingsSave;
    static const std::string settingsReset;
    static const std::string scoreRematch;
    static const std::string scoreRetry;
    static const std::string multiSettings;
    static const std::string multiAddBot;
    static const std::string multiPlay;
    static const std::string singlePlay;
    static const std::string multiJoin;
    static const std::string menuBack;

    // Kiosk setup pictures.
    static const std::string setupBackdrop;
    static const std::string setupChargeBarBackground;
    static const std::string setupControllerLayoutNormal;

    struct Entry {
        std::string_view id;
        const std::string* path;
    };
    // Every id with its path, in declaration order.
    static std::span<const Entry> catalogue();

    // The per-player pictures; the number in the file name is playerID + 1
    // in decimal, whatever the id.
    static std::string getSprite(int32_t playerID);
    static std::string getRespawnSprite(int32_t playerID);
    static std::string getHasteSprite(int32_t playerID);
    static std::string getLanceSprite(int32_t playerID);
    static std::string getDeathraySprite(int32_t playerID);
    static std::string getParticle(int32_t playerID);
    static std::string getSetupPlayerReady(int32_t playerID);
    static std::string getSetupPlayerDim(int32_t playerID);

    // An opaque 0xFFRRGGBB colour from three draws of the game's random
    // source, red first; each channel rounds draw * 255 to the nearest
    // whole number.
    static int32_t randomColor();

    // The builders and randomColor as function values, by name ("getSprite"
    // ... "randomColor"); a missing or null player id is 0. Null for any
    // other name.
    static core::Ref<core::Function> functionValue(std::string_view name);
};

}  // namespace utilities
