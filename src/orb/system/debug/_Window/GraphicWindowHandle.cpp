/*
 * Registers the window handle's picture class under its dotted name.
 */
#include "orb/system/debug/_Window/GraphicWindowHandle.h"

namespace orb::system::debug::_Window {

CORE_DEFINE_CLASS(GraphicWindowHandle, "orb.system.debug._Window.GraphicWindowHandle", EmbeddedBitmapData)

}  // namespace orb::system::debug::_Window
