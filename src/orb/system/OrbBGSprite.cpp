#include "orb/system/OrbBGSprite.h"

namespace orb::system {

OrbBGSprite::OrbBGSprite() : _pixels(core::make<platform::display::BitmapData>(1, 1, true, 0)) {}

void OrbBGSprite::destroy() {
    if (_pixels) _pixels->dispose();
    _pixels = nullptr;
    OrbBasic::destroy();
}

CORE_DEFINE_CLASS(OrbBGSprite, "orb.system.OrbBGSprite", OrbBasic)

}  // namespace orb::system
