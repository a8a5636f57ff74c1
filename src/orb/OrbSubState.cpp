/*
 * Puts a background sprite under a state and lets the state ask its parent to close it. The colour
 * lives both in _bgColor and in pixel (0, 0) of the sprite's picture. Closing only raises the
 * parent's request flag, so the sub-state stays open until the parent's next tryUpdate acts on it.
 */
#include "orb/OrbSubState.h"

#include "orb/system/OrbBGSprite.h"
#include "platform/display/BitmapData.h"

namespace orb {

OrbSubState::OrbSubState(int32_t bgColor) : OrbState(0), _bgSprite(core::make<system::OrbBGSprite>()) {
    set_bgColor(bgColor);
}

OrbSubState::~OrbSubState() = default;

void OrbSubState::close() {
    OrbState* parent = _parentState.get();
    if (parent && parent->subState.get() == this) parent->_requestSubStateReset = true;
}

// The colour is remembered even when there is no sprite or picture to write it to, as after
// destroy.
int32_t OrbSubState::set_bgColor(int32_t color) {
    if (_bgSprite) {
        if (platform::display::BitmapData* pixels = _bgSprite->get_pixels())
            pixels->setPixel32(0, 0, static_cast<uint32_t>(color));
    }
    return _bgColor = color;
}

void OrbSubState::draw() {
    if (_bgSprite) _bgSprite->draw();
    OrbState::draw();
}

// The base class goes first, taking down any sub-state nested in this one and then the members.
void OrbSubState::destroy() {
    OrbState::destroy();
    closeCallback = nullptr;
    _parentState = nullptr;
    // Dropped, not destroyed: its picture is the graphics cache's to release.
    _bgSprite = nullptr;
}

CORE_DEFINE_CLASS(OrbSubState, "orb.OrbSubState", OrbState, [](core::ClassInfo& c) {
    c.field("_created", &OrbSubState::_created);
    c.function("close", &OrbSubState::close);
})

}  // namespace orb
