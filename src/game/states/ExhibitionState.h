#pragma once
// The set-up screen of the kiosk configuration (utilities::Globals::
// UseExhibitionScreen), in which matches follow one another without the
// menus: players show that they want to play by holding their Shoot, which
// runs a short countdown, and when it ends the match starts with everyone who
// holds, plus three computer knights for a lone player. Any press or release
// of Shoot starts the countdown again.
//
// The countdown counts update steps: one shown number is 30 steps, and the
// match is asked for on the 151st step of a countdown.
//
// The engine owns the state as its current state; the state owns its sprites
// as members and keeps them in its fields as well.

#include <cstdint>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/OrbState.h"
#include "utilities/LenientArray.h"

namespace orb {
class OrbSprite;
}
namespace orb::text {
class OrbText;
}

namespace states {

class ExhibitionState : public orb::OrbState {
    CORE_CLASS(ExhibitionState)
public:
    // Update steps per shown number of the countdown.
    static constexpr double STEPS_PER_COUNT = 30;

    explicit ExhibitionState(int32_t maxSize = 0);
    ~ExhibitionState() override;

    // Index = player id: holding, or held, Shoot.
    utilities::LenientArray<bool> playerReady;
    std::vector<core::Ref<orb::OrbSprite>> playerBackgrounds;
    std::vector<core::Ref<orb::text::OrbText>> playerNameLables;
    core::Ref<orb::text::OrbText> countdownText;
    // Update steps since the countdown started, plus one; 0 = none runs.
    double countdownTimer = 0;
    // A white bar that grows with the countdown.
    core::Ref<orb::OrbSprite> countdownProgress;
    // Shoot presses minus releases seen so far; it may fall below 0.
    int32_t intensityTracker = 0;
    // Shake strength of a box per counted press.
    double intensityIncrement = 1.0;

    void create() override;
    // The members, then ProcessKeyCommands.
    void update() override;
    void destroy() override;
    virtual void InitPlayerBoxes();
    virtual void UpdatePlayerBoxGraphics();
    virtual void ProcessKeyCommands();
    // Writes the line-up into utilities::Globals and asks for the loading
    // state.
    virtual void GoToNextState();
};

}  // namespace states
