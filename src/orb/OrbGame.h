#pragma once
// The game object: a sprite placed on the stage once, which owns the current
// state and drives everything else from the stage's events. It is the only
// place where time enters the engine.
//
// Each frame event reads the millisecond clock and adds the elapsed time to
// an accumulator capped at _maxAccumulation; while the accumulator holds
// strictly more than one step (_stepMS) it runs one update step and takes the
// step off; then it draws once. With a 16 ms step and a 32 ms cap at most one
// step runs per frame event, so game time falls slightly behind wall time
// rather than catching up after a slow frame.
//
// Requested state switches and game resets are carried out at the start of
// an update step: a reset at the start of step, a switch at the start of
// update. Losing focus with OrbG::autoPause drops the stage to
// focusLostFramerate and stops updating and drawing until focus returns.

#include <cstdint>

#include "core/ClassInfo.h"
#include "platform/display/Sprite.h"

namespace platform::events {
class Event;
}

namespace orb {

class OrbState;

class OrbGame : public platform::display::Sprite {
    CORE_CLASS(OrbGame)
public:
    // The first state class must be a creatable state (null means
    // orb.OrbState) and the frame rates positive: anything else raises
    // core::Error.
    explicit OrbGame(int32_t gameSizeX = 640, int32_t gameSizeY = 480, const core::ClassInfo* initialState = nullptr,
                     double zoom = 1, int32_t updateFramerate = 60, int32_t drawFramerate = 60, bool skipSplash = false,
                     bool startFullscreen = false);
    ~OrbGame() override;

    // A new instance of a state class, made with no arguments; a class that
    // is not a creatable state raises core::Error instead of giving null.
    static core::Ref<OrbState> makeState(const core::ClassInfo& stateClass);

    int32_t focusLostFramerate = 10;
    // The clock at the latest frame event.
    int32_t ticks = 0;
    // The game's real first state has been requested: the next switch
    // dispatches gameStarted.
    bool _gameJustStarted = false;
    const core::ClassInfo* _initialState = nullptr;
    core::Ref<OrbState> _state;
    // The clock at the previous frame event.
    int32_t _total = 0;
    // Milliseconds not yet consumed by update steps.
    int32_t _accumulator = 0;
    int32_t _elapsedMS = 0;
    // Written through OrbG's frame-rate setters.
    int32_t _stepMS = 0;
    double _stepSeconds = 0;
    int32_t _maxAccumulation = 0;
    bool _lostFocus = false;
    bool _onFocusFiredOnce = false;
    // Scaled inversely to the game, so it keeps stage coordinates; the
    // cameras' display sprites sit just below it.
    core::Ref<platform::display::Sprite> _inputContainer;
    bool _skipSplash = false;
    bool _startFullscreen = false;
    // Differs from _state while a switch is pending.
    core::Ref<OrbState> _requestedState;
    bool _resetGame = false;

    // Runs once, when the game reaches the stage.
    virtual void create(platform::events::Event* event);
    virtual void onFocus(platform::events::Event* event);
    virtual void onFocusLost(platform::events::Event* event);
    virtual void onResize(platform::events::Event* event);
    virtual void resizeGame(int32_t width, int32_t height);
    virtual void onEnterFrame(platform::events::Event* event);
    virtual void resetGame();
    virtual void switchState();
    virtual void gameStart();
    virtual void step();
    virtual void update();
    virtual void updateInput();
    virtual void draw();

private:
    uint64_t _addedToStageListener = 0;
};

}  // namespace orb
