#include "orb/OrbG.h"

#include <cmath>
#include <regex>

#include "core/Error.h"
#include "core/Number.h"
#include "orb/OrbCamera.h"
#include "orb/OrbGame.h"
#include "orb/OrbObject.h"
#include "orb/OrbState.h"
#include "orb/addons/rigid/OrbRigidDebugSurface.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "orb/system/OrbAssets.h"
#include "orb/system/OrbQuadTree.h"
#include "orb/system/OrbVersion.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "orb/system/frontEnds/BitmapLogFrontEnd.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "orb/system/frontEnds/ConsoleFrontEnd.h"
#include "orb/system/frontEnds/DebuggerFrontEnd.h"
#include "orb/system/frontEnds/InputFrontEnd.h"
#include "orb/system/frontEnds/LogFrontEnd.h"
#include "orb/system/frontEnds/PluginFrontEnd.h"
#include "orb/system/frontEnds/SignalFrontEnd.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/system/frontEnds/VCRFrontEnd.h"
#include "orb/system/frontEnds/WatchFrontEnd.h"
#include "orb/system/scaleModes/RatioScaleMode.h"
#include "orb/text/pxText/PxBitmapFont.h"
#include "orb/util/OrbCollision.h"
#include "orb/util/OrbRandom.h"
#include "orb/util/OrbRect.h"
#include "orb/util/OrbSave.h"
#include "platform/display/Stage.h"
#include "platform/system/Application.h"
#include "platform/system/Browser.h"

