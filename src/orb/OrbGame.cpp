/*
 * Turns stage events into the life of the current state: making it, swapping it in, stepping it
 * and drawing it. The constructor only validates and registers the game; the real start waits for
 * create, which runs once the game is on the stage. resetGame never swaps a state itself: it fills
 * _requestedState, and switchState moves that into _state, called directly by create and by update
 * afterwards. A frame event goes through onEnterFrame to step and update, then to draw. These
 * methods work on the front ends held by OrbG, which outlive every state, so the order in which
 * they are reset, updated and drawn matters.
 */
#include "orb/OrbGame.h"

#include <algorithm>

#include "core/Error.h"
#include "core/Number.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbState.h"
#include "orb/system/OrbSplash.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "orb/system/frontEnds/InputFrontEnd.h"
#include "orb/system/frontEnds/PluginFrontEnd.h"
#include "orb/system/frontEnds/SignalFrontEnd.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/system/frontEnds/VCRFrontEnd.h"
#include "orb/system/layer/TileSheetExt.h"
#include "orb/system/scaleModes/BaseScaleMode.h"
#include "orb/text/pxText/PxBitmapFont.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/system/Application.h"

namespace orb {

using platform::events::Event;
using platform::events::FocusEvent;

namespace {

// The default first state is OrbState itself and is checked here too, so isSubclassOf has to
// accept the class itself as well as its descendants.
bool isCreatableState(const core::ClassInfo& stateClass) {
    return stateClass.isSubclassOf(OrbState::staticClass()) && stateClass.canCreate();
}

std::string notAStateMessage(const core::ClassInfo& stateClass) {
    return stateClass.name() + " is not a state class that can be made with no arguments";
}

// Subscribes a method of the game to a dispatcher's event without the
// listener keeping the game alive.
template <void (OrbGame::*Handler)(Event*)>
platform::events::ListenerId listen(platform::events::EventDispatcher& target, const char* type, OrbGame* game) {
    // The stage can outlive the game, so a handler holds only a weak reference and does nothing
    // once the game is gone.
    core::WeakRef<OrbGame> weak(game);
    return target.addEventListener(type, [weak](Event& event) {
        if (OrbGame* g = weak.get()) (g->*Handler)(&event);
    });
}

}  // namespace

OrbGame::OrbGame(int32_t gameSizeX, int32_t gameSizeY, const core::ClassInfo* initialState, double zoom,
                 int32_t updateFramerate, int32_t drawFramerate, bool skipSplash, bool startFullscreen)
    : _inputContainer(core::make<platform::display::Sprite>()) {
    const core::ClassInfo& firstState = initialState ? *initialState : OrbState::staticClass();
    // Checked before the registry learns of this game, so a refused game
    // leaves nothing behind.
    if (!isCreatableState(firstState)) throw core::Error("OrbGame: the first state " + notAStateMessage(firstState));
    if (updateFramerate <= 0 || updateFramerate > 1000)
        throw core::Error("OrbGame: the update frame rate must be from 1 to 1000, not " +
                          core::formatInt(updateFramerate));
    if (drawFramerate <= 0)
        throw core::Error("OrbGame: the draw frame rate must be positive, not " + core::formatInt(drawFramerate));

    _startFullscreen = startFullscreen;
    // The order matters: init makes this game known to OrbG, the frame-rate setters then write
    // _stepMS and its companions into it, and only after that can the accumulator be filled from
    // _stepMS.
    OrbG::init(this, gameSizeX, gameSizeY, zoom);
    OrbG::set_updateFramerate(updateFramerate);
    OrbG::set_drawFramerate(drawFramerate);
    // One step in hand, so the first frame event runs an update.
    _accumulator = _stepMS;
    _skipSplash = skipSplash;
    // Kept as a bare pointer and read again by later resets, so the class info must outlive the
    // game.
    _initialState = &firstState;
    _addedToStageListener = listen<&OrbGame::create>(*this, Event::ADDED_TO_STAGE, this);
}

// Defined here because the header only forward-declares OrbState, while releasing _state and
// _requestedState needs the complete type.
OrbGame::~OrbGame() = default;

core::Ref<OrbState> OrbGame::makeState(const core::ClassInfo& stateClass) {
    if (!isCreatableState(stateClass)) throw core::Error(notAStateMessage(stateClass));
    // The cast is a second check: a factory that gives nothing, or something other than an
    // OrbState, ends in the same error instead of a null state.
    core::Ref<OrbState> state = core::ref_cast<OrbState>(stateClass.create());
    if (!state) throw core::Error(notAStateMessage(stateClass));
    return state;
}

void OrbGame::create(Event*) {
    platform::display::Stage* stage = get_stage();
    // Without a stage the listener stays in place, so a later arrival on the stage tries again.
    if (!stage) return;
    removeEventListener(Event::ADDED_TO_STAGE, _addedToStageListener);
    _addedToStageListener = 0;
    // Starts the clock here, so the time spent before reaching the stage is not counted in the
    // first frame's elapsed time.
    _total = platform::system::getTimer();
    OrbG::set_fullscreen(_startFullscreen);
    stage->set_scaleMode(platform::display::StageScaleMode::NO_SCALE);
    stage->set_align(platform::display::StageAlign::TOP_LEFT);
    stage->set_frameRate(OrbG::drawFramerate);
    addChild(_inputContainer);
    listen<&OrbGame::onFocusLost>(*stage, FocusEvent::FOCUS_OUT, this);
    listen<&OrbGame::onFocus>(*stage, FocusEvent::FOCUS_IN, this);
    // The first state is requested and switched in at once, without waiting for an update: update
    // returns early while _state is null and would never make the switch. The frame listener is
    // added only afterwards, so the first frame event already finds a state.
    resetGame();
    switchState();
    listen<&OrbGame::onEnterFrame>(*stage, Event::ENTER_FRAME, this);
    listen<&OrbGame::onResize>(*stage, Event::RESIZE, this);
    // The resize listener hears only later changes, so the initial stage size is applied by hand.
    resizeGame(stage->get_stageWidth(), stage->get_stageHeight());
}

void OrbGame::onFocus(Event*) {
    // The platform reports focus once as the window first appears; only a
    // return after a loss counts. A loss before that first report is
    // answered by it, or the game would stay paused.
    if (!_onFocusFiredOnce) {
        _onFocusFiredOnce = true;
        if (!_lostFocus) return;
    }
    _lostFocus = false;
    OrbG::signals->focusGained->dispatch();
    // With autoPause the engine handles focus itself and the state is not told; without it the
    // state gets the call and the frame rate, sound and inputs are left alone. onFocusLost makes
    // the same choice.
    if (OrbG::autoPause) {
        if (platform::display::Stage* stage = OrbG::get_stage()) stage->set_frameRate(OrbG::drawFramerate);
        OrbG::sound->onFocus();
        OrbG::inputs->onFocus();
    } else if (_state) {
        _state->onFocus();
    }
}

void OrbGame::onFocusLost(Event*) {
    _lostFocus = true;
    OrbG::signals->focusLost->dispatch();
    if (OrbG::autoPause) {
        if (platform::display::Stage* stage = OrbG::get_stage()) stage->set_frameRate(focusLostFramerate);
        OrbG::sound->onFocusLost();
        OrbG::inputs->onFocusLost();
    } else if (_state) {
        _state->onFocusLost();
    }
}

void OrbGame::onResize(Event*) {
    platform::display::Stage* stage = OrbG::get_stage();
    if (!stage) return;
    const int32_t width = stage->get_stageWidth(), height = stage->get_stageHeight();
    OrbG::bitmap->onContext();
    // The state, the plugins and the signal hear of the new stage size before resizeGame has the
    // scale mode measure it, so a handler that reads the game's scale here still sees the old one.
    if (_state) _state->onResize(width, height);
    OrbG::plugins->onResize(width, height);
    OrbG::signals->gameResized->dispatch(width, height);
    resizeGame(width, height);
}

void OrbGame::resizeGame(int32_t width, int32_t height) {
    OrbG::get_scaleMode()->onMeasure(width, height);
    // Read after the measuring, which may change the scale. With the game at scale 2 the container
    // gets 0.5, and the two cancel out to 1.
    _inputContainer->set_scaleX(1 / get_scaleX());
    _inputContainer->set_scaleY(1 / get_scaleY());
}

void OrbGame::onEnterFrame(Event*) {
    // Time passes on every frame event, paused or not, so a pause never
    // reaches the accumulator.
    ticks = platform::system::getTimer();
    _elapsedMS = core::wrapSub(ticks, _total);
    _total = ticks;

    if (_lostFocus && OrbG::autoPause) return;
    system::frontEnds::VCRFrontEnd& vcr = *OrbG::vcr;
    // While paused, a frame goes through only for a requested single step, which is used up here,
    // or for a pending state switch, which would otherwise wait until the pause ends.
    if (vcr.paused) {
        if (vcr.stepRequested)
            vcr.stepRequested = false;
        else if (_state == _requestedState)
            return;
    }

    if (OrbG::fixedTimestep) {
        // Added in 64 bits, so a very long frame cannot overflow before the cap applies. With a 16
        // ms step, 16 in hand and frames of 10 ms, the accumulator reaches 26, steps and keeps 10;
        // then 20, steps and keeps 4; then 14, which draws without a step.
        _accumulator =
            static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(_accumulator) + _elapsedMS, _maxAccumulation));
        // Strictly more than one step: an accumulator of exactly one step
        // waits for the next frame.
        while (_accumulator > _stepMS) {
            step();
            _accumulator -= _stepMS;
        }
    } else {
        step();
    }
    draw();
}

