#pragma once
// The small clickable icon of the engine's debugging aids: a sprite showing
// one picture that dims while the pointer is over it and calls its handler
// when clicked (pressed and released on it). As a toggle it shows its state
// by transparency. Its owner puts it in the display list and takes it out;
// destroy leaves it inert but attached.

#include <cstdint>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbDestroyable.h"
#include "orb/util/FunctionValue.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/events/Event.h"
#include "platform/events/EventDispatcher.h"

namespace orb::system::ui {

class OrbSystemButton : public platform::display::Sprite, public interfaces::IOrbDestroyable {
    CORE_CLASS(OrbSystemButton)
public:
    explicit OrbSystemButton(core::Ref<platform::display::BitmapData> icon = nullptr,
                             util::FunctionValue<void()> upHandler = nullptr, bool toggleMode = false);

    // Called after each accepted click.
    util::FunctionValue<void()> upHandler;
    // Clicks count only while true; hovering dims the button regardless.
    bool enabled = true;
    bool toggleMode;
    // Flips on every accepted click; written through set_toggled.
    bool toggled = false;
    core::Ref<platform::display::Bitmap> _icon;
    // A press began on the button and was not yet released on it.
    bool _mouseDown = false;

    // Shows another picture, on top of the other children.
    virtual void changeIcon(core::Ref<platform::display::BitmapData> icon);
    // Stops listening to the pointer and drops the picture and the handler;
    // the picture stays a child.
    void destroy() override;
    virtual void onMouseUp(platform::events::Event* event = nullptr);
    virtual void onMouseDown(platform::events::Event* event = nullptr);
    // The pointer came over the button (alpha down by 0.2) or left it (up by
    // 0.2): relative, so the two cancel out whatever happened in between.
    virtual void onMouseOver(platform::events::Event* event = nullptr);
    virtual void onMouseOut(platform::events::Event* event = nullptr);
    // In toggle mode, alpha 0.3 when toggled and 1 when not.
    virtual bool set_toggled(bool value);

private:
    platform::events::ListenerId _upListener = 0, _downListener = 0, _outListener = 0, _overListener = 0;
};

}  // namespace orb::system::ui
