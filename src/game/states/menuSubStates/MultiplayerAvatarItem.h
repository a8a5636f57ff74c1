#pragma once
// One player slot of the multiplayer set-up page: the player's portal with a
// knight's face or a computer's head in it, a player-number label, an
// input-type label, and a particle burst (then a twinkle) when it fills.
//
// The set-up page owns its four slots through its items. The slot's children
// and its emitter are members of the menu state, which updates, draws and
// destroys them; the slot only holds them. The twinkle timer holds the slot
// weakly, so a menu that is gone before it fires is left alone.

#include <cstdint>

#include "core/ClassInfo.h"
#include "utilities/extensionClasses/OrbSpriteWithChildren.h"

namespace orb::effects::particles {
class OrbEmitter;
}

namespace states::menuSubStates {

class Multiplayer;

class MultiplayerAvatarItem : public utilities::extensionClasses::OrbSpriteWithChildren {
    CORE_CLASS(MultiplayerAvatarItem)
public:
    static constexpr int32_t PARTICLE_COUNT = 40;

    MultiplayerAvatarItem(int32_t playerID, Multiplayer* parentState);
    ~MultiplayerAvatarItem() override;

    core::Ref<orb::OrbSprite> background;
    core::Ref<orb::OrbSprite> face;
    core::Ref<orb::OrbSprite> bot;
    int32_t playerID = 0;
    core::Ref<orb::effects::particles::OrbEmitter> emitter;
    core::Ref<orb::OrbSprite> playerIndicator;
    core::Ref<orb::OrbSprite> playerTypeIndicator;
    bool isBot = false;
    bool isHuman = false;
    bool isReady = false;
    // Back pointer to the page that holds this slot; the page clears it in
    // its destructor.
    Multiplayer* parentState = nullptr;

    void update() override;
    virtual void makeBot();
    virtual void makeHuman();
    virtual void disable();
    virtual void explodeEmitter();
    virtual void afterExplosionTwinkle();

private:
    bool pageActive() const;
    void placeEmitter();
};

}  // namespace states::menuSubStates
