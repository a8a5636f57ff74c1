#pragma once
// The game's input mapping. This holds what the shell needs of it: its
// initialisation, with or without two players per gamepad.

namespace utilities {

class InputHelper {
public:
    InputHelper() = delete;

    static bool twoPlayersPerGamepad;

    static void Init(bool twoPlayersPerGamepad = false);
};

}  // namespace utilities
