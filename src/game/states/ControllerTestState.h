#pragma once
// A developer's screen for checking pads: for five player ids, whether each
// holds Shoot, a count of Shoot presses, and a log of the raw pad events
// that the pad layer writes through `debug`, newest first. No state of the
// game switches to it; a developer makes it the current state.
//
// The engine owns the state; the state owns both texts as members. The
// static `debugTextMain` refers to the log only while the state that made
// it lives: its destroy lets go of it, and the reference is weak besides, so
// pad events after the state has gone write nothing.

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ClassInfo.h"
#include "orb/OrbState.h"

namespace orb::text {
class OrbText;
}

namespace states {

class ControllerTestState : public orb::OrbState {
    CORE_CLASS(ControllerTestState)
public:
    // The log keeps this many characters, newest first.
    static constexpr size_t LOG_CHARACTERS = 400;
    // Player ids shown: one more than the game's four players.
    static constexpr int32_t SHOWN_PLAYERS = 5;

    explicit ControllerTestState(int32_t maxSize = 0);
    ~ControllerTestState() override;

    // Left column: each player's Shoot and the press count.
    core::Ref<orb::text::OrbText> debugText;
    int32_t justPressedCounter = 0;
    // Right column: the event log; empty until a test state's create.
    static core::WeakRef<orb::text::OrbText> debugTextMain;

    // Puts the text in front of the log and keeps the log's first
    // LOG_CHARACTERS characters. Does nothing while no test state lives.
    static void debug(const std::string& text, bool newLine = true);

    // Empties the pad registry and builds both columns.
    void create() override;
    // Rebuilds the left column; the members are not updated.
    void update() override;
    void destroy() override;
};

}  // namespace states
