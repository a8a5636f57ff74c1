#pragma once
// The interlude before every match: on a black screen one of the four knights
// rides on the spot in front of a streaking star field, a hint stands in a
// text box, and a bar in that knight's colour fills; then the screen fades to
// black and the match comes in. The bar starts once the screen has faded in
// and is full four seconds after the state came in at the full frame rate; a
// slow machine, whose fades take longer, still shows it filling for all but
// the fade-in's part of that time. The match is chosen by
// utilities::Globals::singlePlayerGameStarted and gets nothing from here: the
// line-up and the settings wait in the statics of utilities::Globals.
//
// The engine owns the state as its current state; the state owns its sprites
// as members, and the two sprites it keeps off the screen (the rolling title
// and the hint bar) through its fields. The bar's tween and the camera fade
// hold the state weakly, and its destroy stops the endless title timer, so
// nothing pending in the tween library or the camera reaches a state that has
// gone.

#include <cstdint>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/OrbState.h"

namespace motion::actuators {
class IGenericActuator;
}
namespace orb {
class OrbSprite;
}
namespace orb::effects::particles {
class OrbEmitter;
class OrbParticle;
}  // namespace orb::effects::particles
namespace orb::text {
class OrbText;
}

namespace states {

class LoadingState : public orb::OrbState {
    CORE_CLASS(LoadingState)
public:
    static constexpr int32_t KNIGHT_COUNT = 4;
    static constexpr int32_t STAR_COUNT = 200;
    // Seconds of the fade to black once the bar is full.
    static constexpr double FADE_OUT_SECONDS = 0.3;
    // The hint files, most frequent first.
    static const std::string COMMON_HINTS;
    static const std::string MEDIUM_HINTS;
    static const std::string RARE_HINTS;
    static const std::string UBERRARE_HINTS;

    explicit LoadingState(int32_t maxSize = 0);
    ~LoadingState() override;

    // Entry i rides in player colour i; only one of them is shown.
    std::vector<core::Ref<orb::OrbSprite>> _vroktAnimations;
    core::Ref<orb::text::OrbText> hint;
    core::Ref<orb::OrbSprite> loadingBarPortalBack;
    // Grows from its left end as the load goes on.
    core::Ref<orb::OrbSprite> loadingBarFill;
    core::Ref<orb::OrbSprite> loadingBarPortal;
    core::Ref<orb::effects::particles::OrbEmitter> _emitter;
    // The star made last while the field was filled.
    core::Ref<orb::effects::particles::OrbParticle> _pixel;
    // The endless 0.1 s timer that rolls the title; stopped by destroy.
    core::Ref<motion::actuators::IGenericActuator> advanceTween;
    // Seconds from create to the full bar at the full frame rate; the bar
    // fills in what is left of them once the fade-in is over.
    double progressTimeMax = 4;
    int32_t hintSpaceFromBottom = 60;
    // Built but never shown: a title that rolls one character every tenth of
    // a second, and a bar under the hints.
    core::Ref<orb::text::OrbText> loadingTitle;
    core::Ref<orb::OrbSprite> hintBar;

    void create() override;
    // The members; the state reads no input.
    void update() override;
    void destroy() override;
    // Rolls the title by one character.
    virtual void advance();
    virtual void initEmitter();
    virtual void pickHint();

    // The hint file for a draw in [0, 100): 2 in 100 very rare, 8 rare, 25
    // medium, the rest common.
    static const std::string& hintFileFor(double draw);
    // The non-blank lines of the hint text, without their line ends.
    static std::vector<std::string> hintLines(const std::string& text);
    // A line drawn from the file's hints; a file that is missing or holds no
    // hint is traced and the common file stands in, then a built-in line.
    static std::string drawHint(const std::string& file);
    // The match that follows the load: nothing is handed to it.
    static core::Ref<orb::OrbState> makeMatchState();

private:
    // The screen has faded in: the bar starts to fill.
    void fillBar();
    // The bar is full: fade to black, then ask for the match.
    void barFilled();
    void fadedOut();
};

}  // namespace states
