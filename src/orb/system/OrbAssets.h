#pragma once
// The engine's default assets. This holds what the engine core needs of it:
// the font name of the debugging texts and the start-up preparation.

#include <string>

namespace orb::system {

class OrbAssets {
public:
    OrbAssets() = delete;

    static std::string FONT_DEBUGGER;

    // Run once, at the end of the registry's init.
    static void init() {}
};

}  // namespace orb::system
