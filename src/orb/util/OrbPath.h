#pragma once
// Moves one object along a list of points: each update step it sets the
// object's velocity toward the node it approaches, and when it reaches the
// node (within the distance it covers in one step) it puts the object onto
// it and turns to the next. One way, forward or backward; looping; or back
// and forth; optionally along one axis only and turning the object to its
// direction of travel.
//
// The path manager (OrbPath::manager) advances every started, active path
// once per update step; every state switch empties its list. The path holds
// its object and its node points (given back to the point pool by destroy).
// A path whose object was destroyed under it cancels itself instead of
// steering what is left of the object.

#include <cstdint>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/interfaces/IOrbDestroyable.h"
#include "orb/util/FunctionValue.h"
#include "orb/util/OrbPoint.h"

namespace orb {
class OrbObject;
}
namespace orb::plugin {
class PathManager;
}

namespace orb::util {

class OrbPath : public core::Object, public interfaces::IOrbDestroyable {
    CORE_CLASS(OrbPath)
public:
    using Callback = FunctionValue<void(OrbPath*)>;

    // Direction modes.
    static constexpr int32_t FORWARD = 0x000000;
    static constexpr int32_t BACKWARD = 0x000001;
    static constexpr int32_t LOOP_FORWARD = 0x000010;
    static constexpr int32_t LOOP_BACKWARD = 0x000100;
    static constexpr int32_t YOYO = 0x001000;
    // Axis flags, or-ed with a direction mode.
    static constexpr int32_t HORIZONTAL_ONLY = 0x010000;
    static constexpr int32_t VERTICAL_ONLY = 0x100000;

    // With an object the path starts at once.
    explicit OrbPath(OrbObject* object = nullptr, std::vector<core::Ref<OrbPoint>> nodes = {}, double speed = 100,
                     int32_t mode = FORWARD, bool autoRotate = false);

    // The points to visit, in world pixels.
    std::vector<core::Ref<OrbPoint>> nodes;
    core::Ref<OrbObject> object;
    // Pixels per second; never negative once started.
    double speed = 0;
    // Degrees of the direction of travel: 0 up, 90 right.
    double angle = 0;
    // Aim the object's centre at the nodes, not its top-left corner.
    bool autoCenter = true;
    bool active = true;
    // Called each time the path reaches an end.
    Callback onComplete;
    bool finished = false;
    int32_t _nodeIndex = 0;
    int32_t _mode = FORWARD;
    int32_t _inc = 1;
    bool _autoRotate = false;
    bool _inManager = false;

    static core::Ref<plugin::PathManager> manager;
    // The aim point every path computes its steering from.
    static core::Ref<OrbPoint> _point;

    // Only puts autoCenter back on.
    virtual OrbPath& reset();
    // The object becomes immovable while it follows the path.
    virtual OrbPath& start(OrbObject* object, std::vector<core::Ref<OrbPoint>> nodes, double speed = 100,
                           int32_t mode = FORWARD, bool autoRotate = false);
    virtual OrbPath& restart();
    // Puts the object onto the node (held to the list) and aims at the next.
    virtual void setNode(int32_t index);
    // One step of following (called by the manager).
    virtual void update();
    // With snap, puts the object onto the current node first; then moves the
    // index on by the mode's rules. The node now approached, or null.
    virtual OrbPoint* advancePath(bool snap = true);
    // Stops the object and leaves the manager.
    virtual void cancel();
    // Gives the nodes back to the point pool and lets go of the object.
    void destroy() override;
    virtual OrbPath& add(double x, double y);
    virtual OrbPath& addAt(double x, double y, int32_t index);
    // A copy from the pool, or the point itself as a reference.
    virtual OrbPath& addPoint(OrbPoint* point, bool asReference = false);
    virtual OrbPath& addPointAt(OrbPoint* point, int32_t index, bool asReference = false);
    // The point is not given back to its pool.
    virtual core::Ref<OrbPoint> remove(OrbPoint* node);
    virtual core::Ref<OrbPoint> removeAt(int32_t index);
    virtual OrbPoint* head() const;
    virtual OrbPoint* tail() const;

private:
    OrbPoint* nodeAt(int32_t index) const;
    // The object's aim point into _point.
    void aim();
    // The object exists to be steered: a destroyed one has no motion points.
    bool objectUsable() const;
};

}  // namespace orb::util
