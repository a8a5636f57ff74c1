#pragma once
// Rapid fire: the knight fires on its own, fast and scattered.

#include "core/ClassInfo.h"
#include "objects/powerUps/PowerUp.h"

namespace objects::powerUps {

class RapidFire : public PowerUp {
    CORE_CLASS(RapidFire)
public:
    RapidFire(double X = 0, double Y = 0);
    ~RapidFire() override;

    void Activate(Player* player) override;
    void Deactivate(Player* player) override;
};

}  // namespace objects::powerUps
