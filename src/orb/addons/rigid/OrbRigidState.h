#pragma once
// The state that owns the program's one physics world. A match state derives
// from it: its create makes the space (gravity none), its update steps the
// space once, before the members update, so that the contact handlers run
// before any sprite moves in that update, and its destroy clears the space
// after the members (whose physics sprites take their bodies out) are gone.
//
// The space is a static, not a member: physics sprites put their bodies into
// it without knowing the state. It lives from the first create to the
// destroy of the state that made it; a second create keeps it. A program
// that ends by exit() during a match (the X library ends it so when the X
// server goes away) leaves the space to the end of the process: see `space`.

#include <cstdint>

#include "core/ClassInfo.h"
#include "orb/OrbState.h"

namespace rigid::phys {
class Body;
class Material;
}  // namespace rigid::phys
namespace rigid::space {
class Space;
}

namespace orb::addons::rigid {

class OrbRigidState : public OrbState {
    CORE_CLASS(OrbRigidState)
public:
    // The physics world; null outside a physics state's life. Its storage
    // is never destroyed: a world released among the statics at exit would
    // clear itself into the physics' free lists and scratch lists, statics
    // that may already be gone then.
    static core::Ref<::rigid::space::Space>& space;

    explicit OrbRigidState(int32_t maxSize = 0);
    ~OrbRigidState() override;

    int32_t velocityIterations = 10;
    int32_t positionIterations = 10;
    // Kept for the debug commands; nothing draws the physics.
    bool rigidDebugEnabled = false;

    // Makes the space when there is none.
    void create() override;
    // One physics step of OrbG::elapsed, then the members.
    void update() override;
    void draw() override;
    // The members, then the space (cleared and dropped).
    void destroy() override;

    // Four static walls around (minX, minY) to (maxX, maxY), in the space;
    // a max of 0 means the game's width or height, a null material a
    // slightly bouncy one.
    virtual core::Ref<::rigid::phys::Body> createWalls(double minX = 0, double minY = 0, double maxX = 0,
                                                       double maxY = 0, double thickness = 10,
                                                       core::Ref<::rigid::phys::Material> material = nullptr);
    virtual bool set_rigidDebugEnabled(bool value);
    virtual void drawPhysDebug() {}
};

}  // namespace orb::addons::rigid
