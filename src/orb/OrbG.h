#pragma once
// The registry of the running game: the one place where the engine and the
// game find its timing, its save slot and its front ends. Only static members;
// the front ends are built by the static initialiser, in a fixed order, and
// live for the whole run.

#include "core/Object.h"

namespace orb::util {
class OrbRect;
class OrbSave;
}  // namespace orb::util
namespace orb::system::frontEnds {
class DebuggerFrontEnd;
class PluginFrontEnd;
}  // namespace orb::system::frontEnds

namespace orb {

class OrbCamera;

class OrbG {
public:
    OrbG() = delete;

    // Factor from the fixed step to the game time of one update step.
    static double timeScale;
    // Seconds of game time of the current update step; timers, motion and
    // particles advance by it.
    static double elapsed;

    // The engine's save slot (named "orb" once the game starts).
    static core::Ref<util::OrbSave> save;
    static core::Ref<system::frontEnds::DebuggerFrontEnd> debugger;
    // The plugins, updated and drawn once per step outside any state.
    static core::Ref<system::frontEnds::PluginFrontEnd> plugins;

    // The main camera: the default of every screen-space operation.
    static core::Ref<OrbCamera> camera;
    // The area of the world in which objects count as present.
    static core::Ref<util::OrbRect> worldBounds;
};

}  // namespace orb
