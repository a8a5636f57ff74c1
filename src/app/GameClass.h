#pragma once
// The game object of this game: the engine's game at 640 x 360 with 60
// updates and draws per second, starting in full screen with the engine's
// splash and then the first splash state; it installs the game's plugins and
// input mapping. It carries an on-screen frame counter, switched off, and
// measures the real time between frames into utilities::Globals::elapsedTime,
// where the game's objects read it.

#include <cstdint>

#include "orb/OrbGame.h"

namespace platform::text {
class TextField;
}

class GameClass : public orb::OrbGame {
    CORE_CLASS(GameClass)
public:
    GameClass();
    ~GameClass() override;

    // Shows the counter; nothing turns it on.
    bool useCustomFpsCounter = false;
    // The clock at the latest frame event and at the one before.
    int32_t myticks = 0;
    int32_t mytotal = 0;
    // Milliseconds and frame events counted since the counter last changed.
    int32_t timecounter = 0;
    int32_t framecounter = 0;
    core::Ref<platform::text::TextField> framecountertext;

    virtual void frameRateUpdate(platform::events::Event* event);
};
