#pragma once
// Hold position: the knight stands still and every shot is a big one.

#include "core/ClassInfo.h"
#include "objects/powerUps/PowerUp.h"

namespace objects::powerUps {

class HoldPosition : public PowerUp {
    CORE_CLASS(HoldPosition)
public:
    HoldPosition(double X = 0, double Y = 0);
    ~HoldPosition() override;

    void Activate(Player* player) override;
    void Deactivate(Player* player) override;
};

}  // namespace objects::powerUps
