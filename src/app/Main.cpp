/*
 * Brings the game up as soon as a stage can be reached. Both constructors go through start, which
 * either runs init at once or leaves a listener that runs it later. The stage is configured before
 * the GameClass child is added.
 */
#include "app/Main.h"

#include "app/GameClass.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/system/Application.h"

Main::Main() { start(); }

Main::Main(AnswersRootStage) : _answersRootStage(true) { start(); }

Main::~Main() = default;

platform::display::Stage* Main::rootStage() {
    platform::display::DisplayObjectContainer* root = platform::system::Application::root();
    return root ? root->get_stage() : nullptr;
}

platform::display::Stage* Main::stageForInit() const { return _answersRootStage ? rootStage() : get_stage(); }

void Main::start() {
    if (stageForInit()) {
        init(nullptr);
        return;
    }
    // The listener holds a weak reference, so it does not keep this object alive; once the object
    // is gone the call does nothing.
    core::WeakRef<Main> self(this);
    _addedToStageListener =
        addEventListener(platform::events::Event::ADDED_TO_STAGE, [self](platform::events::Event& event) {
            if (Main* main = self.get()) main->init(&event);
        });
}

void Main::init(platform::events::Event*) {
    // Zero means init came straight from start. Otherwise the listener goes first, so adding this
    // object to a stage again does not build a second GameClass.
    if (_addedToStageListener) {
        removeEventListener(platform::events::Event::ADDED_TO_STAGE, _addedToStageListener);
        _addedToStageListener = 0;
    }
    initialize();
    platform::assets::Assets::cache().set_enabled(true);
    addChild(core::make<GameClass>());
}

void Main::initialize() {
    platform::display::Stage* stage = stageForInit();
    if (!stage) return;
    stage->set_align(platform::display::StageAlign::TOP_LEFT);
    stage->set_scaleMode(platform::display::StageScaleMode::SHOW_ALL);
}

CORE_DEFINE_CLASS(Main, "Main", platform::display::Sprite)
