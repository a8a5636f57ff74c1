#include "orb/system/OrbAssets.h"

namespace orb::system {

std::string OrbAssets::FONT_DEBUGGER = "Arial";

}  // namespace orb::system
