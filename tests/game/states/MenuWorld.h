#pragma once
// The world a menu page lives in, for the game's page tests: a headless
// window whose clock the test moves (the tween library runs on it), the
// engine's registry for a 640 x 360 game, a keyboard the test presses, the
// game's shake and fade plugins, the game's pictures from the source tree and
// a recorder in place of the sound front end.
//
// frame() runs one frame as the game does: 16 ms on the clock, the input
// devices, the plugins, the state's update (which updates the pages), then
// the tween library's frame pass.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>

#include "motion/Animator.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/OrbState.h"
#include "orb/input/keyboard/OrbKeyboard.h"
#include "orb/system/frontEnds/DebuggerFrontEnd.h"
#include "orb/system/frontEnds/InputFrontEnd.h"
#include "orb/system/frontEnds/PluginFrontEnd.h"
#include "orb/util/OrbRandom.h"
#include "platform/assets/Assets.h"
#include "platform/assets/FileAssetLibrary.h"
#include "support/game/RecordingSounds.h"
#include "support/motion/TweenLibraryWorld.h"
#include "support/orb/SpriteScene.h"
#include "utilities/Globals.h"
#include "utilities/InputHelper.h"
#include "utilities/controllers/Controller.h"
#include "utilities/plugins/AlphaFade.h"
#include "utilities/plugins/Shake.h"

namespace menu_world {

// The game's pictures, sounds and texts from the source tree, under their
// asset ids ("assets/menu_ouya/mainMulti.png"), as the default asset library.
inline void registerGameAssets() {
    auto library = core::make<platform::assets::FileAssetLibrary>();
    const std::filesystem::path root(ZV_SOURCE_DIR);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root / "assets")) {
        using platform::assets::AssetType;
        const auto extension = entry.path().extension();
        AssetType type;
        if (extension == ".png")
            type = AssetType::IMAGE;
        else if (extension == ".ogg")
            type = AssetType::SOUND;
        else if (extension == ".txt")
            type = AssetType::TEXT;
        else
            continue;
        const std::string id = entry.path().lexically_relative(root).generic_string();
        library->add(id, entry.path().string(), type);
    }
    platform::assets::Assets::reset();
    platform::assets::Assets::registerLibrary("default", library);
}

class MenuWorld {
public:
    static constexpr uint64_t FRAME_MS = 16;

    MenuWorld() {
        // A game object that is never put on the stage: the engine's current
        // state is what use() says. It brings a keyboard of its own, which
        // the test's replaces.
        game = core::make<orb::OrbGame>(640, 360);
        utilities::Globals::resetForTests();
        utilities::plugins::Shake::resetForTests();
        utilities::plugins::AlphaFade::resetForTests();
        orb::util::OrbRandom::seedAll(41);
        _keys = orb::OrbG::keys;
        orb::OrbG::keys = keyboard = core::make<orb::input::keyboard::OrbKeyboard>();
        utilities::InputHelper::Init(false);
        orb::OrbG::debugger->visible = false;

        registerGameAssets();
    }
    ~MenuWorld() {
        if (state) state->destroy();
        state = nullptr;
        game->_state = nullptr;
        orb::OrbG::game = nullptr;
        orb::OrbG::inputs->list.clear();
        forgetPendingWork();
        utilities::controllers::Controller::Reset();
        platform::assets::Assets::reset();
        orb::OrbG::keys = _keys;
        orb::OrbG::debugger->visible = false;
        utilities::Globals::resetForTests();
    }
    MenuWorld(const MenuWorld&) = delete;
    MenuWorld& operator=(const MenuWorld&) = delete;

    // The state becomes the engine's current state, whose update the frames
    // run.
    void use(core::Ref<orb::OrbState> current) {
        state = current;
        game->_state = std::move(current);
    }

    // One frame of the game.
    void frame() {
        _now += FRAME_MS;
        tweens.clock->set(_now);
        orb::OrbG::elapsed = 0.016;
        utilities::controllers::Controller::update();
        keyboard->update();
        fade->update();
        shake->update();
        if (state) state->update();
        tweens.frameAt(_now);
    }
    // Frames until `seconds` have passed on the clock since the world began.
    void runUntil(double seconds) {
        while (static_cast<double>(_now) < seconds * 1000 - 0.5) frame();
    }
    void run(double seconds) { runUntil(now() + seconds); }
    // Drops every tween, timer and effect still running.
    static void forgetPendingWork() {
        testsupport::TweenLibraryWorld::emptyLibrary();
        utilities::plugins::Shake::resetForTests();
        utilities::plugins::AlphaFade::resetForTests();
    }
    double now() const { return static_cast<double>(_now) / 1000; }

    // The key goes down (or up); the next frame sees it.
    void set(const std::string& key, bool down) { keyboard->updateKeyStates(keyboard->getKeyCode(key), down); }
    // The key goes down for one frame, then up again for the next.
    void tap(const std::string& key) {
        set(key, true);
        frame();
        set(key, false);
        frame();
    }

    testsupport::TweenLibraryWorld tweens;
    orbscene::EngineSetup engine{640, 360};
    testsupport::RecordingSounds sounds;
    core::Ref<orb::input::keyboard::OrbKeyboard> keyboard;
    core::Ref<utilities::plugins::AlphaFade> fade = core::make<utilities::plugins::AlphaFade>();
    core::Ref<utilities::plugins::Shake> shake = core::make<utilities::plugins::Shake>();
    core::Ref<orb::OrbGame> game;
    // The state whose update the frames run, if any.
    core::Ref<orb::OrbState> state;

private:
    uint64_t _now = 0;
    core::Ref<orb::input::keyboard::OrbKeyboard> _keys;
};

}  // namespace menu_world
