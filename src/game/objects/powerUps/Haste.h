#pragma once
// Haste: the knight rides faster, with its flame behind it.

#include "core/ClassInfo.h"
#include "objects/powerUps/PowerUp.h"

namespace objects::powerUps {

class Haste : public PowerUp {
    CORE_CLASS(Haste)
public:
    Haste(double X = 0, double Y = 0);
    ~Haste() override;

    void Activate(Player* player) override;
    void Deactivate(Player* player) override;
};

}  // namespace objects::powerUps
