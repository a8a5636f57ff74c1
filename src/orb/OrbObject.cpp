/*
 * Gives a game object its position, size, motion, touch flags and choice of cameras. construct
 * places the object through its setters, and initVars then creates the points that update, reset
 * and the screen queries dereference, so none of those may run before it or after destroy. An
 * update stores the old position in last, moves the object by OrbG::elapsed and passes the touch
 * flags on to wasTouching. Screen queries settle on a camera first, the caller's or the main one.
 * The registration at the end makes the members available by name, with writes to guarded members
 * going through the same setters.
 */
#include "orb/OrbObject.h"

#include "core/Error.h"
#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/system/_OrbCollisionType/OrbCollisionType_Impl_.h"
#include "orb/util/LabelValuePair.h"
#include "orb/util/OrbDestroyUtil.h"
#include "orb/util/OrbStringUtil.h"
#include "orb/util/OrbVelocity.h"
#include "orb/util/ReflectedProperty.h"

namespace orb {

using util::OrbPoint;

double OrbObject::SEPARATE_BIAS = 4.0;
core::Ref<util::OrbRect> OrbObject::_firstSeparateOrbRect = util::OrbRect::get(0, 0, 0, 0);
core::Ref<util::OrbRect> OrbObject::_secondSeparateOrbRect = util::OrbRect::get(0, 0, 0, 0);

OrbObject::OrbObject(double x, double y, double width, double height) : OrbObject(Deferred{}) {
    construct(x, y, width, height);
}

// Leaves the setup to construct, so a subclass can call that from its own constructor, where
// virtual calls already reach the subclass's overrides. Until then the object must not be updated.
OrbObject::OrbObject(Deferred) {}

void OrbObject::construct(double newX, double newY, double newWidth, double newHeight) {
    // The setters run before initVars has created any point, so an override of one of them must
    // not touch last, velocity or scrollFactor during construction. In turn, initVars relies on x
    // and y being set.
    set_x(newX);
    set_y(newY);
    set_width(newWidth);
    set_height(newHeight);
    initVars();
}

void OrbObject::initVars() {
    collisionType = system::_OrbCollisionType::OrbCollisionType_Impl_::OBJECT;
    // Starts at the current position, so the object does not seem to have moved before its first
    // update. The scroll factor of 1 makes it move fully with the camera's scroll.
    last = OrbPoint::get(x, y);
    scrollFactor = OrbPoint::get(1, 1);
    _point = OrbPoint::get(0, 0);
    // The start points are the object's own; a subclass that re-arms its
    // motion later must not run that at construction.
    OrbObject::initMotionVars();
}

void OrbObject::initMotionVars() {
    velocity = OrbPoint::get(0, 0);
    acceleration = OrbPoint::get(0, 0);
    drag = OrbPoint::get(0, 0);
    // The limit applies per axis, in pixels per second, and is high enough to leave ordinary
    // motion alone.
    maxVelocity = OrbPoint::get(10000, 10000);
}

void OrbObject::destroy() {
    OrbBasic::destroy();
    velocity = util::OrbDestroyUtil::put(velocity);
    acceleration = util::OrbDestroyUtil::put(acceleration);
    drag = util::OrbDestroyUtil::put(drag);
    maxVelocity = util::OrbDestroyUtil::put(maxVelocity);
    scrollFactor = util::OrbDestroyUtil::put(scrollFactor);
    last = util::OrbDestroyUtil::put(last);
    _point = util::OrbDestroyUtil::put(_point);
    // Only this object's reference is dropped: set_cameras stores the caller's list itself, so
    // others may still be using it.
    _cameras = nullptr;
}

void OrbObject::update() {
    // Saved before the motion, so the difference between x and last->x is the movement of this
    // step.
    last->set_x(x);
    last->set_y(y);
    if (moves) updateMotion();
    // Flags raised after this point belong to the current step, and wasTouching holds those of the
    // step before. justTouched depends on this handover happening exactly once per step.
    wasTouching = touching;
    touching = NONE;
}

void OrbObject::updateMotion() {
    using util::OrbVelocity;
    const double elapsed = OrbG::elapsed;
    // Each axis takes the full change of its velocity over the step, while the
    // position (and the angle) advances with the velocity halfway through
    // that change.
    double delta = 0.5 * (OrbVelocity::computeVelocity(angularVelocity, angularAcceleration, angularDrag, maxAngular) -
                          angularVelocity);
    angularVelocity += delta;
    set_angle(angle + angularVelocity * elapsed);
    angularVelocity += delta;

    // Say the velocity is 0, computeVelocity returns 10 and the step is 0.1 s. Then delta is 5,
    // the position advances by 5 * 0.1 = 0.5, and the second half brings the velocity to 10. This
    // is the exact distance under constant acceleration, whatever the step length.
    delta = 0.5 * (OrbVelocity::computeVelocity(velocity->x, acceleration->x, drag->x, maxVelocity->x) - velocity->x);
    velocity->set_x(velocity->x + delta);
    double midway = velocity->x;
    velocity->set_x(midway + delta);
    set_x(x + midway * elapsed);

    delta = 0.5 * (OrbVelocity::computeVelocity(velocity->y, acceleration->y, drag->y, maxVelocity->y) - velocity->y);
    velocity->set_y(velocity->y + delta);
    midway = velocity->y;
    velocity->set_y(midway + delta);
    set_y(y + midway * elapsed);
}

bool OrbObject::inWorldBounds() {
    const util::OrbRect& bounds = *OrbG::worldBounds;
    // Partial overlap is enough, but a shared edge is not. With bounds starting at 0, an object 10
    // wide is outside at x = -10, since -10 + 10 is not above 0, and inside at x = -9.
    return x + get_width() > bounds.x && x < bounds.x + bounds.width && y + get_height() > bounds.y &&
           y < bounds.y + bounds.height;
}

OrbCamera& OrbObject::cameraOrMain(OrbCamera* camera, const char* operation) {
    // The caller's camera wins over the main one. The operation name goes into the error, so the
    // message points at the method that was called.
    if (camera) return *camera;
    if (OrbG::camera) return *OrbG::camera;
    throw core::Error(std::string("OrbObject.") + operation +
                      " needs a camera: pass one, or call it once the game has its main camera (OrbG::camera)");
}

core::Ref<OrbPoint> OrbObject::getScreenXY(OrbPoint* point, OrbCamera* camera) {
    OrbCamera& view = cameraOrMain(camera, "getScreenXY");
    // A given point is filled and returned as the same object; otherwise a new one is taken from
    // OrbPoint::get. getMidpoint follows the same rule.
    core::Ref<OrbPoint> result = point ? core::Ref<OrbPoint>(point) : OrbPoint::get();
    // With x = 300, a camera scroll of 200 and a scroll factor of 0.5, the result is 300 - 100 =
    // 200. A factor of 0 pins the object to the screen.
    result->set(x - view.scroll->x * scrollFactor->x, y - view.scroll->y * scrollFactor->y);
    return result;
}

core::Ref<OrbPoint> OrbObject::getMidpoint(OrbPoint* point) {
    core::Ref<OrbPoint> result = point ? core::Ref<OrbPoint>(point) : OrbPoint::get();
    result->set(x + get_width() * 0.5, y + get_height() * 0.5);
    return result;
}

void OrbObject::reset(double newX, double newY) {
    revive();
    touching = NONE;
    wasTouching = NONE;
    setPosition(newX, newY);
    // last jumps along with the position, so the move does not count as motion. Only the linear
    // velocity is cleared here; acceleration, drag, angular velocity and health are not set.
    last->set(newX, newY);
    velocity->set(0, 0);
}

bool OrbObject::isOnScreen(OrbCamera* camera) {
    // Resolved here rather than left to getScreenXY, so a missing camera is reported under this
    // method's name and both steps use the same view.
    OrbCamera& view = cameraOrMain(camera, "isOnScreen");
    getScreenXY(_point.get(), &view);
    // Tests the upright box and ignores the angle. In a view 640 wide, an object at screen x 639
    // counts as visible and one at 640 does not. The call overwrites _point.
    return _point->x + get_width() > 0 && _point->x < view.width && _point->y + get_height() > 0 &&
           _point->y < view.height;
}

// The direction may combine several sides; touching one of them is enough.
bool OrbObject::isTouching(int32_t direction) { return (touching & direction) > NONE; }

bool OrbObject::justTouched(int32_t direction) {
    // Asked about two sides at once, this is false if either was touched in the step before, even
    // when the other is new.
    return (touching & direction) > NONE && (wasTouching & direction) <= NONE;
}

void OrbObject::hurt(double damage) {
    health = health - damage;
    // Health is not clamped: 3 less 2 leaves 1, and another 2 leaves -1 and kills. Exactly 0 kills
    // as well, and a negative damage heals.
    if (health <= 0) kill();
}

void OrbObject::setPosition(double newX, double newY) {
    // last keeps its old value, so until the next update the jump looks like movement; reset
    // avoids that.
    set_x(newX);
    set_y(newY);
}

void OrbObject::setSize(double newWidth, double newHeight) {
    set_width(newWidth);
    set_height(newHeight);
}

// Motion, placement and registered writes go through these setters rather than the fields, so work
// added to a setter is done for each of them.
double OrbObject::set_x(double value) { return x = value; }
double OrbObject::set_y(double value) { return y = value; }
double OrbObject::set_width(double value) { return width = value; }
double OrbObject::set_height(double value) { return height = value; }
double OrbObject::get_width() const { return width; }
double OrbObject::get_height() const { return height; }
// One open side is enough to count as solid, while set_solid(true) opens every side. Writing the
// value back therefore loses a one-sided setup.
bool OrbObject::get_solid() const { return (allowCollisions & ANY) != NONE; }

bool OrbObject::set_solid(bool value) {
    allowCollisions = value ? ANY : NONE;
    return value;
}

double OrbObject::set_angle(double value) { return angle = value; }
bool OrbObject::set_moves(bool value) { return moves = value; }
bool OrbObject::set_immovable(bool value) { return immovable = value; }
bool OrbObject::set_pixelPerfectRender(bool value) { return pixelPerfectRender = value; }

core::Ref<OrbCamera> OrbObject::get_camera() const {
    // An empty list of its own falls through to the default cameras here, whereas get_cameras
    // returns that empty list as it is. A null first entry is returned as null, without falling
    // back.
    if (_cameras && !_cameras->items.empty()) return _cameras->items[0];
    const core::Ref<OrbCameraList>& defaults = OrbCamera::defaultCameras;
    if (defaults && !defaults->items.empty()) return defaults->items[0];
    return nullptr;
}

core::Ref<OrbCamera> OrbObject::set_camera(const core::Ref<OrbCamera>& value) {
    if (!_cameras) {
        // A new list leaves the default cameras untouched. Once the object has a list, only its
        // first entry is replaced, and other holders of the same list see the change.
        _cameras = core::make<OrbCameraList>(std::initializer_list<core::Ref<OrbCamera>>{value});
    } else if (_cameras->items.empty()) {
        _cameras->items.push_back(value);
    } else {
        _cameras->items[0] = value;
    }
    return value;
}

core::Ref<OrbCameraList> OrbObject::get_cameras() const { return _cameras ? _cameras : OrbCamera::defaultCameras; }

// The list is stored without copying, and null returns the object to the default cameras.
core::Ref<OrbCameraList> OrbObject::set_cameras(const core::Ref<OrbCameraList>& value) { return _cameras = value; }

std::string OrbObject::toString() const {
    using util::LabelValuePair;
    return util::OrbStringUtil::getDebugString(
        {LabelValuePair::weak("x", x), LabelValuePair::weak("y", y), LabelValuePair::weak("w", get_width()),
         LabelValuePair::weak("h", get_height()), LabelValuePair::weak("visible", visible),
         LabelValuePair::weak("velocity", core::Value(velocity))});
}

namespace {

// Members whose reads go through a getter and whose writes go through a
// setter, whatever the caller's intent.
template <class T, class Get, class Set>
void throughAccessors(core::ClassInfo& c, const char* name, Get get, Set set) {
    // The static_cast is unchecked, so these properties may only be registered on OrbObject or a
    // class derived from it.
    c.property(
        name, [get](core::Object& o) { return core::ValueConv<T>::to((static_cast<OrbObject&>(o).*get)()); },
        [set](core::Object& o, const core::Value& v) {
            (static_cast<OrbObject&>(o).*set)(core::ValueConv<T>::from(v));
        });
}

}  // namespace

CORE_DEFINE_CLASS(OrbObject, "orb.OrbObject", OrbBasic, [](core::ClassInfo& c) {
    using util::fieldWithSetter;
    fieldWithSetter(c, "x", &OrbObject::x, &OrbObject::set_x);
    fieldWithSetter(c, "y", &OrbObject::y, &OrbObject::set_y);
    // Width, height, camera, cameras and solid need both accessors because a read may be computed:
    // solid comes from allowCollisions, and camera from the object's own list or the defaults.
    throughAccessors<double>(c, "width", &OrbObject::get_width, &OrbObject::set_width);
    throughAccessors<double>(c, "height", &OrbObject::get_height, &OrbObject::set_height);
    throughAccessors<core::Ref<OrbCamera>>(c, "camera", &OrbObject::get_camera, &OrbObject::set_camera);
    throughAccessors<core::Ref<OrbCameraList>>(c, "cameras", &OrbObject::get_cameras, &OrbObject::set_cameras);
    fieldWithSetter(c, "pixelPerfectRender", &OrbObject::pixelPerfectRender, &OrbObject::set_pixelPerfectRender);
    fieldWithSetter(c, "angle", &OrbObject::angle, &OrbObject::set_angle);
    fieldWithSetter(c, "moves", &OrbObject::moves, &OrbObject::set_moves);
    fieldWithSetter(c, "immovable", &OrbObject::immovable, &OrbObject::set_immovable);
    throughAccessors<bool>(c, "solid", &OrbObject::get_solid, &OrbObject::set_solid);
    // Plain fields are written without a setter, so assigning one of the points by name replaces
    // the object itself. Methods here dereference them unchecked, so they must not be set to null.
    c.field("scrollFactor", &OrbObject::scrollFactor);
    c.field("velocity", &OrbObject::velocity);
    c.field("acceleration", &OrbObject::acceleration);
    c.field("drag", &OrbObject::drag);
    c.field("maxVelocity", &OrbObject::maxVelocity);
    c.field("last", &OrbObject::last);
    c.field("mass", &OrbObject::mass);
    c.field("elasticity", &OrbObject::elasticity);
    c.field("angularVelocity", &OrbObject::angularVelocity);
    c.field("angularAcceleration", &OrbObject::angularAcceleration);
    c.field("angularDrag", &OrbObject::angularDrag);
    c.field("maxAngular", &OrbObject::maxAngular);
    c.field("health", &OrbObject::health);
    c.field("touching", &OrbObject::touching);
    c.field("wasTouching", &OrbObject::wasTouching);
    c.field("allowCollisions", &OrbObject::allowCollisions);
    c.field("collisonXDrag", &OrbObject::collisonXDrag);
    c.field("_point", &OrbObject::_point);
    c.field("_cameras", &OrbObject::_cameras);
    c.function("initVars", &OrbObject::initVars);
    c.function("initMotionVars", &OrbObject::initMotionVars);
    c.function("updateMotion", &OrbObject::updateMotion);
    c.function("inWorldBounds", &OrbObject::inWorldBounds);
    c.function("reset", &OrbObject::reset);
    c.function("isTouching", &OrbObject::isTouching);
    c.function("justTouched", &OrbObject::justTouched);
    c.function("hurt", &OrbObject::hurt);
    c.function("setPosition", &OrbObject::setPosition);
    c.function("setSize", &OrbObject::setSize);
    c.function("set_x", &OrbObject::set_x);
    c.function("set_y", &OrbObject::set_y);
    c.function("set_width", &OrbObject::set_width);
    c.function("set_height", &OrbObject::set_height);
    c.function("set_angle", &OrbObject::set_angle);
    c.function("set_solid", &OrbObject::set_solid);
    c.function("set_moves", &OrbObject::set_moves);
    c.function("set_immovable", &OrbObject::set_immovable);
    c.function("set_pixelPerfectRender", &OrbObject::set_pixelPerfectRender);
})

}  // namespace orb
