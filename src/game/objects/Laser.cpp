#include "objects/Laser.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "core/Error.h"
#include "core/PeakCount.h"
#include "core/Reservations.h"
#include "objects/Lance.h"
#include "objects/Player.h"
#include "objects/Terrain.h"
#include "orb/OrbG.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/group/OrbGroup.h"
#include "orb/util/OrbPoint.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/Sound.h"
#include "utilities/extensionClasses/Collider.h"

namespace objects {

using utilities::Globals;
using utilities::extensionClasses::Collider;

namespace {

constexpr int32_t kFrameWidth = 30;
constexpr int32_t kFrameHeight = 6;
// The head of the shot, near the front of its frame: the point that starts
// on the lance's marker and that the bounds test reads.
constexpr double kHeadX = 26;
constexpr double kHeadY = 3;
constexpr const char* kPoof = "poof";
// The most shots of the laser layer alive at once (in flight or vanishing)
// since the spares were made, for the ledger of room made ahead.
core::PeakCount mostAlive;

// Counted only in builds that keep the ledger: a pass over the layer.
void countAlive(const orb::group::OrbGroup& layer) {
    if constexpr (core::PeakCount::kCounted) mostAlive.held(static_cast<size_t>(std::max(layer.countLiving(), 0)));
}

Player& requireArmedKnight(Player* player) {
    if (!player) throw core::Error("A laser shot needs the knight that fires it, not null");
    if (!player->lance) throw core::Error("A laser shot starts at the knight's lance: give the knight its lance first");
    return *player;
}

bool shotIsPlaying(const orb::animation::OrbAnimationController& animation, const char* name) {
    const std::optional<std::string> current = animation.get_name();
    return current && *current == name;
}

// The name of the frame in the knight's colour: two frames (small, big) per
// knight, in player order. Wide arithmetic, so an id far outside the table
// names no frame rather than overflowing.
std::string colourAnimation(int32_t playerID, bool big) {
    return std::to_string(2 * static_cast<int64_t>(playerID) + (big ? 1 : 0));
}

}  // namespace

Laser::Laser(double X, double Y, Player* knight, int32_t power) : orb::OrbSprite(X, Y) {
    requireArmedKnight(knight);
    loadGraphic(utilities::Graphics::laser, true, kFrameWidth, kFrameHeight);
    origin->set(kHeadX, kHeadY);
    for (int32_t frame = 0; frame < 8; ++frame) animation->add(std::to_string(frame), {frame}, 1, true);
    animation->add(kPoof, {8, 9, 10}, 10, false);
    Init(X, Y, knight, power);
    collider = core::make<Collider>(this, Globals::collisionTypeLaser);
    if (Globals::collisionLayer) Globals::collisionLayer->add(collider);
}

Laser::~Laser() = default;

core::Ref<Laser> Laser::ShootNormalLaser(Player* knight, int32_t power, double angleOffset) {
    const orb::OrbSprite& marker = *requireArmedKnight(knight).lance->laserOrigin;
    core::Ref<Laser> shot = Recycle(marker.x, marker.y, knight, power, angleOffset);
    // Fixed for the shot's life: a later change of the game speed leaves
    // shots in flight alone.
    shot->speed = knight->speed * Globals::laserSpeedMultiplier * Globals::gameSpeedMultiplier * Globals::gameSpeedBase;
    utilities::Sound::PlaySound(power);
    return shot;
}

core::Ref<Laser> Laser::Recycle(double X, double Y, Player* knight, int32_t power, double angleOffset) {
    requireArmedKnight(knight);
    const core::Ref<orb::group::OrbGroup>& layer = Globals::laserLayer;
    core::Ref<Laser> shot;
    if (layer) shot = core::Ref<Laser>(static_cast<Laser*>(layer->getFirstAvailable(&staticClass()).get()));
    if (!shot) {
        shot = core::make<Laser>(X, Y, knight, power);
        if (layer) layer->add(shot);
    }
    shot->reset(X, Y);
    shot->revive();
    // Its box goes back into the world where the shot vanished; the
    // collision layer moves it onto the shot later in this same update,
    // before the world steps again.
    shot->collider->revive();
    shot->destroyAfterAnimation = false;
    shot->Init(X, Y, knight, power, angleOffset);
    if (layer) countAlive(*layer);
    return shot;
}

size_t Laser::MostInFlight() {
    // The poof's three frames at ten a second, in update steps of 1/60 s,
    // and one step more for the marking.
    constexpr double kPoofSteps = 3 * 60 / 10 + 1;
    const double life = std::max(Globals::laserLifespan, 0.0) + 1 + kPoofSteps;
    const auto volleys = [life](double cooldown, double shots) {
        return cooldown >= 1 ? std::ceil(life / cooldown) * shots : life * shots;
    };
    constexpr double kSplitVolley = 5;
    return static_cast<size_t>(
        std::max(volleys(Globals::rapidFireCooldown, 1), volleys(Globals::laserCooldown, kSplitVolley)));
}

void Laser::MakeSpares(size_t count, Player* knight) {
    const core::Ref<orb::group::OrbGroup>& layer = Globals::laserLayer;
    if (!layer || !knight) return;
    // Every shot in flight is one of these: the layer holds no more. Their
    // hit boxes join the collision layer as they are made, in room of their
    // own: unasked, they would take the room made before for what joins in
    // play (a single-player match's spare knights).
    const auto held = static_cast<size_t>(std::max(layer->length, 0));
    const size_t more = count > held ? count - held : 0;
    layer->reserveMembers(more, "laser layer");
    if (Globals::collisionLayer) Globals::collisionLayer->reserveMembers(more, "collision layer");
    while (static_cast<size_t>(layer->length) < count) {
        auto shot = core::make<Laser>(0, 0, knight, 1);
        shot->collider->kill();
        shot->kill();
        layer->add(shot);
    }
    // What is asked of the spares is the most shots alive at once, not the
    // spares made: a count one short shows once every knight fires as fast
    // as it can.
    mostAlive.restart(static_cast<size_t>(std::max(layer->countLiving(), 0)));
    core::Reservations::asked("shots alive", count, *layer, [] { return mostAlive.most(); });
}

void Laser::Init(double X, double Y, Player* knight, int32_t power, double angleOffset) {
    const Player& firing = requireArmedKnight(knight);
    player = knight;
    set_x(X - origin->x);
    set_y(Y - origin->y);
    powerlevel = power;
    if (power == 3 || power == 1) animation->play(colourAnimation(firing.playerID, power == 3));
    set_angle(angleOffset + firing.lance->angle);
    lifespan = Globals::laserLifespan;
}

void Laser::update() {
    if (destroyAfterAnimation) {
        vanish();
    } else {
        fly();
    }
    OrbSprite::update();
    if (Terrain::IsOutOfBounds(*this)) destroyAfterAnimation = true;
    // Sees 200 down to 1 in the first 200 updates, 0 in the 201st.
    if (lifespan <= 0) destroyAfterAnimation = true;
    lifespan -= 1;
}

void Laser::fly() {
    const double stepMilliseconds = orb::OrbG::elapsed * 1000;
    slowDownFactor = (Globals::elapsedTime - stepMilliseconds) / stepMilliseconds;
    // A step of no game time gives an infinite factor, and an infinite
    // velocity times that zero step would put the shot nowhere (NaN): such a
    // step counts as on time, like one whose factor is not a number.
    if (!std::isfinite(slowDownFactor)) slowDownFactor = 0;
    const double radians = angle * std::numbers::pi / 180;
    const double vx = std::cos(radians) * speed;
    const double vy = std::sin(radians) * speed;
    // The engine moves the shot by velocity x the step's game time, so the
    // shot covers `speed` x the real length of the last frame.
    velocity->set(slowDownFactor * vx + vx, slowDownFactor * vy + vy);
}

void Laser::vanish() {
    velocity->set(0, 0);
    // Out of the world from the first update after the marking; repeating
    // it is harmless.
    collider->kill();
    if (shotIsPlaying(*animation, kPoof)) {
        if (animation->get_finished()) kill();
        return;
    }
    animation->play(kPoof);
    // Without its picture the shot has no poof to wait for; it must still
    // go back to the pool.
    if (!shotIsPlaying(*animation, kPoof)) kill();
}

CORE_DEFINE_CLASS(Laser, "objects.Laser", orb::OrbSprite, [](core::ClassInfo& c) {
    c.field("speed", &Laser::speed);
    c.field("lifespan", &Laser::lifespan);
    c.field("powerlevel", &Laser::powerlevel);
    c.field("destroyAfterAnimation", &Laser::destroyAfterAnimation);
    c.field("slowDownFactor", &Laser::slowDownFactor);
})

}  // namespace objects
