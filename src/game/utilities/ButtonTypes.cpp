/*
 * Looks up a button's name by its index, so the table must keep the enum's order; an index outside
 * it gives "ButtonTypes.?".
 */
#include "utilities/ButtonTypes.h"

namespace utilities {

std::string toString(ButtonTypes button) {
    static const char* const kNames[kButtonTypesCount] = {
        "AnalogStick", "Shoot", "Slide", "Left",         "Right",         "Up",          "Down",  "O",
        "U",           "Y",     "A",     "ShoulderLeft", "ShoulderRight", "StartButton", "Accept"};
    const int32_t i = index(button);
    return std::string("ButtonTypes.") + (i >= 0 && i < kButtonTypesCount ? kNames[i] : "?");
}

}  // namespace utilities
