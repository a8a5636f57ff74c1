/*
 * Registers Gamepad with the class system, directly under core::Object.
 */
#include "utilities/controllers/Gamepad.h"

namespace utilities::controllers {

CORE_DEFINE_CLASS(Gamepad, "utilities.controllers.Gamepad", core::Object)

}  // namespace utilities::controllers
