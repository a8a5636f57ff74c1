#pragma once
// The game's input mapping: answers every input question of the game for a
// player id (0 to 3) and a logical button (ButtonTypes), from the player's
// keys (the key tables of Globals, read through the engine keyboard) and the
// player's pad codes (the gamepad registry, Controller). A second family
// asks about a button on every key binding and every pad at once: the menus,
// the pop-up dialog and the single-player knight use it.
//
// Two players may share one pad (twoPlayersPerGamepad): player p uses pad
// p / 2, the even player its left half and the odd player its right half.
//
// Up to four players also share the keyboard, so the key of the back button
// A (Globals::keyBack, ESCAPE) is no player's key: a player steering must
// never take another out of his slot or leave a page for everyone. That key
// answers A for every player id; a pad's A button only for its own index.
//
// A class without instances, used on the game's thread during update steps.

#include <cstdint>

#include "utilities/ButtonTypes.h"

namespace utilities {

class InputHelper {
public:
    InputHelper() = delete;

    static bool twoPlayersPerGamepad;

    // Stores the sharing flag and starts the pad registry afresh (every pad
    // must send an event again before it has an index).
    static void Init(bool twoPlayersPerGamepad = false);

    static bool justPressed(int32_t playerID, ButtonTypes button);
    static bool pressed(int32_t playerID, ButtonTypes button);
    static bool justReleased(int32_t playerID, ButtonTypes button);
    // The dead-zoned stick value for AnalogStick, 0 for any other button.
    static double axis(int32_t playerID, ButtonTypes button);

    static bool pressedOnAny(ButtonTypes button);
    static bool justPressedOnAny(ButtonTypes button);
    static bool justReleasedOnAny(ButtonTypes button);
};

}  // namespace utilities
