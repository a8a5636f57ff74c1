/*
 * Registers the window close button's picture class under its dotted name.
 */
#include "orb/system/debug/_Window/GraphicCloseButton.h"

namespace orb::system::debug::_Window {

CORE_DEFINE_CLASS(GraphicCloseButton, "orb.system.debug._Window.GraphicCloseButton", EmbeddedBitmapData)

}  // namespace orb::system::debug::_Window
