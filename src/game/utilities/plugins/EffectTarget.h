#pragma once
// The sprite an effect (a shake, a fade) works on. Effects hold it weakly, so
// that an effect never keeps a sprite alive, and treat it as gone once it is
// destroyed: a state switch destroys the state's members while effects of
// the plugins run on, and a destroyed sprite has given back its points (its
// scale among them), which is how it is told from one that is only killed
// and may come back.

#include "core/Object.h"
#include "orb/OrbSprite.h"

namespace utilities::plugins {

class EffectTarget {
public:
    EffectTarget() = default;
    explicit EffectTarget(orb::OrbSprite* sprite) : _sprite(sprite) {}

    // The sprite while it lives and has not been destroyed, else null.
    orb::OrbSprite* get() const {
        orb::OrbSprite* sprite = _sprite.get();
        return sprite && !isDestroyed(*sprite) ? sprite : nullptr;
    }
    // Whether this is that sprite (alive or not).
    bool is(const orb::OrbSprite* sprite) const { return sprite && _sprite.get() == sprite; }

    static bool isDestroyed(const orb::OrbSprite& sprite) { return !sprite.exists && !sprite.scale; }

private:
    core::WeakRef<orb::OrbSprite> _sprite;
};

}  // namespace utilities::plugins
