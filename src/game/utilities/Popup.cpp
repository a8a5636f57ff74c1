/*
 * Shows a dialog with a title, a subtitle and two options, and runs one option's callback once the
 * player answers. Construction builds the sprites, starts their slide into view and hooks a
 * listener to the stage's frame event, which polls the input of all players through InputHelper.
 * Two flags gate that polling: active, set when the dialog has settled and cleared when it closes,
 * and disableButtons, a brief lock after a handled press. An answer starts the slide out and two
 * timers, a shorter one for the callback and a longer one for the teardown, which unhooks the
 * listener and clears currentPopup.
 */
#include "utilities/Popup.h"

#include <span>

#include "core/Record.h"
#include "motion/Animator.h"
#include "motion/easing/Cubic.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/OrbState.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "utilities/ButtonTypes.h"
#include "utilities/InputHelper.h"
#include "utilities/Sound.h"
#include "utilities/plugins/AlphaFade.h"
#include "utilities/plugins/Shake.h"

namespace utilities {

CORE_DEFINE_CLASS(Popup, "utilities.Popup", core::Object, [](core::ClassInfo& c) {
    c.field("active", &Popup::active);
    c.field("defaultOption2", &Popup::defaultOption2);
    c.field("disableButtons", &Popup::disableButtons);
})

core::Ref<Popup> Popup::currentPopup;

namespace {

constexpr double kMoveSeconds = 0.3;
// Counted from the start of a slide, so it must stay longer than kMoveSeconds: 0.3 s of movement
// leave 0.5 s before input opens or, on closing, before the sprites are destroyed.
constexpr double kSettleSeconds = 0.8;
constexpr double kLockSeconds = 0.1;
constexpr double kCallbackSeconds = 0.2;
constexpr double kSelectSeconds = 0.2;
constexpr double kOptionFadeSeconds = 0.1;
constexpr double kAnswerVolume = 0.7;

using Args = std::span<const core::Value>;

core::Ref<core::Record> position(const char* name, double value) {
    return core::make<core::Record>(std::initializer_list<std::pair<std::string, core::Value>>{{name, value}});
}

// A text that follows its text once laid out, which happens when it is next
// drawn; laid out now so its size is right for the offsets.
void layOut(orb::text::OrbText& text) {
    if (text.dirty && text.get_textField()) text.calcFrame();
}

// A tween of the sprite's x or y with the dialog's ease, and what follows.
core::Ref<motion::actuators::IGenericActuator> slide(orb::OrbSprite& sprite, const char* axis, double to) {
    return motion::Animator::tween(core::Ref<core::Object>(&sprite), kMoveSeconds, position(axis, to))
        ->ease(motion::easing::Cubic::get_easeOut());
}

// A tween of the sprite's scale to (s, s) with the library's default ease.
void scaleTo(orb::OrbSprite& sprite, double s) {
    if (!sprite.scale) return;
    auto ends =
        core::make<core::Record>(std::initializer_list<std::pair<std::string, core::Value>>{{"x", s}, {"y", s}});
    motion::Animator::tween(sprite.scale, kSelectSeconds, ends);
}

}  // namespace

Popup::Popup(const std::string& titleText, const std::string& subtitleText, const std::string& option1Text,
             const std::string& option2Text, Callback option1Callback, Callback option2Callback, bool defaultTwo)
    : option1callback(std::move(option1Callback)),
      option2callback(std::move(option2Callback)),
      defaultOption2(defaultTwo) {
    const double w = orb::OrbG::width, h = orb::OrbG::height;
    bg = core::make<orb::OrbSprite>(w / 2, h / 2);
    bg->makeGraphic(orb::OrbG::width, orb::OrbG::height, static_cast<int32_t>(0xEE000000));
    title = core::make<orb::text::OrbText>(0, 0, 300, titleText, 24);
    // The box takes 60% of the screen width, cut to a whole number: a width of 427 gives 256.2, so
    // 256.
    subtitle =
        core::make<orb::text::OrbText>(0, 0, static_cast<double>(static_cast<int32_t>(w * 0.6)), subtitleText, 12);
    subtitle->set_color(static_cast<int32_t>(0xFFC4C4C4));
    option1 = core::make<orb::text::OrbText>(0, 0, 300, option1Text, 8);
    option2 = core::make<orb::text::OrbText>(0, 0, 300, option2Text, 8);
    spriteList = {bg, title, subtitle, option1, option2};

    orb::OrbState* state = orb::OrbG::get_state();
    for (const core::Ref<orb::OrbSprite>& sprite : spriteList) {
        if (state) state->add(sprite);
        auto* text = dynamic_cast<orb::text::OrbText*>(sprite.get());
        if (text) layOut(*text);
        // Half the size as offset makes a sprite's position name its centre, which the coordinates
        // in appear() count on: a text 300 wide placed at x 200 spans 50 to 350.
        sprite->offset->set(sprite->get_width() * 0.5, sprite->get_height() * 0.5);
        if (text) text->set_alignment("center");
    }
    // The subtitle's box stays centred on its x; its top edge is at its y.
    subtitle->set_alignment("left");
    subtitle->offset->set_y(0);

    // Both calls are needed: together they bring the options to their two looks, scale 2 and full
    // alpha for the chosen one, scale 1 and half alpha for the other.
    if (defaultOption2) {
        select(option2.get());
        deselect(option1.get());
    } else {
        select(option1.get());
        deselect(option2.get());
    }
    appear();

    if (platform::display::Stage* stage = orb::OrbG::get_stage()) {
        // Kept because destroy() has to take the listener off the same stage that received it.
        _stage = stage;
        core::Ref<Popup> self(this);
        _frameListener = stage->addEventListener(platform::events::Event::ENTER_FRAME,
                                                 [self](platform::events::Event& event) { self->update(event); });
    }
}

Popup::~Popup() = default;

void Popup::ShowPopup(const std::string& titleText, const std::string& subtitleText, const std::string& option1Text,
                      const std::string& option2Text, Callback option1Callback, Callback option2Callback,
                      bool defaultTwo) {
    currentPopup = core::make<Popup>(titleText, subtitleText, option1Text, option2Text, std::move(option1Callback),
                                     std::move(option2Callback), defaultTwo);
}

// The timer's function holds a reference, so the dialog outlives the wait even if currentPopup is
// replaced meanwhile. As then is a plain function pointer, a lambda passed here cannot capture and
// gets the dialog as its argument.
void Popup::after(double seconds, void (*then)(Popup&)) {
    core::Ref<Popup> self(this);
    motion::Animator::timer(seconds)->onComplete(core::make<core::Function>([self, then](Args) {
        then(*self);
        return core::Value();
    }));
}

// Places the texts off screen, then slides them in along one axis each. On a 400 by 240 screen the
// title goes from y -240 to 50, option 1 from x -400 to 100 and option 2 from x 800 to 300, both
// options at y 190.
void Popup::appear() {
    const double w = orb::OrbG::width, h = orb::OrbG::height;
    title->setPosition(w / 2, -h);
    subtitle->setPosition(w / 2, -h);
    option1->setPosition(-w, h / 2 + 70);
    option2->setPosition(2 * w, h / 2 + 70);
    // Each text trembles once it has arrived.
    auto arrive = [](orb::text::OrbText& text, const char* axis, double to) {
        auto args = core::make<core::Array>(std::initializer_list<core::Value>{core::Value(&text), 3, 0.15});
        slide(text, axis, to)->onComplete(plugins::Shake::shakeFunction(), args);
    };
    arrive(*title, "y", h / 2 - 70);
    arrive(*subtitle, "y", h / 2 - 30);
    arrive(*option1, "x", w / 2 - 100);
    arrive(*option2, "x", w / 2 + 100);
    // Until this runs update() returns at once, so presses made during the entrance are ignored.
    after(kSettleSeconds, [](Popup& popup) { popup.active = true; });
}

// Does not dim the other option; the caller pairs it with deselect().
void Popup::select(orb::text::OrbText* option) {
    selection = option;
    if (!option) return;
    scaleTo(*option, 2);
    plugins::AlphaFade::tween(option, 0.5, 1, kOptionFadeSeconds);
}

// Leaves selection untouched, so update() can still compare it afterwards to find the other
// option.
void Popup::deselect(orb::text::OrbText* option) {
    if (!option) return;
    scaleTo(*option, 1);
    plugins::AlphaFade::tween(option, 1, 0.5, kOptionFadeSeconds);
}

void Popup::lock() {
    disableButtons = true;
    after(kLockSeconds, [](Popup& popup) { popup.disableButtons = false; });
}

// The timer holds a copy of the callback and not the dialog. An empty callback is allowed: the
// dialog then just closes.
void Popup::callLater(const Callback& callback) {
    if (!callback) return;
    motion::Animator::timer(kCallbackSeconds)->onComplete(core::make<core::Function>([callback](Args) {
        callback();
        return core::Value();
    }));
}

void Popup::update(platform::events::Event&) {
    if (!active || disableButtons) return;
    // With two options, left and right both mean "the other one". There is no return after the
    // move, so a confirm in the same frame takes the new selection: Left and O together on option
    // 1 answer with option 2.
    if (InputHelper::justPressedOnAny(ButtonTypes::Left) || InputHelper::justPressedOnAny(ButtonTypes::Right)) {
        if (auto* sound = orb::OrbG::sound.get()) sound->play(Sound::menuMoveSelection);
        deselect(selection);
        if (selection == option1.get())
            select(option2.get());
        else if (selection == option2.get())
            select(option1.get());
        lock();
    }
    // Backing out and confirming both close the dialog: the first that does
    // ends this frame's handling, so one press pair never schedules two
    // callbacks.
    if (InputHelper::justPressedOnAny(ButtonTypes::A)) {
        Sound::PlayRandomSound(Sound::MenuSurpriseShortSounds, kAnswerVolume);
        hide();
        // Backing out answers with the default option, whatever is highlighted: with
        // defaultOption2 set, it runs option 2's callback even while option 1 is selected.
        callLater(defaultOption2 ? option2callback : option1callback);
        lock();
        return;
    }
    if (InputHelper::justPressedOnAny(ButtonTypes::O) || InputHelper::justPressedOnAny(ButtonTypes::Accept)) {
        Sound::PlayRandomSound(Sound::MenuSurpriseShortSounds, kAnswerVolume);
        hide();
        if (selection == option1.get())
            callLater(option1callback);
        else if (selection == option2.get())
            callLater(option2callback);
        lock();
    }
}

void Popup::hide() {
    // Cleared first, since the frame listener keeps firing until destroy() and must not accept a
    // second answer; the lock alone would end after 0.1 s.
    active = false;
    const double w = orb::OrbG::width, h = orb::OrbG::height;
    slide(*title, "y", 2 * h);
    slide(*subtitle, "y", 2 * h);
    slide(*option1, "x", -w);
    slide(*option2, "x", 2 * w);
    plugins::AlphaFade::tween(bg.get(), 1, 0, kMoveSeconds);
    after(kSettleSeconds, [](Popup& popup) { popup.destroy(); });
}

void Popup::destroy() {
    orb::OrbState* state = orb::OrbG::get_state();
    for (const core::Ref<orb::OrbSprite>& sprite : spriteList) {
        // The state now running may not be the one that got the sprites.
        if (state) state->remove(sprite, true);
        sprite->destroy();
    }
    // The listener's function holds a reference to this dialog, so removing it is part of letting
    // the dialog go. The timer that called destroy() holds another, which keeps the object valid
    // through the lines below.
    if (platform::display::Stage* stage = _stage.get(); stage && _frameListener)
        stage->removeEventListener(platform::events::Event::ENTER_FRAME, _frameListener);
    _frameListener = 0;
    currentPopup = nullptr;
}

}  // namespace utilities
