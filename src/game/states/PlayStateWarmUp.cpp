// The match's warm-up: the one step at the end of either kind of match's
// set-up that makes ahead what play, the frame that ends the match and its
// results take of the match's own, and asks every subsystem once for room
// for the most they use at once (MatchPeaks). Nothing it makes goes into
// play or draws a random number, so the match plays on as without it.

#include <cstddef>
#include <utility>
#include <vector>

#include "core/Record.h"
#include "objects/Laser.h"
#include "objects/Player.h"
#include "objects/powerUps/PowerUp.h"
#include "orb/addons/rigid/OrbRigidState.h"
#include "orb/group/OrbGroup.h"
#include "rigid/callbacks/CbTypeList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyList.h"
#include "rigid/phys/BodyType.h"
#include "rigid/shape/Polygon.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"
#include "states/MatchPeaks.h"
#include "states/PlayState.h"
#include "states/menuSubStates/ScoresMulti.h"
#include "utilities/Globals.h"
#include "utilities/Sound.h"
#include "utilities/extensionClasses/Collider.h"

namespace states {

using utilities::Globals;

namespace {

// The bodies the world holds now and those it may take back: every hit box
// of the collision layer has one body, in the world or waiting out of it.
size_t bodiesAtMost(size_t spareHitBoxes) {
    const core::Ref<rigid::space::Space>& world = orb::addons::rigid::OrbRigidState::space;
    if (!world) return 0;
    size_t bodies = static_cast<size_t>(world->get_bodies()->get_length()) + spareHitBoxes;
    if (Globals::collisionLayer) {
        for (const core::Ref<orb::OrbBasic>& member : Globals::collisionLayer->members) {
            auto* box = dynamic_cast<utilities::extensionClasses::Collider*>(member.get());
            if (box && box->body && box->body->get_space() != world) ++bodies;
        }
    }
    return bodies;
}

// The physics' public vectors that the hit boxes set aside take as they are
// built in play, a box's four corners and then its place: taken and given
// back, they wait in the physics' pool. Last in the warm-up, since the
// spare shots and pick-ups made before take vectors from the pool too.
constexpr size_t kVectorsPerHitBox = 5;
void keepVectorsForHitBoxes(size_t hitBoxes) {
    const size_t count = kVectorsPerHitBox * hitBoxes;
    std::vector<core::Ref<rigid::geom::Vec2>> vectors;
    vectors.reserve(count);
    while (vectors.size() < count) vectors.push_back(rigid::geom::Vec2::get(0, 0));
    for (const core::Ref<rigid::geom::Vec2>& vector : vectors) vector->dispose();
}

// The records of the bodies that the hit boxes set aside take as they are
// built again in play: a box on a kinematic body, as a hit box's. Made at
// once and let go, they leave room in the physics' record blocks (which
// keep it for the process) beside the bodies alive now. Never in the world,
// so play meets nothing of them.
constexpr double kBoxSide = 17;
void keepBodiesForHitBoxes(size_t hitBoxes) {
    std::vector<core::Ref<rigid::phys::Body>> bodies;
    bodies.reserve(hitBoxes);
    while (bodies.size() < hitBoxes) {
        auto body =
            core::make<rigid::phys::Body>(rigid::phys::BodyType::get_KINEMATIC(), rigid::geom::Vec2::weak(0, 0));
        auto box = core::make<rigid::shape::Polygon>(rigid::shape::Polygon::box(kBoxSide, kBoxSide));
        box->set_sensorEnabled(true);
        body->get_shapes()->add(box);
        if (Globals::collisionTypePowerUp) body->get_cbTypes()->add(Globals::collisionTypePowerUp);
        body->get_userData()->set("parent", core::Value());
        bodies.push_back(std::move(body));
    }
}

}  // namespace

size_t PlayState::mostKnightsAtOnce() const {
    size_t knights = 0;
    for (const core::Ref<objects::Player>& knight : players)
        if (knight) ++knights;
    return knights;
}

void PlayState::listJoiningInPlay(JoiningInPlay& joining) const {
    for (const core::Ref<objects::Player>& knight : players) {
        if (!knight) continue;
        for (const orb::OrbSprite* sprite : knight->shownSprites()) joining.sprites.push_back(sprite);
        // Made by readyForPlay, after the count.
        ++joining.bloodEmitters;
    }
    for (const core::Ref<objects::powerUps::PowerUp>& pickUp : _sparePickUps) {
        joining.sprites.push_back(pickUp.get());
        joining.sprites.push_back(pickUp->_shineSprite.get());
    }
}

MatchPeaks PlayState::resultsPagePeaks() const {
    return scoreScreen ? MatchPeaks::ofResultsPage(scoreScreen->mostShown()) : MatchPeaks();
}

void PlayState::warmUp() {
    objects::Player::PrepareBloodGraphics();
    objects::Player::PrepareBloodParticles();
    objects::powerUps::PowerUp::PrepareGraphics();
    prepareSparePickUps();
    utilities::Sound::PrepareMatchSounds();
    prepareMessages();

    // Counted before the spare shots are made, which it counts as shown.
    MatchPeaks peaks = MatchPeaks::ofMatch(*this);
    peaks.pickUps = _sparePickUps.size();
    peaks += resultsPagePeaks();

    for (const core::Ref<objects::Player>& knight : players) {
        if (!knight) continue;
        objects::Laser::MakeSpares(peaks.shots, knight.get());
        break;
    }
    for (const core::Ref<objects::Player>& knight : players)
        if (knight) knight->readyForPlay();
    readyTheEnd();
    // The spare pick-ups' hit boxes (and the single-player match's spare
    // knights') are out of the collision layer until taken.
    peaks.worldBodies = bodiesAtMost(hitBoxesSetAside());
    peaks.reserve();
    keepBodiesForHitBoxes(hitBoxesSetAside());
    keepVectorsForHitBoxes(hitBoxesSetAside());
}

}  // namespace states
