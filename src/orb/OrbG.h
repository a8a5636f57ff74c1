#pragma once
// The registry of the running game: the one place where the engine and the
// game find the game object, its size and timing, the world bounds of the
// overlap queries, the keyboard and the front ends (inputs, cameras, sounds,
// plugins, the graphics cache, the signals and the debugging aids). Only
// static members; the front ends are built by the static initialiser, in a
// fixed order, and live for the whole run: they are reset, never replaced.
//
// Requests that change the running game (switchState, resetState,
// resetGame) are deferred: the game object carries them out at the start of
// its next update step, never in the middle of one.

#include <cstdint>
#include <string>

#include "core/Object.h"
#include "orb/util/FunctionValue.h"

namespace platform::display {
class Stage;
}
namespace orb::util {
class OrbRect;
class OrbSave;
}  // namespace orb::util
namespace orb::input::keyboard {
class OrbKeyboard;
}
namespace orb::system {
class OrbVersion;
}
namespace orb::system::scaleModes {
class BaseScaleMode;
}
namespace orb::system::frontEnds {
class BitmapFrontEnd;
class BitmapLogFrontEnd;
class CameraFrontEnd;
class ConsoleFrontEnd;
class DebuggerFrontEnd;
class InputFrontEnd;
class LogFrontEnd;
class PluginFrontEnd;
class SignalFrontEnd;
class SoundFrontEnd;
class VCRFrontEnd;
class WatchFrontEnd;
}  // namespace orb::system::frontEnds

namespace orb {

class OrbBasic;
class OrbCamera;
class OrbGame;
class OrbSprite;
class OrbState;

class OrbG {
public:
    OrbG() = delete;

    // The callbacks of the overlap queries, called with each overlapping
    // pair: process decides (and may act), notify follows an accepted pair.
    using NotifyCallback = util::FunctionValue<void(OrbBasic*, OrbBasic*)>;
    using ProcessCallback = util::FunctionValue<bool(OrbBasic*, OrbBasic*)>;

    static const core::Ref<system::OrbVersion> VERSION;

    // The game object; set once by init.
    static core::Ref<OrbGame> game;
    // The game's size in game pixels.
    static int32_t width;
    static int32_t height;
    // Losing focus pauses the game.
    static bool autoPause;
    // Update steps of a fixed length (else one step per frame of the frame's
    // length, at most maxElapsed).
    static bool fixedTimestep;
    static double timeScale;
    // Seconds of game time of the current update step; timers, motion and
    // particles advance by it.
    static double elapsed;
    static double maxElapsed;
    // Written through set_fullscreen.
    static bool fullscreen;
    // Written through set_drawFramerate.
    static int32_t drawFramerate;
    // The area the overlap queries cover.
    static core::Ref<util::OrbRect> worldBounds;
    static int32_t worldDivisions;
    // The main camera: the first camera of the camera front end.
    static core::Ref<OrbCamera> camera;
    static core::Ref<input::keyboard::OrbKeyboard> keys;

    // The engine's save slot (named "orb" once the game starts).
    static core::Ref<util::OrbSave> save;
    static core::Ref<system::frontEnds::InputFrontEnd> inputs;
    static core::Ref<system::frontEnds::ConsoleFrontEnd> console;
    static core::Ref<system::frontEnds::LogFrontEnd> log;
    static core::Ref<system::frontEnds::BitmapLogFrontEnd> bitmapLog;
    static core::Ref<system::frontEnds::WatchFrontEnd> watch;
    static core::Ref<system::frontEnds::DebuggerFrontEnd> debugger;
    static core::Ref<system::frontEnds::VCRFrontEnd> vcr;
    static core::Ref<system::frontEnds::BitmapFrontEnd> bitmap;
    static core::Ref<system::frontEnds::CameraFrontEnd> cameras;
    // The plugins, updated and drawn once per step outside any state.
    static core::Ref<system::frontEnds::PluginFrontEnd> plugins;
    static core::Ref<system::frontEnds::SoundFrontEnd> sound;
    static core::Ref<system::frontEnds::SignalFrontEnd> signals;
    // Written through set_scaleMode.
    static core::Ref<system::scaleModes::BaseScaleMode> _scaleMode;

    // Run once by the game object's constructor.
    static void init(OrbGame* game, int32_t width, int32_t height, double zoom);
    // Run by every game reset (the first in the game object's create).
    static void reset();

    // The state is a new instance, not yet created; it comes in at the start
    // of the next update step. A null state is refused with core::Error.
    static void switchState(const core::Ref<OrbState>& state);
    // Requests a new instance of the current state's class.
    static void resetState();
    static void resetGame();
    static void resizeGame(int32_t width, int32_t height);

    // Every overlapping pair of the two sets (or of the first set with
    // itself) through a quad tree over the world bounds. A null first
    // argument means the current state; the same object twice tests it
    // against itself. A callback that starts another query raises
    // core::Error: the query's working state is shared.
    static bool overlap(OrbBasic* objectOrGroup1 = nullptr, OrbBasic* objectOrGroup2 = nullptr,
                        NotifyCallback notifyCallback = nullptr, ProcessCallback processCallback = nullptr);
    // overlap with the objects' separation as the process callback.
    static bool collide(OrbBasic* objectOrGroup1 = nullptr, OrbBasic* objectOrGroup2 = nullptr,
                        NotifyCallback notifyCallback = nullptr);
    static bool pixelPerfectOverlap(OrbSprite* sprite1, OrbSprite* sprite2, int32_t alphaTolerance = 255,
                                    OrbCamera* camera = nullptr);
    // An address without an "http://" or "https://" scheme gets "http://".
    static void openURL(const std::string& url, const std::string& target = "_blank");

    // Frame rates must be positive: 0 and below raise core::Error, and so do
    // update rates above 1000, whose step would be shorter than 1 ms.
    static int32_t get_updateFramerate();
    static int32_t set_updateFramerate(int32_t value);
    static int32_t set_drawFramerate(int32_t value);
    static bool set_fullscreen(bool value);
    static system::scaleModes::BaseScaleMode* get_scaleMode();
    static system::scaleModes::BaseScaleMode* set_scaleMode(const core::Ref<system::scaleModes::BaseScaleMode>& mode);
    // The stage of the platform's root container, or null before the window.
    static platform::display::Stage* get_stage();
    // The game's current state, or null before the first switch.
    static OrbState* get_state();
};

}  // namespace orb
