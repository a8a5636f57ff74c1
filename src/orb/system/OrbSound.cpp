#include "orb/system/OrbSound.h"

namespace orb::system {

OrbSound* OrbSound::loadEmbedded(const core::Value& sound, bool looped, bool autoDestroy, Callback onComplete) {
    (void)sound, (void)looped, (void)onComplete;
    this->autoDestroy = autoDestroy;
    return this;
}

OrbSound* OrbSound::loadStream(const std::string& url, bool looped, bool autoDestroy, Callback onComplete) {
    (void)url, (void)looped, (void)onComplete;
    this->autoDestroy = autoDestroy;
    return this;
}

void OrbSound::destroy() {
    cleanup(true);
    OrbBasic::destroy();
}

CORE_DEFINE_CLASS(OrbSound, "orb.system.OrbSound", OrbBasic, [](core::ClassInfo& c) {
    c.field("persist", &OrbSound::persist);
    c.field("autoDestroy", &OrbSound::autoDestroy);
})

}  // namespace orb::system
