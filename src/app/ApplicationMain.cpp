#include "app/ApplicationMain.h"

#include "app/DefaultAssetLibrary.h"
#include "app/DocumentClass.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/system/Application.h"

namespace {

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
    const std::string manifest = gameFolder + "/manifest";
    platform::assets::Assets::setDefaultLibraryFactory(
        [manifest] { return core::make<DefaultAssetLibrary>(manifest); });
    platform::system::Application::setRecord(record());
    platform::system::Application::createWindow(windowRequest(), &ApplicationMain::create);
}

void ApplicationMain::create() {
    platform::display::Stage* stage = platform::system::Application::stage();
    stage->set_align(platform::display::StageAlign::TOP_LEFT);
    stage->set_scaleMode(platform::display::StageScaleMode::NO_SCALE);
    platform::system::Application::root()->addChild(core::make<DocumentClass>());
}