void OrbGame::resetGame() {
    OrbG::signals->gameReset->dispatch();
    // A nextState that is already set means the splash has been used, so the initial state is made
    // directly. _gameJustStarted is raised only when no splash was involved.
    if (_skipSplash || system::OrbSplash::nextState) {
        _requestedState = makeState(*_initialState);
        if (!system::OrbSplash::nextState) _gameJustStarted = true;
    } else {
        // The engine's splash is shown once per run, then hands over.
        system::OrbSplash::nextState = _initialState;
        _requestedState = core::make<system::OrbSplash>();
        _skipSplash = true;
    }
    OrbG::reset();
}

void OrbGame::switchState() {
    // Caches and front ends are cleared while the old state is still in _state, and its destroy
    // follows, so that destroy must not count on the cameras or inputs it had set up.
    text::pxText::PxBitmapFont::clearStorage();
    OrbG::bitmap->clearCache();
    OrbG::cameras->reset();
    OrbG::inputs->reset();
    OrbG::sound->destroy(false);
    OrbG::plugins->onStateSwitch();
    OrbG::signals->stateSwitched->dispatch();
    if (_state) _state->destroy();
    _state = _requestedState;
    // The old state may be the last holder of objects the new one's create
    // looks at; the new state is held locally while it builds itself.
    core::Ref<OrbState> state = _state;
    if (state) state->create();
    // Comes after create, so gameStarted handlers find the first state fully built.
    if (_gameJustStarted) gameStart();
}

