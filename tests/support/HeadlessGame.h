#pragma once
// A headless window with a clock the test moves, a local store in a fresh
// folder in the test's folder, and the engine's registry put back to how a
// run starts: the smallest world in which a game object can be started and
// stepped.
//
// Header-only: it needs the engine, which only the engine's and the shell's
// test programs link.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbGame.h"
#include "orb/system/OrbSound.h"
#include "orb/system/OrbSplash.h"
#include "orb/system/frontEnds/CameraFrontEnd.h"
#include "orb/system/frontEnds/InputFrontEnd.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/system/frontEnds/VCRFrontEnd.h"
#include "platform/backend/headless/HeadlessBackend.h"
#include "platform/net/SharedObject.h"
#include "platform/system/Application.h"
#include "support/TestFolder.h"

namespace testsupport {

class HeadlessGame {
public:
    HeadlessGame() {
        using platform::system::Application;
        Application::shutdown();
        clock = std::make_shared<platform::system::ManualClock>();
        auto headless = std::make_unique<platform::system::HeadlessBackend>(clock);
        backend = headless.get();
        Application::useBackend(std::move(headless));
        platform::system::WindowAttributes window;
        window.width = 640;
        window.height = 360;
        window.frameRate = 60;
        Application::createWindow(window, nullptr);

        _previousStore = platform::net::SharedObject::storageDirectory();
        platform::net::SharedObject::setStorageDirectory(freshTestFolder("store").string());
        platform::net::SharedObject::resetForTests();

        // What earlier tests left in the registry's statics.
        orb::system::OrbSplash::nextState = nullptr;
        orb::OrbG::vcr->paused = false;
        orb::OrbG::vcr->stepRequested = false;
        orb::OrbG::inputs->list.clear();
        orb::OrbG::cameras->list.clear();
        orb::OrbG::camera = nullptr;
        // Sound objects an earlier test made persistent would be recycled
        // with that flag.
        orb::OrbG::sound->list->clear();
        orb::OrbG::sound->music = nullptr;
    }

    ~HeadlessGame() {
        // The sounds go while the platform that plays them is still there.
        orb::OrbG::sound->destroy(true);
        orb::OrbG::cameras->list.clear();
        orb::OrbG::camera = nullptr;
        orb::OrbG::game = nullptr;
        platform::system::Application::shutdown();
        platform::net::SharedObject::resetForTests();
        platform::net::SharedObject::setStorageDirectory(_previousStore);
    }

    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    // Builds a game and puts it on the stage, which creates it.
    template <class Game = orb::OrbGame, class... Args>
    core::Ref<Game> start(Args&&... args) {
        auto game = core::make<Game>(std::forward<Args>(args)...);
        platform::system::Application::root()->addChild(game);
        return game;
    }

    // Moves the clock on, then runs one frame.
    void frame(uint64_t ms) {
        clock->advance(ms);
        platform::system::Application::runFrame();
    }

    std::shared_ptr<platform::system::ManualClock> clock;
    platform::system::HeadlessBackend* backend = nullptr;

private:
    std::string _previousStore;
};

}  // namespace testsupport