namespace orb {

namespace frontEnds = system::frontEnds;

// Defined in the order the registry builds them: the plain values, then the
// front ends (the plugin front end installs the path, timer and tween
// managers as it is built), and the scale mode last.
bool OrbG::autoPause = true;
bool OrbG::fixedTimestep = true;
double OrbG::timeScale = 1.0;
int32_t OrbG::worldDivisions = 6;
const core::Ref<system::OrbVersion> OrbG::VERSION = core::make<system::OrbVersion>(3, 3, 5);
double OrbG::elapsed = 0;
double OrbG::maxElapsed = 0.1;
bool OrbG::fullscreen = false;
core::Ref<util::OrbRect> OrbG::worldBounds = util::OrbRect::get();
core::Ref<OrbGame> OrbG::game;
int32_t OrbG::width = 0;
int32_t OrbG::height = 0;
int32_t OrbG::drawFramerate = 0;
core::Ref<OrbCamera> OrbG::camera;
core::Ref<input::keyboard::OrbKeyboard> OrbG::keys;
// Defined here, not beside the camera class: the cameras front end below puts
// its own list here while it is made, so this must be made before it (and
// let go after it), which only one file can promise: across files the order
// of start-up is unspecified.
core::Ref<OrbCameraList> OrbCamera::defaultCameras = core::make<OrbCameraList>();
core::Ref<util::OrbSave> OrbG::save = core::make<util::OrbSave>();
core::Ref<frontEnds::InputFrontEnd> OrbG::inputs = core::make<frontEnds::InputFrontEnd>();
core::Ref<frontEnds::ConsoleFrontEnd> OrbG::console = core::make<frontEnds::ConsoleFrontEnd>();
core::Ref<frontEnds::LogFrontEnd> OrbG::log = core::make<frontEnds::LogFrontEnd>();
core::Ref<frontEnds::BitmapLogFrontEnd> OrbG::bitmapLog = core::make<frontEnds::BitmapLogFrontEnd>();
core::Ref<frontEnds::WatchFrontEnd> OrbG::watch = core::make<frontEnds::WatchFrontEnd>();
core::Ref<frontEnds::DebuggerFrontEnd> OrbG::debugger = core::make<frontEnds::DebuggerFrontEnd>();
core::Ref<frontEnds::VCRFrontEnd> OrbG::vcr = core::make<frontEnds::VCRFrontEnd>();
core::Ref<frontEnds::BitmapFrontEnd> OrbG::bitmap = core::make<frontEnds::BitmapFrontEnd>();
core::Ref<frontEnds::CameraFrontEnd> OrbG::cameras = core::make<frontEnds::CameraFrontEnd>();
core::Ref<frontEnds::PluginFrontEnd> OrbG::plugins = core::make<frontEnds::PluginFrontEnd>();
core::Ref<frontEnds::SoundFrontEnd> OrbG::sound = core::make<frontEnds::SoundFrontEnd>();
core::Ref<frontEnds::SignalFrontEnd> OrbG::signals = core::make<frontEnds::SignalFrontEnd>();
core::Ref<system::scaleModes::BaseScaleMode> OrbG::_scaleMode = core::make<system::scaleModes::RatioScaleMode>();

void OrbG::init(OrbGame* newGame, int32_t gameWidth, int32_t gameHeight, double zoom) {
    game = core::Ref<OrbGame>(newGame);
    // The magnitude in wrapping integers: the lowest Int has none that fits.
    width = gameWidth < 0 ? core::wrapNeg(gameWidth) : gameWidth;
    height = gameHeight < 0 ? core::wrapNeg(gameHeight) : gameHeight;
    OrbCamera::defaultZoom = zoom;
    if (platform::display::Stage* stage = get_stage())
        _scaleMode->onMeasure(stage->get_stageWidth(), stage->get_stageHeight());
    keys = inputs->add(core::make<input::keyboard::OrbKeyboard>());
    save->bind("orb");
    sound->loadSavedPrefs();
    system::OrbAssets::init();
    // Physics debug drawers draw on the platform's vector shapes.
    addons::rigid::OrbRigidDebugSurface::install();
}

void OrbG::reset() {
    text::pxText::PxBitmapFont::clearStorage();
    util::OrbRandom::resetGlobalSeed();
    bitmap->clearCache();
    inputs->reset();
    sound->destroy(true);
    autoPause = true;
    fixedTimestep = true;
    timeScale = 1.0;
    elapsed = 0;
    maxElapsed = 0.1;
    worldBounds->set(-10, -10, core::wrapAdd(width, 20), core::wrapAdd(height, 20));
    worldDivisions = 6;
}

void OrbG::switchState(const core::Ref<OrbState>& state) {
    if (!state) throw core::Error("OrbG.switchState: the state is null; pass a new state to switch to");
    if (game) game->_requestedState = state;
}

void OrbG::resetState() {
    if (!game || !game->_state) return;
    // A state is made again from its registered class: a state class that
    // does not register (CORE_CLASS) comes back as its registered base.
    game->_requestedState = OrbGame::makeState(game->_state->classInfo());
}

void OrbG::resetGame() {
    if (game) game->_resetGame = true;
}

void OrbG::resizeGame(int32_t newWidth, int32_t newHeight) { _scaleMode->onMeasure(newWidth, newHeight); }

namespace {

// Set while a query runs: its working state is the quad tree's statics.
bool queryRunning = false;

bool separateObjects(OrbBasic* object1, OrbBasic* object2) {
    // The quad tree pairs objects only.
    return OrbObject::separate(static_cast<OrbObject*>(object1), static_cast<OrbObject*>(object2));
}

}  // namespace

bool OrbG::overlap(OrbBasic* objectOrGroup1, OrbBasic* objectOrGroup2, NotifyCallback notifyCallback,
                   ProcessCallback processCallback) {
    if (queryRunning)
        throw core::Error(
            "OrbG.overlap: a query's callback cannot start another query; collect the pairs and "
            "query again after it");
    if (!objectOrGroup1) objectOrGroup1 = get_state();
    if (!objectOrGroup1) return false;
    if (objectOrGroup2 == objectOrGroup1) objectOrGroup2 = nullptr;
    system::OrbQuadTree::divisions = worldDivisions;
    core::Ref<system::OrbQuadTree> quadTree =
        system::OrbQuadTree::recycle(worldBounds->x, worldBounds->y, worldBounds->width, worldBounds->height, nullptr);
    // The tree goes back to its free list however the query ends (a callback
    // may raise).
    struct Finish {
        system::OrbQuadTree& tree;
        ~Finish() {
            tree.destroy();
            queryRunning = false;
        }
    } finish{*quadTree};
    queryRunning = true;
    quadTree->load(objectOrGroup1, objectOrGroup2, notifyCallback, processCallback);
    return quadTree->execute();
}

bool OrbG::collide(OrbBasic* objectOrGroup1, OrbBasic* objectOrGroup2, NotifyCallback notifyCallback) {
    return overlap(objectOrGroup1, objectOrGroup2, std::move(notifyCallback), ProcessCallback(&separateObjects));
}

bool OrbG::pixelPerfectOverlap(OrbSprite* sprite1, OrbSprite* sprite2, int32_t alphaTolerance, OrbCamera* cam) {
    return util::OrbCollision::pixelPerfectCheck(sprite1, sprite2, alphaTolerance, cam);
}

void OrbG::openURL(const std::string& url, const std::string& target) {
    static const std::regex scheme("^https?://");
    const std::string address = std::regex_search(url, scheme) ? url : "http://" + url;
    platform::system::Browser::openUrl(address, target);
}

int32_t OrbG::get_updateFramerate() { return game && game->_stepMS > 0 ? 1000 / game->_stepMS : 0; }

int32_t OrbG::set_updateFramerate(int32_t value) {
    // A step of 0 ms would never drain the accumulator.
    if (value <= 0 || value > 1000)
        throw core::Error("OrbG.updateFramerate must be from 1 to 1000, not " + core::formatInt(value));
    if (!game) return value;
    game->_stepMS = 1000 / value;
    game->_stepSeconds = game->_stepMS / 1000.0;
    if (game->_maxAccumulation < game->_stepMS) game->_maxAccumulation = game->_stepMS;
    return value;
}

int32_t OrbG::set_drawFramerate(int32_t value) {
    if (value <= 0) throw core::Error("OrbG.drawFramerate must be positive, not " + core::formatInt(value));
    drawFramerate = value;
    if (game && game->get_stage()) game->get_stage()->set_frameRate(drawFramerate);
    if (game) game->_maxAccumulation = std::max(2000 / drawFramerate - 1, game->_stepMS);
    return value;
}

bool OrbG::set_fullscreen(bool value) {
    if (platform::display::Stage* stage = get_stage())
        stage->set_displayState(value ? platform::display::StageDisplayState::FULL_SCREEN_INTERACTIVE
                                      : platform::display::StageDisplayState::NORMAL);
    return fullscreen = value;
}

system::scaleModes::BaseScaleMode* OrbG::get_scaleMode() { return _scaleMode.get(); }

system::scaleModes::BaseScaleMode* OrbG::set_scaleMode(const core::Ref<system::scaleModes::BaseScaleMode>& mode) {
    if (!mode) throw core::Error("OrbG.scaleMode: the scale mode is null");
    _scaleMode = mode;
    if (game) game->onResize(nullptr);
    return _scaleMode.get();
}

platform::display::Stage* OrbG::get_stage() {
    platform::display::DisplayObjectContainer* root = platform::system::Application::root();
    return root ? root->get_stage() : nullptr;
}

OrbState* OrbG::get_state() { return game ? game->_state.get() : nullptr; }

}  // namespace orb
