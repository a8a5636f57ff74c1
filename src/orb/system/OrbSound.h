#pragma once
// A sound object. This holds what the sound front end needs of it: the flags
// that decide which sounds survive a state switch, its own volume, and the
// operations the front end calls. It loads and plays nothing yet.

#include "core/ClassInfo.h"
#include "core/Value.h"
#include "orb/OrbBasic.h"
#include "orb/util/FunctionValue.h"

namespace orb::system {

class OrbSound : public OrbBasic {
    CORE_CLASS(OrbSound)
public:
    using Callback = util::FunctionValue<void()>;

    OrbSound() = default;

    // Survives a state switch's unforced destroy.
    bool persist = false;
    bool autoDestroy = false;
    // Written through set_volume.
    double volume = 1;

    virtual double set_volume(double value) { return volume = value; }
    // `sound` is sound data or an asset id.
    virtual OrbSound* loadEmbedded(const core::Value& sound, bool looped = false, bool autoDestroy = false,
                                   Callback onComplete = nullptr);
    virtual OrbSound* loadStream(const std::string& url, bool looped = false, bool autoDestroy = false,
                                 Callback onComplete = nullptr);
    virtual OrbSound* play(bool forceRestart = false) {
        (void)forceRestart;
        return this;
    }
    virtual OrbSound* pause() { return this; }
    virtual OrbSound* resume() { return this; }
    virtual void cleanup(bool destroySound, bool resetPosition = true, bool resetFading = true) {
        (void)destroySound, (void)resetPosition, (void)resetFading;
    }
    virtual void onFocus() {}
    virtual void onFocusLost() {}
    virtual void updateTransform() {}
    void destroy() override;
};

}  // namespace orb::system
