#include "orb/util/OrbPoint.h"

#include <cmath>

#include "core/Number.h"
#include "motion/Animator.h"
#include "orb/util/LabelValuePair.h"
#include "orb/util/OrbMath.h"
#include "orb/util/OrbStringUtil.h"
#include "orb/util/ReflectedProperty.h"

namespace orb::util {

constinit OrbPool_orb_util_OrbPoint OrbPoint::_pool;

OrbPoint::OrbPoint(double x, double y) { set(x, y); }

core::Ref<OrbPoint> OrbPoint::get(double x, double y) {
    core::Ref<OrbPoint> point = _pool.get();
    point->set(x, y);
    point->_inPool = false;
    // A point that went through the pool as a weak one would otherwise be
    // given back behind its new owner's back.
    point->_weak = false;
    return point;
}

core::Ref<OrbPoint> OrbPoint::weak(double x, double y) {
    core::Ref<OrbPoint> point = get(x, y);
    point->_weak = true;
    return point;
}

void OrbPoint::put() {
    if (_inPool) return;
    // The pool hands this point to its next taker (as a sprite's offset or
    // scale, say): a tween of the tween library still running on it would
    // write into the new owner's point.
    if (!motion::Animator::targetLibraries.empty() && motion::Animator::getLibrary(this, false)) {
        motion::Animator::stop(core::Ref<core::Object>(this), core::Value(), false, false);
    }
    _inPool = true;
    _pool.putUnsafe(this);
}

void OrbPoint::putWeak() {
    if (_weak) put();
}

OrbPoint& OrbPoint::set(double newX, double newY) {
    set_x(newX);
    set_y(newY);
    return *this;
}

OrbPoint& OrbPoint::add(double dx, double dy) {
    set_x(x + dx);
    set_y(y + dy);
    return *this;
}

OrbPoint& OrbPoint::addPoint(OrbPoint& point) {
    set_x(x + point.x);
    set_y(y + point.y);
    point.putWeak();
    return *this;
}

OrbPoint& OrbPoint::subtract(double dx, double dy) {
    set_x(x - dx);
    set_y(y - dy);
    return *this;
}

OrbPoint& OrbPoint::subtractPoint(OrbPoint& point) {
    set_x(x - point.x);
    set_y(y - point.y);
    point.putWeak();
    return *this;
}

OrbPoint& OrbPoint::copyFrom(const OrbPoint& point) {
    set_x(point.x);
    set_y(point.y);
    return *this;
}

core::Ref<OrbPoint> OrbPoint::copyTo(OrbPoint* point) const {
    core::Ref<OrbPoint> target = point ? core::Ref<OrbPoint>(point) : get();
    target->set_x(x);
    target->set_y(y);
    return target;
}

bool OrbPoint::inCoords(double rectX, double rectY, double rectWidth, double rectHeight) const {
    return OrbMath::pointInCoordinates(x, y, rectX, rectY, rectWidth, rectHeight);
}

bool OrbPoint::inOrbRect(const OrbRect& rect) const { return OrbMath::pointInOrbRect(x, y, rect); }

double OrbPoint::distanceTo(OrbPoint& point) {
    double dx = x - point.x;
    double dy = y - point.y;
    core::Ref<OrbPoint> self(this);  // a weak receiver may be the pool's last reference after the call
    putWeak();
    point.putWeak();
    return std::sqrt(dx * dx + dy * dy);
}

OrbPoint& OrbPoint::floor() {
    set_x(core::floatToInt(std::floor(x)));
    set_y(core::floatToInt(std::floor(y)));
    return *this;
}

OrbPoint& OrbPoint::ceil() {
    set_x(core::floatToInt(std::ceil(x)));
    set_y(core::floatToInt(std::ceil(y)));
    return *this;
}

double OrbPoint::set_x(double value) { return x = value; }
double OrbPoint::set_y(double value) { return y = value; }

std::string OrbPoint::toString() const {
    return OrbStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y)});
}

namespace {

// The two-coordinate operations by name: missing coordinates read as 0, and
// the point itself is the result, as for chained calls.
template <OrbPoint& (OrbPoint::*Operation)(double, double)>
core::Value pairByName(core::Object& o, std::span<const core::Value> args) {
    auto coordinate = [&](size_t i) { return i < args.size() ? args[i].asFloat() : 0.0; };
    (static_cast<OrbPoint&>(o).*Operation)(coordinate(0), coordinate(1));
    return core::Value(&o);
}

}  // namespace

CORE_DEFINE_CLASS(OrbPoint, "orb.util.OrbPoint", core::Object, [](core::ClassInfo& c) {
    fieldWithSetter(c, "x", &OrbPoint::x, &OrbPoint::set_x);
    fieldWithSetter(c, "y", &OrbPoint::y, &OrbPoint::set_y);
    c.field("_weak", &OrbPoint::_weak);
    c.field("_inPool", &OrbPoint::_inPool);
    c.function("put", &OrbPoint::put);
    c.function("putWeak", &OrbPoint::putWeak);
    c.method("set", &pairByName<&OrbPoint::set>);
    c.method("add", &pairByName<&OrbPoint::add>);
    c.method("subtract", &pairByName<&OrbPoint::subtract>);
    c.function("inCoords", &OrbPoint::inCoords);
    c.function("destroy", &OrbPoint::destroy);
    c.function("set_x", &OrbPoint::set_x);
    c.function("set_y", &OrbPoint::set_y);
    c.function("toString", &OrbPoint::toString);
})

CORE_DEFINE_CLASS(OrbPool_orb_util_OrbPoint, "orb.util.OrbPool_orb_util_OrbPoint", core::Object,
                  [](core::ClassInfo& c) { c.accessor("length", &OrbPool_orb_util_OrbPoint::get_length); })

}  // namespace orb::util
