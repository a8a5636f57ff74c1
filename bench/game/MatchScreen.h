#pragma once
// A multiplayer match on the screen, for the match benchmarks: the match
// world with the engine's sound front end (MatchSounds), the cameras' flash
// sprites in one display and the 640 x 360 picture they are composited
// into, and one frame as the game runs it 60 times a second: the sounds'
// frame hook, the match's update, the cameras' update, the draw and the
// composite.
//
// The world is made first and resets the settings; a benchmark sets the
// ones it wants, then starts the match. The screen owns the world, the
// sounds and the match. Before them it points the local store at a folder
// of its own, so that a single-player run's scores never enter the user's.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/MatchSounds.h"
#include "game/states/MatchWorld.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Renderer.h"
#include "platform/display/Sprite.h"
#include "platform/net/SharedObject.h"
#include "states/PlayState.h"
#include "support/TemporaryFolder.h"
#include "support/orb/SpriteScene.h"
#include "utilities/Globals.h"

namespace matchbench {

class MatchScreen {
    // The local store in a temporary folder while the screen lives.
    class Store {
    public:
        Store() {
            if (_folder.path().empty()) {
                std::fprintf(stderr, "no temporary folder for the benchmark's local store\n");
                std::exit(1);
            }
            platform::net::SharedObject::resetForTests();
            platform::net::SharedObject::setStorageDirectory(_folder.path().string());
        }
        ~Store() {
            platform::net::SharedObject::resetForTests();
            platform::net::SharedObject::setStorageDirectory(_previous);
        }
        Store(const Store&) = delete;
        Store& operator=(const Store&) = delete;

    private:
        std::string _previous = platform::net::SharedObject::storageDirectory();
        testsupport::TemporaryFolder _folder{"zv-bench-match"};
    };
    Store _store;

public:
    MatchScreen() = default;
    ~MatchScreen() {
        _display->removeChildren();
        utilities::Globals::elapsedTime = 0;
    }
    MatchScreen(const MatchScreen&) = delete;
    MatchScreen& operator=(const MatchScreen&) = delete;

    // The match of the line-up to the frag limit, created, on 16 ms steps;
    // the match before it, if any, is destroyed first.
    template <class Match = states::PlayState>
    Match& start(int32_t fragLimit, const std::string& lineUp = "CCCC") {
        utilities::Globals::elapsedTime = 16;
        core::Ref<Match> made = world.start<Match>(lineUp, fragLimit);
        match = made;
        _display->removeChildren();
        for (const auto& camera : orb::OrbG::cameras->list)
            if (camera && camera->flashSprite) _display->addChild(camera->flashSprite);
        return *made;
    }

    void frame() {
        MatchSounds::beforeStep();
        world.frame();
        // The game's step ends with the cameras' update, which the match
        // world leaves out: without it the match's opening fade and the
        // kills' flashes would never clear and be composited every frame.
        orb::OrbG::cameras->update();
        orbscene::drawState(*match);
        platform::display::Renderer::renderObject(*_picture, *_display, platform::geom::Matrix(), nullptr,
                                                  platform::display::BlendMode::NORMAL, nullptr, false);
    }

    match_world::MatchWorld world;
    core::Ref<states::PlayState> match;

private:
    // After the world: the match's set-up loads its sounds into this front
    // end, and it goes before the world does.
    MatchSounds _sounds;
    core::Ref<platform::display::Sprite> _display = core::make<platform::display::Sprite>();
    core::Ref<platform::display::BitmapData> _picture =
        core::make<platform::display::BitmapData>(640, 360, false, 0xFF000000);
};

}  // namespace matchbench
