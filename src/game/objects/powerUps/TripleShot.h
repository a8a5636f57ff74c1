#pragma once
// Triple shot: every shot comes with two more on each side.

#include "core/ClassInfo.h"
#include "objects/powerUps/PowerUp.h"

namespace objects::powerUps {

class TripleShot : public PowerUp {
    CORE_CLASS(TripleShot)
public:
    TripleShot(double X = 0, double Y = 0);
    ~TripleShot() override;

    void Activate(Player* player) override;
    void Deactivate(Player* player) override;
};

}  // namespace objects::powerUps
