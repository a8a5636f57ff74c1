#pragma once
// How an actuator holds the object it tweens.
//
// An object that others own (a sprite, a display object, a point of a
// sprite) is held weakly: a tween never keeps alive, and never writes into,
// an object its owner has let go of. When a state switch frees its sprites,
// their running tweens find their target gone and are dropped at the next
// frame pass without writing or calling a handler.
//
// Objects that exist only for the tween's sake are owned: dynamic records,
// lists and function values (the target of a method tween), and the
// library's own timer counters. Nobody else would keep them alive.

#include "core/Object.h"

namespace motion::actuators {

class TweenTarget {
public:
    TweenTarget() = default;
    explicit TweenTarget(core::Object* target);

    // The target while it lives, else null.
    core::Object* get() const noexcept { return _weak.get(); }
    // A target was given and has died since.
    bool lost() const noexcept { return _key && !_weak; }
    // The target's identity in the map of target libraries: its address when
    // the tween began (an entry whose target has died is told apart by its
    // weak reference, so a new object at the same address never inherits it).
    const void* key() const noexcept { return _key; }

    // Objects a tween owns rather than watches.
    static bool ownedByTween(const core::Object* target);

private:
    core::WeakRef<core::Object> _weak;
    core::Ref<core::Object> _owned;
    const void* _key = nullptr;
};

}  // namespace motion::actuators
