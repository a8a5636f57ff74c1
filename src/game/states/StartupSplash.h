#pragma once
// What the two start-up splash states share: a full-screen picture shown
// between fades from and to black, timed by the tween library, and the
// hand-over to the next state once the picture has faded out. The splashes
// take no input and cannot be skipped.
//
// Timeline from create: 0 to FADE_SECONDS the picture fades in; it is then
// shown whole for SHOW_SECONDS - FADE_SECONDS of the platform clock, so at
// the full frame rate it fades out at SHOW_SECONDS, over FADE_SECONDS; then
// handOver requests the next state, which the engine switches to at its next
// update step. The fades run on the engine's steps: on a slow machine they
// take longer, and the picture is still shown whole for its time.
//
// Not a class of its own to the engine (each splash registers as a plain
// engine state); it only keeps the splash's timers, which the state stops
// in its destroy, so that none of them outlives it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "motion/actuators/IGenericActuator.h"
#include "orb/OrbState.h"

namespace states {

class StartupSplash : public orb::OrbState {
public:
    static constexpr double FADE_SECONDS = 0.3;
    static constexpr double SHOW_SECONDS = 2.0;
    static constexpr double VOLUME = 0.7;
    static constexpr int32_t FADE_COLOR = static_cast<int32_t>(0xFF000000);

    ~StartupSplash() override;

    // Stops the timers still running; a fade-out that ends later hands
    // nothing over.
    void destroy() override;

protected:
    StartupSplash() = default;

    // The scale mode that keeps the picture's aspect ratio, and the picture
    // at (0, 0).
    void showPicture(const std::string& picture);
    // Fades in now; once the fade-in is over, waits the rest of
    // SHOW_SECONDS, fades out and calls handOver.
    void runTimeline();
    // After the given seconds of the platform clock, runs the action while
    // this state lives and has not been destroyed.
    void after(double seconds, std::function<void(StartupSplash&)> action);
    // Requests the next state.
    virtual void handOver() = 0;

private:
    void fadeOut();

    std::vector<core::Ref<motion::actuators::IGenericActuator>> _timers;
    bool _destroyed = false;
};

}  // namespace states
