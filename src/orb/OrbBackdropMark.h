#pragma once
// A member of a group that, drawn, marks what was drawn before it in this
// frame as the backdrop of the cameras (OrbCamera::markBackdrop): a state
// puts it after the layers that stand still and shows it while they do.
// Hidden, it marks nothing.

#include "core/ClassInfo.h"
#include "orb/OrbBasic.h"

namespace orb {

class OrbBackdropMark : public OrbBasic {
    CORE_CLASS(OrbBackdropMark)
public:
    // Every camera of the default list.
    void draw() override;
    // Has every camera of the default list make its copy of the backdrop
    // now, so that the first frame this marks makes none.
    void prepare();
};

}  // namespace orb
