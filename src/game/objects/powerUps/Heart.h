#pragma once
// A heart: a life more for the knight, up to the most a knight may hold; a
// golden heart (affect-all) gives the single-player knight several at once.
// Not timed.

#include "core/ClassInfo.h"
#include "objects/powerUps/PowerUp.h"

namespace objects::powerUps {

class Heart : public PowerUp {
    CORE_CLASS(Heart)
public:
    Heart(double X = 0, double Y = 0);
    ~Heart() override;

    void Activate(Player* player) override;
};

}  // namespace objects::powerUps