void OrbGame::gameStart() {
    OrbG::signals->gameStarted->dispatch();
    _gameJustStarted = false;
}

void OrbGame::step() {
    if (_resetGame) {
        resetGame();
        // Cleared only once the reset is done, so a flag raised by a gameReset handler is dropped
        // along with it.
        _resetGame = false;
    }
    update();
}

void OrbGame::update() {
    // A current state that is inactive or does not exist holds up everything below, a pending
    // switch included.
    if (!_state || !_state->exists || !_state->active) return;
    if (_state != _requestedState) switchState();
    OrbG::signals->preUpdate->dispatch();
    if (OrbG::fixedTimestep) {
        OrbG::elapsed = OrbG::timeScale * _stepSeconds;
    } else {
        OrbG::elapsed = _elapsedMS / 1000.0 * OrbG::timeScale;
        // The cap is scaled too, so it limits real time. With maxElapsed 0.1 and timeScale 2, a
        // 250 ms frame gives 0.5, cut to 0.2.
        OrbG::elapsed = std::min(OrbG::elapsed, OrbG::timeScale * OrbG::maxElapsed);
    }
    // Input comes before the state, so the state reacts to this step's keys; the cameras come
    // after it, so they work from positions already moved.
    updateInput();
    OrbG::sound->update();
    OrbG::plugins->update();
    // The local reference keeps the state alive through its own update, even if _state is replaced
    // meanwhile.
    core::Ref<OrbState> state = _state;
    state->tryUpdate();
    OrbG::cameras->update();
    OrbG::signals->postUpdate->dispatch();
}

void OrbGame::updateInput() { OrbG::inputs->update(); }

void OrbGame::draw() {
    if (!_state || !_state->exists || !_state->visible) return;
    OrbG::signals->preDraw->dispatch();
    // Restarted for each draw, so the count covers one frame. The plugins and the state draw
    // between lock and render, the plugins first.
    system::layer::TileSheetExt::_DRAWCALLS = 0;
    OrbG::cameras->lock();
    OrbG::plugins->draw();
    core::Ref<OrbState> state = _state;
    state->draw();
    OrbG::cameras->render();
    OrbG::cameras->unlock();
    OrbG::signals->postDraw->dispatch();
}

// The clock and accumulator fields are not registered here; of the timing values only ticks can be
// reached by name.
CORE_DEFINE_CLASS(OrbGame, "orb.OrbGame", platform::display::Sprite, [](core::ClassInfo& c) {
    c.field("focusLostFramerate", &OrbGame::focusLostFramerate);
    c.field("ticks", &OrbGame::ticks);
    c.field("_gameJustStarted", &OrbGame::_gameJustStarted);
    c.field("_state", &OrbGame::_state);
    c.field("_requestedState", &OrbGame::_requestedState);
    c.field("_skipSplash", &OrbGame::_skipSplash);
    c.field("_resetGame", &OrbGame::_resetGame);
    c.function("resizeGame", &OrbGame::resizeGame);
    c.function("resetGame", &OrbGame::resetGame);
    c.function("switchState", &OrbGame::switchState);
    c.function("step", &OrbGame::step);
    c.function("update", &OrbGame::update);
    c.function("draw", &OrbGame::draw);
})

}  // namespace orb
