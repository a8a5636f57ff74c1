/*
 * Sets up the weak reference and the key for whatever target is given, and adds a strong reference
 * only for the kinds that ownedByTween accepts.
 */
#include "motion/actuators/TweenTarget.h"

#include "core/Record.h"
#include "motion/_Animator/TweenTimer.h"

namespace motion::actuators {

TweenTarget::TweenTarget(core::Object* target) : _weak(target), _key(target) {
    if (ownedByTween(target)) _owned = core::Ref<core::Object>(target);
}

bool TweenTarget::ownedByTween(const core::Object* target) {
    // A dynamic_cast of null yields null, so a null target counts as not owned.
    return dynamic_cast<const core::Record*>(target) || dynamic_cast<const core::Array*>(target) ||
           dynamic_cast<const core::Function*>(target) || dynamic_cast<const _Animator::TweenTimer*>(target);
}

}  // namespace motion::actuators
