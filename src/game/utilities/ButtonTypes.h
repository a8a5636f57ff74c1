#pragma once
// The logical buttons the game asks about. Game code never names a key or a
// pad button: it asks the input mapping (InputHelper) about a player's
// logical button, and the mapping turns it into keys and pad codes. O, U, Y
// and A are the face buttons of a four-button pad.
//
// Two values are the same button exactly when their indices are equal; the
// index is what the input mapping decides by.

#include <cstdint>
#include <string>

namespace utilities {

enum class ButtonTypes : int32_t {
    AnalogStick = 0,
    Shoot = 1,
    Slide = 2,
    Left = 3,
    Right = 4,
    Up = 5,
    Down = 6,
    O = 7,
    U = 8,
    Y = 9,
    A = 10,
    ShoulderLeft = 11,
    ShoulderRight = 12,
    StartButton = 13,
    Accept = 14,
};

constexpr int32_t kButtonTypesCount = 15;

constexpr int32_t index(ButtonTypes button) noexcept { return static_cast<int32_t>(button); }

// "ButtonTypes." followed by the value's name, e.g. "ButtonTypes.Shoot".
std::string toString(ButtonTypes button);

}  // namespace utilities
