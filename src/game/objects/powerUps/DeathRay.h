#pragma once
// The death ray: the knight turns slowly, shoots no shots and its lance
// reaches out a long ray that kills like the lance; the camera shakes.

#include "core/ClassInfo.h"
#include "objects/powerUps/PowerUp.h"

namespace objects::powerUps {

class DeathRay : public PowerUp {
    CORE_CLASS(DeathRay)
public:
    DeathRay(double X = 0, double Y = 0);
    ~DeathRay() override;

    void Activate(Player* player) override;
    void Deactivate(Player* player) override;
};

}  // namespace objects::powerUps
