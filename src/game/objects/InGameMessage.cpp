#include "objects/InGameMessage.h"

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbSprite.h"
#include "orb/OrbState.h"
#include "orb/text/OrbText.h"
#include "orb/util/OrbPoint.h"
#include "platform/text/TextField.h"
#include "utilities/plugins/AlphaFade.h"

namespace objects {

CORE_DEFINE_CLASS(InGameMessage, "objects.InGameMessage", orb::OrbBasic, [](core::ClassInfo& c) {
    c.field("normal", &InGameMessage::normal);
    c.field("fullScreenFade", &InGameMessage::fullScreenFade);
    c.function("HideNormal", &InGameMessage::HideNormal);
    c.function("HideFullscreen", &InGameMessage::HideFullscreen);
})

namespace {

constexpr double kHoldSeconds = 0.3;
constexpr double kFadeSeconds = 1.0;
constexpr double kFlashSeconds = 0.3;

// A text's size follows its text once it is laid out, which happens when it
// is next drawn; lay it out now when a change is pending.
void layOut(orb::text::OrbText& text) {
    if (text.dirty && text.get_textField()) text.calcFrame();
}

}  // namespace

InGameMessage::InGameMessage(orb::OrbState& state) {
    const double w = orb::OrbG::width, h = orb::OrbG::height;
    normal = core::make<orb::text::OrbText>(w * 0.5, h * 0.5, w, "");
    normal->set_size(DEFAULT_SIZE);
    normal->set_alignment("center");
    // The countdown's size and the announcements' take turns.
    normal->keepLastPicture = true;
    state.add(normal);

    fullScreenFade = core::make<orb::OrbSprite>(0, 0);
    fullScreenFade->makeGraphic(orb::OrbG::width, orb::OrbG::height, static_cast<int32_t>(0xFFFFFFFF));
    fullScreenFade->set_visible(false);
    state.add(fullScreenFade);

    layOut(*normal);
    normal->offset->set(normal->get_width() * 0.5, normal->get_height() * 0.5);
}

void InGameMessage::DisplayMessage(const std::string& text, int32_t color, bool fullscreen, int32_t size) {
    if (!normal || !normal->get_textField()) return;
    normal->set_text(text);
    normal->set_color(color);
    normal->set_visible(true);
    normal->set_size(size);
    // Replaces a fade still running, whose HideNormal then never comes.
    utilities::plugins::AlphaFade::tween(
        normal.get(), 1, 0, kFadeSeconds, kHoldSeconds, 0,
        utilities::plugins::AlphaFade::Callback::method<&InGameMessage::HideNormal>(this));
    layOut(*normal);
    normal->offset->set_y(normal->get_height() * 0.5);
    if (fullscreen) {
        if (orb::OrbCamera* camera = orb::OrbG::camera.get()) camera->flash(color, kFlashSeconds, nullptr, false);
    }
}

void InGameMessage::PrepareTexts(std::span<const char* const> texts, int32_t size) {
    if (!normal || !normal->get_textField()) return;
    // The shown text lays out and draws each, so that its letters, its
    // lines and its picture at this size are there when it shows them; it
    // then holds its text and size again, on the picture it had.
    const std::string shown = normal->get_text();
    const double shownSize = normal->get_size();
    normal->set_size(size);
    for (const char* line : texts) {
        normal->set_text(line);
        layOut(*normal);
    }
    normal->set_text(shown);
    normal->set_size(shownSize);
    layOut(*normal);
}

void InGameMessage::HideNormal() {
    if (normal) normal->set_visible(false);
}

void InGameMessage::HideFullscreen() {
    if (fullScreenFade) fullScreenFade->set_visible(false);
}

}  // namespace objects
