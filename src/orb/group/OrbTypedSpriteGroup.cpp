/*
 * Passes changes made to the sprite group on to its members. A shared setter compares the new
 * value with the old, sends the change through transformChildren, and only then stores its own
 * value, because differences and ratios need the old one. The inner group keeps the slots and
 * _sprites points straight into them, so the two are set together and cleared together. Before the
 * inner group is set and after destroy, the transforms do nothing. Member operations go to the
 * inner group; add first fits the sprite to the group's position, alpha, scroll factor and
 * cameras.
 */
#include "orb/group/OrbTypedSpriteGroup.h"

#include <cmath>
#include <limits>

#include "orb/OrbCamera.h"
#include "orb/system/_OrbCollisionType/OrbCollisionType_Impl_.h"
#include "orb/util/OrbCallbackPoint.h"
#include "orb/util/OrbDestroyUtil.h"

namespace orb::group {

using Self = OrbTypedSpriteGroup<OrbSprite>;
using util::OrbCallbackPoint;
using util::OrbPoint;

Self::OrbTypedSpriteGroup(double x, double y, int32_t maxSize)
    : OrbTypedSpriteGroup(x, y, core::make<OrbTypedGroup<OrbSprite>>(maxSize)) {}

Self::OrbTypedSpriteGroup(double x, double y, core::Ref<Group> inner) : OrbSprite(Deferred{}) {
    _skipTransformChildren = false;
    // Runs while group is still null, so a setter reached from construct changes only this object
    // and touches no member.
    construct(x, y, 0, 0);
    group = std::move(inner);
    // Points into the inner group's own vector, not at a copy, so slot changes show here at once.
    // It is valid only as long as that group lives.
    _sprites = &group->members;
}

// The slots are typed OrbBasic, so the cast can fail; a member that is not a sprite gives null,
// like an empty slot, and the loops over the members pass over both.
OrbSprite* Self::spriteAt(size_t index) const {
    if (!_sprites || index >= _sprites->size()) return nullptr;
    return dynamic_cast<OrbSprite*>((*_sprites)[index].get());
}

void Self::initVars() {
    collisionType = system::_OrbCollisionType::OrbCollisionType_Impl_::SPRITEGROUP;
    // These four points call back into this object when they change, which is how a write such as
    // scale->set reaches the members. The velocity, acceleration, drag and maxVelocity points
    // below have no callback: they drive the group's own motion alone.
    offset = core::make<OrbCallbackPoint>(OrbCallbackPoint::Callback::method<&Self::offsetCallback>(this));
    origin = core::make<OrbCallbackPoint>(OrbCallbackPoint::Callback::method<&Self::originCallback>(this));
    scale = core::make<OrbCallbackPoint>(OrbCallbackPoint::Callback::method<&Self::scaleCallback>(this));
    scrollFactor = core::make<OrbCallbackPoint>(OrbCallbackPoint::Callback::method<&Self::scrollFactorCallback>(this));
    scale->set(1, 1);
    scrollFactor->set(1, 1);
    velocity = OrbPoint::get(0, 0);
    acceleration = OrbPoint::get(0, 0);
    drag = OrbPoint::get(0, 0);
    maxVelocity = OrbPoint::get(10000, 10000);
}

void Self::multiTransformChildren(const std::vector<void (*)(OrbSprite&, double)>& functions,
                                  const std::vector<double>& values) {
    // Fewer values than functions means nothing is applied at all, rather than the first few;
    // surplus values are ignored.
    if (!group || !_sprites || values.size() < functions.size()) return;
    for (size_t i = 0; i < _sprites->size(); ++i) {
        OrbSprite* sprite = spriteAt(i);
        if (!sprite || !sprite->exists) continue;
        // A setter may take the sprite out of the group, so this reference keeps it alive until
        // all its functions have run.
        core::Ref<OrbSprite> keep(sprite);
        for (size_t j = 0; j < functions.size(); ++j) functions[j](*sprite, values[j]);
    }
}

// --- member operations ---

core::Ref<OrbSprite> Self::add(const core::Ref<OrbSprite>& sprite) {
    if (!sprite) throw core::Error("OrbTypedSpriteGroup.add: the sprite is null");
    // The sprite comes in with coordinates relative to the group and leaves with absolute ones:
    // with the group at x 100, a sprite at x 20 ends at 120. Alpha is multiplied in the same way,
    // so 0.8 in a group at 0.5 becomes 0.4.
    sprite->set_x(sprite->x + x);
    sprite->set_y(sprite->y + y);
    sprite->set_alpha(sprite->alpha * alpha);
    sprite->scrollFactor->set(scrollFactor->x, scrollFactor->y);
    sprite->set_cameras(_cameras);
    group->add(sprite);
    return sprite;
}

core::Ref<OrbSprite> Self::recycle(const core::ClassInfo* objectClass, const std::vector<core::Value>& args,
                                   bool force) {
    return core::ref_cast<OrbSprite>(group->recycle(objectClass, args, force, true));
}

core::Ref<OrbSprite> Self::remove(const core::Ref<OrbSprite>& sprite, bool splice) {
    return core::ref_cast<OrbSprite>(group->remove(sprite, splice));
}

core::Ref<OrbSprite> Self::replace(const core::Ref<OrbSprite>& oldSprite, const core::Ref<OrbSprite>& newSprite) {
    return core::ref_cast<OrbSprite>(group->replace(oldSprite, newSprite));
}

// From here to get_members the calls use the inner group without a null test, so they may be made
// only before destroy.
void Self::sort(const Group::Comparator& comparator, int32_t order) { group->sort(comparator, order); }
void Self::setAll(const std::string& name, const core::Value& value, bool recurse) {
    group->setAll(name, value, recurse);
}
void Self::callAll(const std::string& name, const std::vector<core::Value>& args, bool recurse) {
    group->callAll(name, args, recurse);
}
core::Ref<OrbBasic> Self::getFirstAvailable(const core::ClassInfo* objectClass, bool force) const {
    return group->getFirstAvailable(objectClass, force);
}
int32_t Self::getFirstNull() const { return group->getFirstNull(); }
core::Ref<OrbBasic> Self::getFirstExisting() const { return group->getFirstExisting(); }
core::Ref<OrbBasic> Self::getFirstAlive() const { return group->getFirstAlive(); }
core::Ref<OrbBasic> Self::getFirstDead() const { return group->getFirstDead(); }
int32_t Self::countLiving() const { return group->countLiving(); }
int32_t Self::countDead() const { return group->countDead(); }
core::Ref<OrbBasic> Self::getRandom(int32_t startIndex, int32_t endIndex) const {
    return group->getRandom(startIndex, endIndex);
}
void Self::forEach(const Group::Visitor& function) { group->forEach(function); }
void Self::forEachAlive(const Group::Visitor& function) { group->forEachAlive(function); }
void Self::forEachDead(const Group::Visitor& function) { group->forEachDead(function); }
void Self::forEachExists(const Group::Visitor& function) { group->forEachExists(function); }
void Self::forEachOfType(const core::ClassInfo& objectClass, const Group::Visitor& function) {
    group->forEachOfType(objectClass, function);
}
void Self::clear() { group->clear(); }
int32_t Self::get_length() const { return group->length; }
int32_t Self::get_maxSize() const { return group->maxSize; }
int32_t Self::set_maxSize(int32_t size) { return group->set_maxSize(size); }
std::vector<core::Ref<OrbBasic>>& Self::get_members() const { return group->members; }

// --- the point callbacks ---

void Self::offsetCallback(OrbPoint* point) { transformChildren(&offsetTransform, point); }
// Like the other point callbacks, this copies both coordinates as they stand, replacing whatever
// value the member had of its own; nothing is added or scaled.
void Self::originCallback(OrbPoint* point) { transformChildren(&originTransform, point); }
void Self::scaleCallback(OrbPoint* point) { transformChildren(&scaleTransform, point); }
void Self::scrollFactorCallback(OrbPoint* point) { transformChildren(&scrollFactorTransform, point); }

// --- the root object ---

void Self::destroy() {
    offset = util::OrbDestroyUtil::destroy(offset);
    origin = util::OrbDestroyUtil::destroy(origin);
    scale = util::OrbDestroyUtil::destroy(scale);
    scrollFactor = util::OrbDestroyUtil::destroy(scrollFactor);
    group = util::OrbDestroyUtil::destroy(group);
    // The slots went with the inner group, so the pointer must be cleared before the base destroy;
    // a setter called from there then finds no members to walk.
    _sprites = nullptr;
    OrbSprite::destroy();
}

void Self::kill() {
    OrbBasic::kill();
    if (group) group->kill();
}

void Self::revive() {
    OrbBasic::revive();
    // The inner group declares no revive of its own, so this runs the OrbBasic one on the group
    // object and does not walk the members.
    if (group) group->revive();
}

void Self::update() {
    // Members update first, then the group's own motion shifts them, so within one step a member's
    // own movement and the group's add up before drawing.
    if (group) group->update();
    if (moves) updateMotion();
}

void Self::draw() {
    if (group) group->draw();
}

bool Self::set_visible(bool value) {
    if (exists && visible != value) transformChildren(&visibleTransform, value);
    return OrbBasic::set_visible(value);
}

bool Self::set_active(bool value) {
    if (exists && active != value) transformChildren(&activeTransform, value);
    return OrbBasic::set_active(value);
}

bool Self::set_alive(bool value) {
    if (exists && alive != value) transformChildren(&aliveTransform, value);
    return OrbBasic::set_alive(value);
}

bool Self::set_exists(bool value) {
    // Unlike the setters around it, this does not test exists first, since that is the flag being
    // changed.
    if (exists != value) transformChildren(&existsTransform, value);
    return OrbBasic::set_exists(value);
}

// --- the object ---

void Self::setPosition(double newX, double newY) {
    // Both differences go out in a single walk over the members: from (10, 20) to (15, 50) each
    // gets 5 and 30. The flag then keeps set_x and set_y from shifting them a second time while
    // the group's own position is stored.
    multiTransformChildren({&xTransform, &yTransform}, {newX - x, newY - y});
    _skipTransformChildren = true;
    set_x(newX);
    set_y(newY);
    _skipTransformChildren = false;
}

double Self::set_x(double value) {
    // Must come before the assignment, as the shift is taken from the old x: going from 100 to 130
    // moves each existing member by 30. A member that is itself a sprite group passes the shift on
    // through its own set_x.
    if (!_skipTransformChildren && exists && x != value) transformChildren(&xTransform, value - x);
    return x = value;
}

double Self::set_y(double value) {
    if (!_skipTransformChildren && exists && y != value) transformChildren(&yTransform, value - y);
    return y = value;
}

double Self::set_angle(double value) {
    // Members turn by the difference but keep their positions; they do not orbit the group.
    if (exists && angle != value) transformChildren(&angleTransform, value - angle);
    return angle = value;
}

bool Self::set_moves(bool value) {
    if (exists && moves != value) transformChildren(&movesTransform, value);
    return moves = value;
}

bool Self::set_immovable(bool value) {
    if (exists && immovable != value) transformChildren(&immovableTransform, value);
    return immovable = value;
}

bool Self::set_solid(bool value) {
    if (exists && get_solid() != value) transformChildren(&solidTransform, value);
    return OrbObject::set_solid(value);
}

bool Self::set_pixelPerfectRender(bool value) {
    if (exists && pixelPerfectRender != value) transformChildren(&pixelPerfectTransform, value);
    return OrbObject::set_pixelPerfectRender(value);
}

core::Ref<OrbCameraList> Self::set_cameras(const core::Ref<OrbCameraList>& value) {
    // No exists test here: a group that does not exist still hands the list to those of its
    // members that do.
    if (get_cameras() != value) transformChildren(&camerasTransform, value);
    return OrbObject::set_cameras(value);
}

void Self::reset(double newX, double newY) {
    revive();
    setPosition(newX, newY);
    if (!_sprites) return;
    for (size_t i = 0; i < _sprites->size(); ++i)
        if (OrbSprite* sprite = spriteAt(i)) sprite->reset(newX, newY);
}

// Stops at the first member that answers true, so later ones are not asked. An empty or destroyed
// group answers false.
template <class Ask>
bool Self::anyVisibleMember(Ask ask) const {
    if (!_sprites) return false;
    for (size_t i = 0; i < _sprites->size(); ++i) {
        OrbSprite* sprite = spriteAt(i);
        if (sprite && sprite->exists && sprite->visible && ask(*sprite)) return true;
    }
    return false;
}

bool Self::isOnScreen(OrbCamera* camera) {
    return anyVisibleMember([&](OrbSprite& sprite) { return sprite.isOnScreen(camera); });
}

bool Self::overlapsPoint(OrbPoint& point, bool inScreenSpace, OrbCamera* camera) {
    return anyVisibleMember([&](OrbSprite& sprite) { return sprite.overlapsPoint(point, inScreenSpace, camera); });
}

bool Self::pixelsOverlapPoint(OrbPoint& point, int32_t mask, OrbCamera* camera) {
    return anyVisibleMember([&](OrbSprite& sprite) { return sprite.pixelsOverlapPoint(point, mask, camera); });
}

double Self::extent(bool horizontal) const {
    // An empty group has no box, so its size is 0.
    if (!group || group->length == 0 || !_sprites) return 0;
    double least = std::numeric_limits<double>::infinity();
    double most = -std::numeric_limits<double>::infinity();
    // Null slots (left by remove) are passed over.
    for (size_t i = 0; i < _sprites->size(); ++i) {
        const OrbSprite* sprite = spriteAt(i);
        if (!sprite) continue;
        // Members that do not exist or are not visible count too. With one at x 10, width 20, and
        // one at x 50, width 30, the box runs from 10 to 80 and the width is 70.
        const double from = horizontal ? sprite->x : sprite->y;
        least = std::min(least, from);
        most = std::max(most, from + (horizontal ? sprite->get_width() : sprite->get_height()));
    }
    return most - least;
}

double Self::get_width() const { return extent(true); }

double Self::get_height() const { return extent(false); }

// --- the sprite ---

core::Ref<OrbSprite> Self::clone(core::Ref<OrbSprite> target) {
    // A target that is a sprite group is filled in place and keeps the members it has; otherwise a
    // new group is made at 0, 0, where add shifts the clones by nothing.
    core::Ref<Self> copy = core::ref_cast<Self>(target);
    if (!copy) copy = core::make<Self>(0, 0, group ? group->maxSize : 0);
    // On a target holding more slots than this bound, this destroys the members beyond it.
    if (group) copy->set_maxSize(group->maxSize);
    if (_sprites)
        for (size_t i = 0; i < _sprites->size(); ++i)
            if (OrbSprite* sprite = spriteAt(i)) copy->add(sprite->clone());
    return copy;
}

// Returning this object lets calls be chained as on an ordinary sprite.
OrbSprite* Self::loadGraphicFromSprite(OrbSprite&) { return this; }
OrbSprite* Self::loadGraphic(const Graphic&, bool, int32_t, int32_t, bool, const Key&) { return this; }
OrbSprite* Self::loadRotatedGraphic(const Graphic&, int32_t, int32_t, bool, bool, const Key&) { return this; }
OrbSprite* Self::loadGraphicFromTexture(core::Object*, bool, const Key&) { return this; }
OrbSprite* Self::loadRotatedGraphicFromTexture(core::Object*, const std::string&, int32_t, bool, bool) { return this; }
OrbSprite* Self::makeGraphic(int32_t, int32_t, int32_t, bool, const Key&) { return this; }

std::optional<std::vector<core::Ref<OrbPoint>>> Self::replaceColor(int32_t oldColor, int32_t newColor,
                                                                   bool fetchPositions) {
    std::optional<std::vector<core::Ref<OrbPoint>>> positions;
    // The result has a value only when positions were asked for; it is then an empty list if no
    // member reports one.
    if (fetchPositions) positions.emplace();
    if (!_sprites) return positions;
    for (size_t i = 0; i < _sprites->size(); ++i) {
        OrbSprite* sprite = spriteAt(i);
        if (!sprite) continue;
        auto found = sprite->replaceColor(oldColor, newColor, fetchPositions);
        // The members' positions are joined in slot order, with nothing to tell which member each
        // came from.
        if (positions && found) positions->insert(positions->end(), found->begin(), found->end());
    }
    return positions;
}

int32_t Self::set_facing(int32_t value) {
    if (exists && facing != value) transformChildren(&facingTransform, value);
    return facing = value;
}

double Self::set_alpha(double value) {
    value = value > 1 ? 1 : (value < 0 ? 0 : value);
    // Members get the ratio of new to old, which keeps their alphas in proportion: going from 0.8
    // to 0.4 gives 0.5, and a member at 0.6 drops to 0.3. The test on alpha avoids dividing by
    // zero.
    if (exists && alpha != value) transformChildren(&alphaTransform, alpha > 0 ? value / alpha : 0);
    return alpha = value;
}

int32_t Self::set_color(int32_t value) {
    if (exists && color != value) transformChildren(&gColorTransform, value);
    return color = value;
}

OrbSprite::BlendMode Self::set_blend(BlendMode value) {
    if (exists && blend != value) transformChildren(&blendTransform, value);
    return blend = value;
}

bool Self::set_flipX(bool value) {
    if (exists && flipX != value) transformChildren(&flipXTransform, value);
    return flipX = value;
}

bool Self::set_flipY(bool value) {
    if (exists && flipY != value) transformChildren(&flipYTransform, value);
    return flipY = value;
}

CORE_DEFINE_CLASS(Self, "orb.group.OrbTypedSpriteGroup", OrbSprite, [](core::ClassInfo& c) {
    c.field("group", &Self::group);
    // Registered with a getter only, so length cannot be written by name, while maxSize goes
    // through its setter.
    c.accessor("length", &Self::get_length);
    c.accessor("maxSize", &Self::get_maxSize, &Self::set_maxSize);
    c.function("clear", &Self::clear);
    c.function("countLiving", &Self::countLiving);
    c.function("countDead", &Self::countDead);
})

}  // namespace orb::group
