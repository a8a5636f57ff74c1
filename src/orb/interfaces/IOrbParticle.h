#pragma once

namespace orb::interfaces {

// What an emitter calls on a particle as the last step of launching it.
class IOrbParticle {
public:
    virtual ~IOrbParticle() = default;
    virtual void onEmit() = 0;
};

}  // namespace orb::interfaces
