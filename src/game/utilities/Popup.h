#pragma once
// A modal two-option dialog over the running state: a dark veil, a title, a
// subtitle and two options side by side. It flies in, takes input only once
// it has settled (0.8 seconds), moves the choice with Left and Right,
// confirms with O or Accept or backs out with A (the default option), flies
// out and calls the chosen option's callback 0.2 seconds after the press.
// The matches use it to pause.
//
// A plain object, not an engine object: its five sprites are added to the
// running state, and its input handling runs from the stage's frame event,
// so it works while the match is paused. Its timing and movement use the
// tween library (platform-clock seconds); its fades and shakes the engine
// plugins. The dialog keeps itself alive while its frame listener or one of
// its timers runs; currentPopup names the latest one. A state switch before
// the dialog has gone takes its sprites with it; the dialog's own destroy
// later finds them gone and does no harm.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/util/FunctionValue.h"
#include "platform/events/EventDispatcher.h"

namespace orb {
class OrbSprite;
}
namespace orb::text {
class OrbText;
}
namespace platform::display {
class Stage;
}

namespace utilities {

class Popup : public core::Object {
    CORE_CLASS(Popup)
public:
    using Callback = orb::util::FunctionValue<void()>;

    // Builds the dialog over the running state and lets it fly in.
    Popup(const std::string& title, const std::string& subtitle, const std::string& option1, const std::string& option2,
          Callback option1callback, Callback option2callback, bool defaultOption2 = false);
    ~Popup() override;

    Callback option1callback;
    Callback option2callback;
    core::Ref<orb::OrbSprite> bg;
    core::Ref<orb::text::OrbText> title;
    core::Ref<orb::text::OrbText> subtitle;
    core::Ref<orb::text::OrbText> option1;
    core::Ref<orb::text::OrbText> option2;
    // option1 or option2.
    orb::text::OrbText* selection = nullptr;
    // bg, title, subtitle, option1, option2.
    std::vector<core::Ref<orb::OrbSprite>> spriteList;
    // Input is taken (once the entrance has finished, until the exit starts).
    bool active = false;
    bool defaultOption2 = false;
    // Short lock after each handled press.
    bool disableButtons = false;

    // The dialog made by the latest ShowPopup; null after a dialog's destroy.
    static core::Ref<Popup> currentPopup;

    // The most sprite fades the dialogs run at once: the two options' as
    // one flies in (or its choice moves), with the veil's of the one before
    // it, which has not faded out yet when its callback opens the next; a
    // dialog's own veil fades as it flies out, once its options' fades are
    // over.
    static constexpr size_t kMostFadesAtOnce = 3;
    // The most sprites the dialogs add to the state at once: those of two,
    // one opened while the one before it flies out (a dialog takes no input
    // before it has settled, and the one before has gone by then).
    static constexpr size_t kMostSpritesAtOnce = 10;

    // Builds a dialog and makes it currentPopup (a dialog already open stays).
    static void ShowPopup(const std::string& title, const std::string& subtitle, const std::string& option1,
                          const std::string& option2, Callback option1callback, Callback option2callback,
                          bool defaultOption2 = false);

    virtual void appear();
    // The frame listener: handles one frame's input.
    virtual void update(platform::events::Event& event);
    virtual void hide();
    // Takes the sprites out of the running state and destroys them, stops
    // listening to the frame and clears currentPopup.
    virtual void destroy();
    virtual void select(orb::text::OrbText* option);
    virtual void deselect(orb::text::OrbText* option);

private:
    // Input is locked for a tenth of a second.
    void lock();
    // Calls the callback after the dialog's exit has begun.
    void callLater(const Callback& callback);
    // Calls `then` on this dialog after `seconds` of the tween library's clock.
    void after(double seconds, void (*then)(Popup&));

    core::WeakRef<platform::display::Stage> _stage;
    platform::events::ListenerId _frameListener = 0;
};

}  // namespace utilities
