/*
 * Declares a timed power-up that overrides activation and deactivation and, built without
 * arguments, stands at (0, 0).
 */
#pragma once
// Reverse: the knight rides backwards.

#include "core/ClassInfo.h"
#include "objects/powerUps/PowerUp.h"

namespace objects::powerUps {

class Reverse : public PowerUp {
    CORE_CLASS(Reverse)
public:
    Reverse(double X = 0, double Y = 0);
    ~Reverse() override;

    void Activate(Player* player) override;
    void Deactivate(Player* player) override;
};

}  // namespace objects::powerUps
