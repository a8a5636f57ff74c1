#pragma once
// What a body listener's handler receives: the WAKE or SLEEP of a body.

#include <string>

#include "core/ClassInfo.h"
#include "rigid/callbacks/Callback.h"
#include "rigid/phys/Body.h"

namespace rigid::callbacks {

class BodyCallback : public Callback {
    CORE_CLASS(BodyCallback)
public:
    BodyCallback() = default;

    core::Ref<phys::Body> get_body() const;

    // "Cb:" + WAKE or SLEEP + ":" + the body + " : listener: " + the listener.
    std::string toString() const override;
};

}  // namespace rigid::callbacks
