#pragma once
// What the match asks of every pick-up: give a knight its effect, take it
// away again, and start fading out.

#include "core/Object.h"

namespace objects {
class Player;
}

namespace objects::powerUps {

class IPowerUp {
public:
    virtual ~IPowerUp() = default;
    // The knight must not be null.
    virtual void Activate(Player* player) = 0;
    virtual void Deactivate(Player* player) = 0;
    virtual void Despawn() = 0;
};

}  // namespace objects::powerUps
