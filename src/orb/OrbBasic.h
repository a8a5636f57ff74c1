#pragma once
// The root of every engine object that takes part in the frame: states and
// groups, objects and sprites, cameras, sounds, plugins, particles.
//
// The four life flags are properties: read the fields directly, write them
// through their setters (set_active, ...), which subclasses override (a group
// passes a flag on to its members). The game loop updates an object only while
// it exists and is active, and draws it only while it exists and is visible.

#include <cstdint>
#include <string>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbDestroyable.h"

namespace orb {

class OrbBasic : public core::Object, public interfaces::IOrbDestroyable {
    CORE_CLASS(OrbBasic)
public:
    OrbBasic() = default;

    // Free identifier for game code; the engine never assigns or reads it.
    int32_t ID = -1;
    bool active = true;
    bool visible = true;
    bool alive = true;
    bool exists = true;
    // One of system::_OrbCollisionType::OrbCollisionType_Impl_; set by the
    // classes that are collidable.
    int32_t collisionType = 0;

    // Only the exists flag: subclasses release their resources, then call this.
    void destroy() override;
    virtual void kill();
    virtual void revive();
    virtual void update() {}
    virtual void draw() {}
    virtual bool set_visible(bool value);
    virtual bool set_active(bool value);
    virtual bool set_exists(bool value);
    virtual bool set_alive(bool value);

    std::string toString() const override;
};

}  // namespace orb
