/*
 * Builds a knight's lance with its shot marker, death ray picture and two hit boxes, and drives
 * their animations. The ray runs through a small state machine: EnableDeathray starts "in", update
 * sees it end, starts the loop and switches the ray's hit box on, and DisableDeathray switches the
 * box off and starts "out", after which update hides the picture. The frame correction comes last
 * in update, so it reaches whichever animation was just chosen. setAside and comeBack are a pair
 * that lets the same objects be used again.
 */
#include "objects/Lance.h"

#include <cmath>
#include <optional>
#include <string>

#include "core/Error.h"
#include "core/Number.h"
#include "objects/Player.h"
#include "orb/OrbG.h"
#include "orb/animation/OrbAnimation.h"
#include "orb/animation/OrbAnimationController.h"
#include "orb/group/OrbGroup.h"
#include "orb/util/OrbPoint.h"
#include "utilities/Globals.h"
#include "utilities/Graphics.h"
#include "utilities/extensionClasses/Collider.h"

namespace objects {

using orb::OrbSprite;
using utilities::Globals;
using utilities::extensionClasses::Collider;

namespace {

// The base rate of every animation of the lance and its death ray.
constexpr int32_t kBaseFrameRate = 10;

const Player& requireKnight(const Player* player) {
    if (!player) throw core::Error("Lance needs the knight that carries it, not null");
    return *player;
}

// Into the layer, when a match has made it.
void addTo(const core::Ref<orb::group::OrbGroup>& layer, const core::Ref<orb::OrbBasic>& member) {
    if (layer) layer->add(member);
}

bool isPlaying(const orb::animation::OrbAnimationController& animation, const char* name) {
    const std::optional<std::string> current = animation.get_name();
    return current && *current == name;
}

// The hit boxes' sizes and offsets.
constexpr double kBoxWidth = 20, kBoxHeight = 3, kBoxOffsetX = 5, kBoxOffsetY = 0;
constexpr double kRayBoxWidth = 500, kRayBoxHeight = 3, kRayBoxOffsetX = 250, kRayBoxOffsetY = 0;

void takeOutOf(const core::Ref<orb::group::OrbGroup>& layer, const core::Ref<orb::OrbBasic>& member) {
    if (layer) layer->remove(member, true);
}

}  // namespace

// The base class takes the knight's position, so requireKnight runs before the body: a null knight
// raises the error before playerID is read.
Lance::Lance(Player* player)
    : utilities::extensionClasses::OrbSpriteWithChildren(requireKnight(player).x, requireKnight(player).y, nullptr,
                                                         false, false, false) {
    loadGraphic(utilities::Graphics::getLanceSprite(player->playerID), true, 44, 7);
    _player = player;
    parent = player;

    laserOrigin = core::make<OrbSprite>(x, y);
    add(laserOrigin, 50, 1);
    addTo(Globals::lanceLayer, laserOrigin);
    laserOrigin->makeGraphic(1, 1);
    laserOrigin->set_visible(false);

    // Made here but left out of the lance layer; EnableDeathray puts it there.
    _deathRay = core::make<OrbSprite>(x, y);
    add(_deathRay, 25, -6);
    _deathRay->loadGraphic(utilities::Graphics::getDeathraySprite(player->playerID), true, 678, 18);
    // "in" and "out" must not repeat, since update waits for them to finish.
    _deathRay->animation->add("in", {0, 1}, kBaseFrameRate, false);
    _deathRay->animation->add("loop", {2, 3, 4, 5, 6, 7, 8}, kBaseFrameRate, true);
    _deathRay->animation->add("out", {1, 0}, kBaseFrameRate, false);
    _deathRay->set_visible(false);

    animation->add("empty", {0}, 0, false);
    animation->add("lowPowerLoop", {1, 2, 3, 3, 2, 1}, kBaseFrameRate, true);
    animation->add("HighPowerIn", {4, 5, 6, 6}, kBaseFrameRate, false);
    animation->add("HighPowerLoop", {7, 8, 9, 10, 11, 12, 13, 14}, kBaseFrameRate, true);
    animation->add("out", {15, 16, 0}, kBaseFrameRate, false);
    animation->play("empty");

    collider =
        core::make<Collider>(this, Globals::collisionTypeLance, core::make<orb::util::OrbPoint>(kBoxWidth, kBoxHeight),
                             core::make<orb::util::OrbPoint>(kBoxOffsetX, kBoxOffsetY));
    addTo(Globals::collisionLayer, collider);
    colliderDeathray = core::make<Collider>(this, Globals::collisionTypeLance,
                                            core::make<orb::util::OrbPoint>(kRayBoxWidth, kRayBoxHeight),
                                            core::make<orb::util::OrbPoint>(kRayBoxOffsetX, kRayBoxOffsetY));
    addTo(Globals::collisionLayer, colliderDeathray);
    colliderDeathray->set_physicsEnabled(false);
}

// The Ref fields keep the marker, the ray and the boxes alive outside the layers, so comeBack can
// put the same ones back.
void Lance::setAside() {
    takeOutOf(Globals::lanceLayer, laserOrigin);
    takeOutOf(Globals::lanceLayer, _deathRay);
    takeOutOf(Globals::lanceLayer, core::Ref<orb::OrbBasic>(this));
    for (const core::Ref<Collider>& box : {collider, colliderDeathray}) {
        box->releaseBody();
        takeOutOf(Globals::collisionLayer, box);
    }
}

// Raises requireKnight's error when the weak reference gives no knight. The lance is placed before
// its marker and ray, because they take their position from its x and y.
void Lance::comeBack() {
    const Player& knight = requireKnight(_player.get());
    Player::makeSpriteLikeNew(*this, knight.x, knight.y);
    set_visible(true);
    slowDownFactor = 0;
    _deathRayActive = false;

    Player::makeSpriteLikeNew(*laserOrigin, x, y);
    addTo(Globals::lanceLayer, laserOrigin);
    laserOrigin->set_visible(false);
    Player::makeSpriteLikeNew(*_deathRay, x, y);
    _deathRay->set_visible(false);
    animation->play("empty");

    collider->reArm(Globals::collisionTypeLance, kBoxWidth, kBoxHeight, kBoxOffsetX, kBoxOffsetY);
    addTo(Globals::collisionLayer, collider);
    colliderDeathray->reArm(Globals::collisionTypeLance, kRayBoxWidth, kRayBoxHeight, kRayBoxOffsetX, kRayBoxOffsetY);
    addTo(Globals::collisionLayer, colliderDeathray);
    colliderDeathray->set_physicsEnabled(false);
}

Lance::~Lance() = default;

void Lance::update() {
    OrbSpriteWithChildren::update();

    const double stepMilliseconds = orb::OrbG::elapsed * 1000;
    // With a step of 16 ms, a frame of 24 ms gives (24 - 16) / 16 = 0.5 and one of 8 ms gives
    // -0.5. A step of 0 with no elapsed time is 0 / 0, not a number, and becomes 0 below; with
    // elapsed time the factor is infinite and stays so.
    slowDownFactor = (Globals::elapsedTime - stepMilliseconds) / stepMilliseconds;
    if (std::isnan(slowDownFactor)) slowDownFactor = 0;

    if (_deathRayActive) {
        animation->play("lowPowerLoop");
        // Only "in" can finish while the ray is active.
        if (_deathRay->animation->get_finished()) {
            _deathRay->animation->play("loop");
            colliderDeathray->set_physicsEnabled(true);
        }
    } else if (_deathRay->visible && _deathRay->animation->get_finished()) {
        // Hiding the picture makes the test above fail from then on, so the removal is not
        // repeated every update.
        _deathRay->set_visible(false);
        if (Globals::lanceLayer) Globals::lanceLayer->remove(_deathRay);
    }

    FixAnimation(animation->get_curAnim(), kBaseFrameRate);
    FixAnimation(_deathRay->animation->get_curAnim(), kBaseFrameRate);
}

// Works from the given base rate, not the animation's present one, so corrections don't pile up:
// 10 with a factor of 0.5 gives 10 + 5 = 15, and with -0.5 gives 5.
void Lance::FixAnimation(orb::animation::OrbAnimation* anim, int32_t frameRate) {
    if (!anim) return;
    // roundToInt gives 0 for a factor that is infinite (a step of no game
    // time), so the base rate stands.
    anim->set_frameRate(core::wrapAdd(frameRate, core::roundToInt(frameRate * slowDownFactor)));
}

void Lance::SetTheTipPowerLevel(double level) {
    if (level == -1) {
        animation->play("out");
    } else if (level == 1) {
        if (!isPlaying(*animation, "lowPowerLoop")) animation->play("lowPowerLoop");
    } else if (level == 4) {
        // The charged tip needs repeated calls: the first starts "HighPowerIn", later ones leave
        // it running, and the first call after its end starts the loop. Once the loop plays,
        // returning here keeps "HighPowerIn" from starting over.
        if (isPlaying(*animation, "HighPowerLoop")) return;
        if (!isPlaying(*animation, "HighPowerIn")) {
            animation->play("HighPowerIn");
        } else if (animation->get_finished()) {
            animation->play("HighPowerLoop");
        }
    }
}

void Lance::EnableDeathray() {
    _deathRayActive = true;
    addTo(Globals::lanceLayer, _deathRay);
    _deathRay->animation->play("in");
    _deathRay->set_visible(true);
}

void Lance::DisableDeathray() {
    // Clearing the flag also covers a ray stopped during "in": update then no longer reaches the
    // branch that would switch its hit box on.
    _deathRayActive = false;
    colliderDeathray->set_physicsEnabled(false);
    _deathRay->animation->play("out");
}

CORE_DEFINE_CLASS(Lance, "objects.Lance", utilities::extensionClasses::OrbSpriteWithChildren, [](core::ClassInfo& c) {
    c.field("_deathRayActive", &Lance::_deathRayActive);
    c.field("slowDownFactor", &Lance::slowDownFactor);
    c.function("SetTheTipPowerLevel", &Lance::SetTheTipPowerLevel);
    c.function("EnableDeathray", &Lance::EnableDeathray);
    c.function("DisableDeathray", &Lance::DisableDeathray);
})

}  // namespace objects
