/*
 * Drives an object from node to node by writing its velocity, and its position on arrival. start()
 * stores the settings and restart() picks the first index and direction and joins the manager,
 * which then calls update() step by step. update() compares the object's aim point with the
 * current node, lets advancePath() snap and pick the next node, then steers toward it. Reaching
 * the end of a one-way path sets `finished`, and the same update() then ends in cancel(). The aim
 * point is one static shared by all paths, so it holds only until the next aim().
 */
#include "orb/util/OrbPath.h"

#include <algorithm>
#include <cmath>

#include "orb/OrbCamera.h"
#include "orb/OrbG.h"
#include "orb/OrbObject.h"
#include "orb/plugin/PathManager.h"
#include "orb/util/OrbAngle.h"
#include "orb/util/OrbDestroyUtil.h"

namespace orb::util {

constinit core::Ref<plugin::PathManager> OrbPath::manager;
core::Ref<OrbPoint> OrbPath::_point = OrbPoint::get();

OrbPath::OrbPath(OrbObject* target, std::vector<core::Ref<OrbPoint>> points, double pathSpeed, int32_t mode,
                 bool autoRotate) {
    // Inside a constructor a virtual call stays in this class, so a subclass's override of start()
    // does not run here.
    if (target) start(target, std::move(points), pathSpeed, mode, autoRotate);
}

OrbPath& OrbPath::reset() {
    autoCenter = true;
    return *this;
}

OrbPath& OrbPath::start(OrbObject* target, std::vector<core::Ref<OrbPoint>> points, double pathSpeed, int32_t mode,
                        bool autoRotate) {
    object = core::Ref<OrbObject>(target);
    nodes = std::move(points);
    // Direction comes from the mode alone, so the sign is dropped: -50 runs as 50.
    speed = std::fabs(pathSpeed);
    _mode = mode;
    _autoRotate = autoRotate;
    return restart();
}

OrbPath& OrbPath::restart() {
    // The flag keeps a path that is restarted while running from being added twice.
    if (manager && !_inManager) {
        manager->add(this);
        _inManager = true;
    }
    finished = false;
    active = !nodes.empty();
    // An empty list gives -1 here, which nodeAt() answers with null.
    if (_mode & (BACKWARD | LOOP_BACKWARD)) {
        _nodeIndex = static_cast<int32_t>(nodes.size()) - 1;
        _inc = -1;
    } else {
        _nodeIndex = 0;
        _inc = 1;
    }
    if (object) object->set_immovable(true);
    return *this;
}

OrbPoint* OrbPath::nodeAt(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= nodes.size()) return nullptr;
    return nodes[static_cast<size_t>(index)].get();
}

void OrbPath::setNode(int32_t index) {
    const int32_t length = static_cast<int32_t>(nodes.size());
    // With 4 nodes, 9 becomes 3 and -2 becomes 0. The advance that follows can already end the
    // path, as when a forward path is set to its last node.
    _nodeIndex = index < 0 ? 0 : (index < length ? index : length - 1);
    advancePath(true);
}

bool OrbPath::objectUsable() const { return object && object->velocity; }

