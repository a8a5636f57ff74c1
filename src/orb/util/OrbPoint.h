#pragma once
// The engine's 2-D point: positions, velocities, offsets, scales.
//
// Points are recycled through OrbPoint::_pool. A point is owned by whoever
// made it or took it with get; put gives it back (at most once: _inPool
// guards against a second put). A weak point (taken with weak) is owned by
// nobody: the first operation that takes it as an argument and calls its
// putWeak gives it back (addPoint, subtractPoint, distanceTo and the maths,
// angle and velocity helpers).
//
// Coordinates are written through the virtual setters set_x and set_y, in
// that order, so subclasses (OrbCallbackPoint) see every change.

#include <string>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbPooled.h"
#include "orb/util/OrbPool.h"

namespace orb::util {

class OrbRect;
class OrbPool_orb_util_OrbPoint;

class OrbPoint : public core::Object, public interfaces::IOrbPooled {
    CORE_CLASS(OrbPoint)
public:
    explicit OrbPoint(double x = 0, double y = 0);

    double x = 0;
    double y = 0;
    bool _weak = false;
    bool _inPool = false;

    static OrbPool_orb_util_OrbPoint _pool;

    // A point from the pool at (x, y); never weak.
    static core::Ref<OrbPoint> get(double x = 0, double y = 0);
    // A use-once point from the pool at (x, y).
    static core::Ref<OrbPoint> weak(double x = 0, double y = 0);

    void put() override;
    virtual void putWeak();
    virtual OrbPoint& set(double x = 0, double y = 0);
    virtual OrbPoint& add(double dx = 0, double dy = 0);
    virtual OrbPoint& addPoint(OrbPoint& point);
    virtual OrbPoint& subtract(double dx = 0, double dy = 0);
    virtual OrbPoint& subtractPoint(OrbPoint& point);
    // Copies the coordinates; a weak argument is not given back.
    virtual OrbPoint& copyFrom(const OrbPoint& point);
    // Writes this point into the target, or into a new pooled point when the
    // target is null; returns the target.
    virtual core::Ref<OrbPoint> copyTo(OrbPoint* point = nullptr) const;
    // Platform points: anything with double fields x and y.
    template <class PlatformPoint>
    OrbPoint& copyFromFlash(const PlatformPoint& point) {
        set_x(point.x);
        set_y(point.y);
        return *this;
    }
    template <class PlatformPoint>
    PlatformPoint& copyToFlash(PlatformPoint& point) const {
        point.x = x;
        point.y = y;
        return point;
    }
    // All four edges count as inside.
    virtual bool inCoords(double rectX, double rectY, double rectWidth, double rectHeight) const;
    virtual bool inOrbRect(const OrbRect& rect) const;
    // Gives back this point when weak, then the argument when weak.
    virtual double distanceTo(OrbPoint& point);
    virtual OrbPoint& floor();
    virtual OrbPoint& ceil();
    void destroy() override {}
    virtual double set_x(double value);
    virtual double set_y(double value);

    std::string toString() const override;
};

class OrbPool_orb_util_OrbPoint final : public OrbPool<OrbPoint> {
    CORE_CLASS(OrbPool_orb_util_OrbPoint)
public:
    constexpr OrbPool_orb_util_OrbPoint() = default;
};

}  // namespace orb::util
