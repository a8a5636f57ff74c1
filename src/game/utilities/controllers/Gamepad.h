#pragma once
// One joystick or game controller as the gamepad registry (Controller) sees
// it: which button codes are held now, at the latest frame shift and one
// frame before that, and the latest values of the axes the input mapping
// reads. Made and owned by the registry, one per device that sent an event.

#include "core/ClassInfo.h"
#include "utilities/LenientArray.h"

namespace utilities::controllers {

class Gamepad : public core::Object {
    CORE_CLASS(Gamepad)
public:
    Gamepad() = default;

    // By button code: now (written by the event handlers), at the latest
    // frame shift, and one frame before it.
    LenientArray<bool> buttonPressed;
    LenientArray<bool> buttonPressedLast;
    LenientArray<bool> buttonPressedLastLast;
    // By axis number: the latest values of axes 0, 1, 3, 4, 11 and 14.
    LenientArray<double> axis;
};

}  // namespace utilities::controllers