OrbPoint* OrbPath::advancePath(bool snap) {
    if (snap && objectUsable()) {
        if (OrbPoint* node = nodeAt(_nodeIndex)) {
            if (!(_mode & VERTICAL_ONLY)) {
                object->set_x(node->x);
                // The reverse of the offset in aim(): an object 16 wide sent to a node at x 100
                // ends at x 92, so its centre is on the node.
                if (autoCenter) object->set_x(object->x - object->get_width() * 0.5);
            }
            if (!(_mode & HORIZONTAL_ONLY)) {
                object->set_y(node->y);
                if (autoCenter) object->set_y(object->y - object->get_height() * 0.5);
            }
        }
    }

    _nodeIndex += _inc;
    const int32_t length = static_cast<int32_t>(nodes.size());
    bool ended = false;
    if (_mode & BACKWARD) {
        if (_nodeIndex < 0) {
            _nodeIndex = 0;
            finished = true;
            ended = true;
        }
    } else if (_mode & LOOP_FORWARD) {
        // Looping modes report the end to onComplete but leave `finished` unset, so update()
        // carries on.
        if (_nodeIndex >= length) {
            _nodeIndex = 0;
            ended = true;
        }
    } else if (_mode & LOOP_BACKWARD) {
        if (_nodeIndex < 0) {
            _nodeIndex = std::max(length - 1, 0);
            ended = true;
        }
    } else if (_mode & YOYO) {
        if (_inc > 0 && _nodeIndex >= length) {
            // The end node was just visited, so the way back starts one before it: with 4 nodes,
            // index 4 becomes 2. A single node stays at 0.
            _nodeIndex = std::max(length - 2, 0);
            _inc = -_inc;
            ended = true;
        } else if (_inc <= 0 && _nodeIndex < 0) {
            _nodeIndex = length <= 1 ? std::max(length - 1, 0) : 1;
            _inc = -_inc;
            ended = true;
        }
    } else if (_nodeIndex >= length) {
        _nodeIndex = length - 1;
        finished = true;
        ended = true;
    }
    if (ended && onComplete) {
        // The callback may drop the last reference to this path or replace onComplete, so both the
        // path and a copy of the callback are held during the call. Index and flags are already
        // settled, which lets the callback restart the path.
        core::Ref<OrbPath> keep(this);
        const Callback complete = onComplete;
        complete(this);
    }
    return nodeAt(_nodeIndex);
}

// Reads the object unchecked; callers test objectUsable() first.
void OrbPath::aim() {
    _point->set_x(object->x);
    _point->set_y(object->y);
    if (autoCenter) {
        _point->set_x(_point->x + object->get_width() * 0.5);
        _point->set_y(_point->y + object->get_height() * 0.5);
    }
}

void OrbPath::update() {
    // A path whose object was destroyed (or dropped) has nothing to steer.
    if (!objectUsable()) {
        cancel();
        return;
    }
    core::Ref<OrbPath> keep(this);
    aim();
    OrbPoint* node = nodeAt(_nodeIndex);
    if (node) {
        const double dx = node->x - _point->x;
        const double dy = node->y - _point->y;
        // At speed 100 and 0.02 seconds this is 2 pixels; a node exactly 2 away is not yet
        // reached.
        const double reach = speed * OrbG::elapsed;
        bool reached;
        if (_mode & HORIZONTAL_ONLY) {
            reached = std::fabs(dx) < reach;
        } else if (_mode & VERTICAL_ONLY) {
            reached = std::fabs(dy) < reach;
        } else {
            reached = std::sqrt(dx * dx + dy * dy) < reach;
        }
        if (reached) node = advancePath(true);
    }
    // Tested again because onComplete may have destroyed the object or this path.
    if (speed == 0 || !objectUsable()) return;

    // The snap moved the object, and a callback may have run another path's aim(), so the shared
    // point is computed afresh.
    aim();
    if (node) {
        if ((_mode & HORIZONTAL_ONLY) || _point->y == node->y) {
            object->velocity->set_x(node->x > _point->x ? speed : -speed);
            angle = object->velocity->x < 0 ? -90 : 90;
            // In a one-axis mode the other axis keeps its velocity; otherwise it is cleared so
            // that the motion is straight.
            if (!(_mode & HORIZONTAL_ONLY)) object->velocity->set_y(0);
        } else if ((_mode & VERTICAL_ONLY) || _point->x == node->x) {
            object->velocity->set_y(node->y > _point->y ? speed : -speed);
            angle = object->velocity->y < 0 ? 0 : 180;
            if (!(_mode & VERTICAL_ONLY)) object->velocity->set_x(0);
        } else {
            angle = OrbAngle::getAngle(*_point, *node);
            OrbAngle::rotatePoint(0, speed, 0, 0, angle, object->velocity.get());
        }
    }
    if (_autoRotate) {
        // Cleared so that the object's own spin does not turn it away from the angle set below.
        object->angularVelocity = 0;
        object->angularAcceleration = 0;
        object->set_angle(angle);
    }
    // Comes last so that cancel() zeroes the velocity just written. A callback that restarted the
    // path has cleared `finished`, and the path goes on.
    if (finished) cancel();
}

