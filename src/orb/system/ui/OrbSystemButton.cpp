/*
 * Turns pointer events on a sprite into clicks. The constructor registers four listeners and keeps
 * their ids, a press sets _mouseDown, and the release that finds it set flips the toggle state and
 * calls the handler. destroy uses the ids to take the listeners off again.
 */
#include "orb/system/ui/OrbSystemButton.h"

#include <utility>

#include "orb/util/ReflectedProperty.h"

namespace orb::system::ui {

using platform::events::MouseEvent;

OrbSystemButton::OrbSystemButton(core::Ref<platform::display::BitmapData> icon, util::FunctionValue<void()> upHandler,
                                 bool toggleMode)
    : upHandler(std::move(upHandler)), toggleMode(toggleMode) {
    // Without a picture the button starts with no child; changeIcon can supply one later.
    if (icon) {
        _icon = core::make<platform::display::Bitmap>(std::move(icon));
        addChild(_icon);
    }
    // The listeners live in the button itself, so they cannot outlive it.
    _upListener = addEventListener(MouseEvent::MOUSE_UP, [this](platform::events::Event& e) { onMouseUp(&e); });
    _downListener = addEventListener(MouseEvent::MOUSE_DOWN, [this](platform::events::Event& e) { onMouseDown(&e); });
    _outListener = addEventListener(MouseEvent::MOUSE_OUT, [this](platform::events::Event& e) { onMouseOut(&e); });
    _overListener = addEventListener(MouseEvent::MOUSE_OVER, [this](platform::events::Event& e) { onMouseOver(&e); });
}

void OrbSystemButton::changeIcon(core::Ref<platform::display::BitmapData> icon) {
    // The picture may have been taken out or moved to another parent since, so it is removed only
    // while it is still a child of this button.
    if (_icon && _icon->get_parent() == this) removeChild(_icon.get());
    _icon = core::make<platform::display::Bitmap>(std::move(icon));
    addChild(_icon);
}

void OrbSystemButton::destroy() {
    removeEventListener(MouseEvent::MOUSE_UP, _upListener);
    removeEventListener(MouseEvent::MOUSE_DOWN, _downListener);
    removeEventListener(MouseEvent::MOUSE_OUT, _outListener);
    removeEventListener(MouseEvent::MOUSE_OVER, _overListener);
    _upListener = _downListener = _outListener = _overListener = 0;
    _icon = nullptr;
    upHandler = nullptr;
}

// The toggle state and the press flag are settled before the handler runs, so the handler already
// sees the state after the click. A disabled button returns before either changes.
void OrbSystemButton::onMouseUp(platform::events::Event*) {
    if (!enabled || !_mouseDown) return;
    set_toggled(!toggled);
    _mouseDown = false;
    // A copy: the handler may replace or clear its own field.
    const util::FunctionValue<void()> handler = upHandler;
    if (handler) handler();
}

void OrbSystemButton::onMouseDown(platform::events::Event*) { _mouseDown = true; }

void OrbSystemButton::onMouseOver(platform::events::Event*) { set_alpha(get_alpha() - 0.2); }

void OrbSystemButton::onMouseOut(platform::events::Event*) { set_alpha(get_alpha() + 0.2); }

bool OrbSystemButton::set_toggled(bool value) {
    // Outside toggle mode the flag still flips but the alpha is left alone.
    if (toggleMode) set_alpha(value ? 0.3 : 1.0);
    return toggled = value;
}

CORE_DEFINE_CLASS(OrbSystemButton, "orb.system.ui.OrbSystemButton", platform::display::Sprite, [](core::ClassInfo& c) {
    c.field("enabled", &OrbSystemButton::enabled);
    c.field("toggleMode", &OrbSystemButton::toggleMode);
    util::fieldWithSetter(c, "toggled", &OrbSystemButton::toggled, &OrbSystemButton::set_toggled);
    c.function("destroy", &OrbSystemButton::destroy);
})

}  // namespace orb::system::ui
