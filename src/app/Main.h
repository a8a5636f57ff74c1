#pragma once
// The base of the root display object: once it sees a stage it aligns the
// stage, turns the asset cache on and puts the game object under itself.

#include "platform/display/Sprite.h"

namespace platform::events {
class Event;
}

class Main : public platform::display::Sprite {
    CORE_CLASS(Main)
public:
    // Starts at once when a stage is there, else when added to one.
    Main();
    ~Main() override;

    // The event may be null.
    virtual void init(platform::events::Event* event);
    virtual void initialize();

protected:
    // For a root object that answers the root container's stage before it is
    // added: the base constructor runs before the subclass's get_stage
    // exists, so the subclass says so here.
    struct AnswersRootStage {};
    explicit Main(AnswersRootStage);

    // The stage of the platform's root container, or null.
    static platform::display::Stage* rootStage();

private:
    void start();
    platform::display::Stage* stageForInit() const;

    bool _answersRootStage = false;
    uint64_t _addedToStageListener = 0;
};
