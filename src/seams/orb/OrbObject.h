#pragma once
// Stand-in for the positioned engine object (see src/seams/README.md): the
// collision response that OrbG::collide hands to its overlap query.

#include "orb/OrbBasic.h"

namespace orb {

class OrbObject : public OrbBasic {
public:
    // Pushes two overlapping solid objects apart; this stand-in moves nothing.
    static bool separate(OrbObject* object1, OrbObject* object2) {
        (void)object1, (void)object2;
        return false;
    }
};

}  // namespace orb
