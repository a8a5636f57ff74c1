#pragma once
// The engine's start-up screen, shown once before the game's first state: on
// a black background it draws the engine's logo in five coloured pieces, one
// after another within two thirds of a second, names the engine beneath it
// in the colour of the latest piece, plays the jingle, fades logo and caption
// out over three seconds and then asks for the state the game starts with
// (OrbSplash::nextState).
//
// The logo and the caption are a platform vector sprite and text field put
// straight on the stage above the game, so cameras and zoom do not touch
// them; they are scaled like the game and placed again on every resize.
// While the splash runs, the keyboard is off, the game steps by real elapsed
// time and does not pause on focus loss; it gives back the settings it found
// (and turns the keyboard on) when it hands over.
//
// The pieces appear by engine timers and the fade is two engine tweens, all
// in game time; the jingle belongs to the sound front end (the switch out of
// the splash stops it).

#include <cstdint>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/OrbState.h"
#include "orb/util/FunctionValue.h"

namespace platform::display {
class Graphics;
class Sprite;
}  // namespace platform::display
namespace platform::text {
class TextField;
}
namespace orb::tweens {
class OrbTween;
}
namespace orb::util {
class OrbTimer;
}

namespace orb::system {

class OrbSplash : public OrbState {
    CORE_CLASS(OrbSplash)
public:
    using DrawFunction = util::FunctionValue<void()>;

    // The caption: the engine's name.
    static constexpr const char* CAPTION = "Pomrelwick";

    explicit OrbSplash(int32_t maxSize = 0);
    ~OrbSplash() override;

    // The state class the splash hands over to; set by the game's first
    // reset and never cleared.
    static const core::ClassInfo* nextState;

    // Carries the logo; on the stage.
    core::Ref<platform::display::Sprite> _sprite;
    // The logo's vector graphics (those of _sprite).
    platform::display::Graphics* _gfx = nullptr;
    // The caption; on the stage.
    core::Ref<platform::text::TextField> _text;
    // Seconds after create at which each piece appears.
    std::vector<double> _times;
    // Each piece's colour, 0xRRGGBB; the caption takes them in turn.
    std::vector<int32_t> _colors;
    std::vector<DrawFunction> _functions;
    // Pieces drawn so far.
    int32_t _curPart = 0;
    int32_t _cachedBgColor = 0;
    bool _cachedTimestep = false;
    bool _cachedAutoPause = false;

    // Starts the timers, puts logo and caption on the stage and plays the
    // jingle (when the asset library has it).
    void create() override;
    // Drops the references; the stage objects are taken off by onComplete.
    void destroy() override;
    // Centres the logo 20 scaled pixels above the middle and spans the
    // caption over the stage below it, both scaled like the game.
    void onResize(int32_t width, int32_t height) override;

    // Each timer draws the next piece and recolours the caption; the fifth
    // starts the fade.
    virtual void timerCallback(util::OrbTimer* timer);
    // The five pieces, in logo units about the sprite's origin.
    virtual void drawGreen();
    virtual void drawYellow();
    virtual void drawRed();
    virtual void drawBlue();
    virtual void drawLightBlue();
    // The end of the fade: the settings go back, the stage objects come
    // off, and the first state is requested.
    virtual void onComplete(tweens::OrbTween* tween);
};

}  // namespace orb::system
