#pragma once
// One laser shot. A knight fires it from the marker ahead of its lance's tip;
// it flies straight along the lance's angle at a speed fixed when it is
// fired, carries its power (1 or 3, the damage it deals) and its knight's
// colour, and vanishes in a short "poof" when it hits a knight, leaves the
// arena or grows old. Its hit box, a sensor box of the laser callback type,
// leaves the world only in the shot's own next update after it was marked,
// so every contact of the physics step that marked it still counts (one
// shot may touch both boxes of a knight at once).
//
// Shots are pooled in the laser layer: a vanished shot is killed, stays a
// member, and is taken again by the next Recycle, so the layer holds as many
// shots as were ever out at once, or as a match made ahead for the most its
// knights can have in flight (MakeSpares, MostInFlight). The layer owns the
// shots, the collision layer their hit boxes; a shot names its knight
// weakly.
//
// Counts are update steps: a shot that neither hits nor leaves the arena is
// marked in its 201st update and killed once the three poof frames have
// played.

#include <cstddef>
#include <cstdint>

#include "core/ClassInfo.h"
#include "orb/OrbSprite.h"

namespace utilities::extensionClasses {
class Collider;
}

namespace objects {

class Player;

class Laser : public orb::OrbSprite {
    CORE_CLASS(Laser)
public:
    // Only through Recycle, which pools shots. Raises core::Error for a null
    // knight or one without a lance.
    Laser(double X, double Y, Player* player, int32_t power = 1);
    ~Laser() override;

    // One shot from the knight's lance marker, at the speed the knight and
    // the game speed give now, with its note.
    static core::Ref<Laser> ShootNormalLaser(Player* player, int32_t power = 1, double angleOffset = 0);
    // A dead shot of the laser layer, or a new one added to it (with no
    // layer, a new shot held by the caller alone), started with its head at
    // (X, Y) and its hit box back in the world.
    static core::Ref<Laser> Recycle(double X, double Y, Player* player, int32_t power = 1, double angleOffset = 0);
    // The most shots one knight can have in flight: as fast as it can fire
    // (one rapid-fire shot a cooldown, or a volley of five split shots a
    // charge) for a shot's whole life and its poof.
    static size_t MostInFlight();
    // Makes shots until the laser layer holds `count`, dead, for Recycle to
    // take in layer order as it would take shots that vanished; their hit
    // boxes wait out of the world. Each is made for the knight, as every
    // shot must be; Recycle gives it its own. The ledger of room made ahead
    // (core::Reservations) holds the shots alive at once to `count`.
    static void MakeSpares(size_t count, Player* knight);

    // Pixels per second along the angle.
    double speed = 2;
    core::WeakRef<Player> player;
    // Update steps left before the shot vanishes on its own.
    double lifespan = 0;
    // The damage the shot deals.
    int32_t powerlevel = 1;
    // Set once the shot is to vanish: from its next update it stands, its
    // hit box is out of the world and it plays "poof".
    bool destroyAfterAnimation = false;
    // How late the last frame was, as a share of the step: 1 when it took
    // twice the step, 0 when on time (and when not a number or infinite).
    double slowDownFactor = 0;
    // 30 x 6, centred on the shot's frame.
    core::Ref<utilities::extensionClasses::Collider> collider;

    // (Re)starts the shot: head on (X, Y), the colour of the knight and
    // power (a power other than 1 and 3 keeps the frame shown), the lance's
    // angle plus the offset, a full lifespan.
    virtual void Init(double X, double Y, Player* player, int32_t power = 1, double angleOffset = 0);
    // Flight or vanishing, the motion and animation, then the tests that
    // mark the shot.
    void update() override;

private:
    void fly();
    void vanish();
};

}  // namespace objects