// Nodes and object are kept, so restart() can run the same path again.
void OrbPath::cancel() {
    finished = true;
    if (objectUsable()) object->velocity->set(0, 0);
    if (manager && _inManager) {
        manager->remove(this);
        _inManager = false;
    }
}

void OrbPath::destroy() {
    // Points added as references are given back too, since the list does not tell them from
    // copies. The manager is not left here: with the object gone, the next update() cancels.
    for (auto& node : nodes) node = OrbDestroyUtil::put(node);
    nodes.clear();
    object = nullptr;
    onComplete = nullptr;
}

OrbPath& OrbPath::add(double x, double y) {
    nodes.push_back(OrbPoint::get(x, y));
    return *this;
}

OrbPath& OrbPath::addAt(double x, double y, int32_t index) {
    if (index < 0) return *this;
    // An index past the end appends. _nodeIndex is not adjusted, so inserting at or before it
    // changes which node is approached.
    const size_t at = std::min(static_cast<size_t>(index), nodes.size());
    nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(at), OrbPoint::get(x, y));
    return *this;
}

OrbPath& OrbPath::addPoint(OrbPoint* point, bool asReference) {
    if (!point) return *this;
    // A referenced point stays shared, so moving it later moves the node; a copy keeps the present
    // coordinates.
    nodes.push_back(asReference ? core::Ref<OrbPoint>(point) : OrbPoint::get(point->x, point->y));
    return *this;
}

OrbPath& OrbPath::addPointAt(OrbPoint* point, int32_t index, bool asReference) {
    if (!point || index < 0) return *this;
    const size_t at = std::min(static_cast<size_t>(index), nodes.size());
    nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(at),
                 asReference ? core::Ref<OrbPoint>(point) : OrbPoint::get(point->x, point->y));
    return *this;
}

core::Ref<OrbPoint> OrbPath::remove(OrbPoint* node) {
    // Matches the point itself, not equal coordinates, and takes out the first occurrence only.
    auto found = std::find(nodes.begin(), nodes.end(), node);
    if (found == nodes.end()) return nullptr;
    core::Ref<OrbPoint> removed = std::move(*found);
    nodes.erase(found);
    return removed;
}

core::Ref<OrbPoint> OrbPath::removeAt(int32_t index) {
    if (nodes.empty()) return nullptr;
    const int32_t length = static_cast<int32_t>(nodes.size());
    // Negative indices count from the end: with 4 nodes, -1 removes index 3 and -9 is held to 0,
    // while 9 is held to 3.
    if (index < 0) index = std::max(length + index, 0);
    index = std::min(index, length - 1);
    core::Ref<OrbPoint> removed = std::move(nodes[static_cast<size_t>(index)]);
    nodes.erase(nodes.begin() + index);
    return removed;
}

OrbPoint* OrbPath::head() const { return nodes.empty() ? nullptr : nodes.front().get(); }

OrbPoint* OrbPath::tail() const { return nodes.empty() ? nullptr : nodes.back().get(); }

// The names are plain strings, so renaming a member in C++ leaves its registered name as it was.
CORE_DEFINE_CLASS(OrbPath, "orb.util.OrbPath", core::Object, [](core::ClassInfo& c) {
    c.field("speed", &OrbPath::speed);
    c.field("angle", &OrbPath::angle);
    c.field("autoCenter", &OrbPath::autoCenter);
    c.field("active", &OrbPath::active);
    c.field("finished", &OrbPath::finished);
    c.field("_nodeIndex", &OrbPath::_nodeIndex);
    c.field("_mode", &OrbPath::_mode);
    c.field("_inManager", &OrbPath::_inManager);
    c.function("setNode", &OrbPath::setNode);
    c.function("update", &OrbPath::update);
    c.function("cancel", &OrbPath::cancel);
    c.function("destroy", &OrbPath::destroy);
})

}  // namespace orb::util
