/*
 * Starts the program in two stages. main puts the random seed, the asset library factory and the
 * application record in place, then asks for the window. create, handed over as a callback,
 * prepares the stage and adds the root display object, so whatever the game needs at its start
 * must be set before createWindow is called.
 */
#include "app/ApplicationMain.h"

#include <cstdint>
#include <random>

#include "app/DefaultAssetLibrary.h"
#include "app/DocumentClass.h"
#include "orb/util/OrbRandom.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/system/Application.h"

namespace {

// GameClass's constructor passes the engine the same 640 x 360, so change both together.
platform::system::WindowAttributes windowRequest() {
    platform::system::WindowAttributes window;
    window.width = 640;
    window.height = 360;
    window.frameRate = 60;
    window.background = 0x000000;
    window.title = "ZORPVROKTZ";
    window.hardware = true;
    window.allowShaders = true;
    window.requireShaders = false;
    window.resizable = true;
    window.vsync = true;
    window.fullscreen = false;
    window.borderless = false;
    window.antialiasing = false;
    window.depthBuffer = false;
    window.stencilBuffer = false;
    return window;
}

}  // namespace

platform::system::ApplicationRecord ApplicationMain::record() {
    return {"QUENTARLO", "ZORPVROKTZ", "com.quentarlo.zorpvroktz", "1.0.2"};
}

void ApplicationMain::main(const std::string& gameFolder) {
    // The run's one seed, from the system's entropy: every random source of
    // the game follows it, the engine's seeds at each game reset too.
    std::random_device entropy;
    // The cast comes before the shift, since shifting a 32-bit value by 32 is undefined; the first
    // draw fills the high half.
    orb::util::OrbRandom::seedAll((static_cast<uint64_t>(entropy()) << 32) ^ entropy());
    const std::string manifest = gameFolder + "/manifest";
    // The path is captured by copy because the factory can run after main's local string is gone.
    platform::assets::Assets::setDefaultLibraryFactory(
        [manifest] { return core::make<DefaultAssetLibrary>(manifest); });
    platform::system::Application::setRecord(record());
    platform::system::Application::createWindow(windowRequest(), &ApplicationMain::create);
}

void ApplicationMain::create() {
    platform::display::Stage* stage = platform::system::Application::stage();
    // The stage is set up before DocumentClass is made, as its construction already starts the
    // game.
    stage->set_align(platform::display::StageAlign::TOP_LEFT);
    stage->set_scaleMode(platform::display::StageScaleMode::NO_SCALE);
    platform::system::Application::root()->addChild(core::make<DocumentClass>());
}
