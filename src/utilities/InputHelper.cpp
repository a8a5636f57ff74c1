/*
 * Keeps one program-wide two-players-per-gamepad flag, false until Init sets it.
 */
#include "utilities/InputHelper.h"

namespace utilities {

bool InputHelper::twoPlayersPerGamepad = false;

void InputHelper::Init(bool twoPlayersPerGamepad) { InputHelper::twoPlayersPerGamepad = twoPlayersPerGamepad; }

}  // namespace utilities
