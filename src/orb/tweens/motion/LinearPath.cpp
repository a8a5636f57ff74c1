/*
 * Running lengths gathered by addPoint become shares of the whole path in updatePath, and each
 * update finds the segment that contains the eased scale and interpolates inside it. Points are
 * added first; setMotion then builds the shares and starts the tween. The current segment is kept
 * in _index between updates, so a search resumes where the last one ended.
 */
#include "orb/tweens/motion/LinearPath.h"

#include <algorithm>
#include <cmath>

#include "orb/util/OrbDestroyUtil.h"

namespace orb::tweens::motion {

LinearPath::LinearPath(const core::Ref<TweenOptions>& options) : Motion(options) {}

LinearPath& LinearPath::addPoint(double px, double py) {
    if (_last) {
        distance += std::sqrt((px - _last->x) * (px - _last->x) + (py - _last->y) * (py - _last->y));
        const size_t index = points.size();
        // The table begins with a 0 for the first point, so only later points add an entry. Points
        // (0,0), (3,4) and (3,10) give 0, 5, 11.
        if (_pointD.size() <= index) _pointD.resize(index + 1);
        _pointD[index] = distance;
    }
    _last = util::OrbPoint::get(px, py);
    points.push_back(_last);
    return *this;
}

core::Ref<util::OrbPoint> LinearPath::getPoint(int32_t index) {
    if (points.empty()) throw core::Error("No points have been added to the path yet.");
    // With 3 points, index 4 gives point 1, -3 gives point 0 and -1 gives null.
    const int32_t position = index % static_cast<int32_t>(points.size());
    if (position < 0) return nullptr;
    return points[static_cast<size_t>(position)];
}

void LinearPath::updatePath() {
    if (points.size() < 2) throw core::Error("A LinearPath must have at least 2 points to operate.");
    // addPoint lengthens only _pointD, so equal sizes mean that the shares already cover every
    // point.
    if (_pointD.size() == _pointT.size()) return;
    _pointT.resize(points.size());
    // A path of no length (every point the same) is at its last point only
    // at the very end; it stands still anyway.
    for (size_t i = 0; i < points.size(); ++i)
        _pointT[i] = distance > 0 ? _pointD[i] / distance : (i + 1 == points.size() ? 1.0 : 0.0);
}

LinearPath& LinearPath::setMotion(double durationOrSpeed, bool useDuration) {
    updatePath();
    duration = useDuration ? durationOrSpeed : distance / durationOrSpeed;
    start();
    return *this;
}

OrbTween& LinearPath::start() {
    _index = backward ? static_cast<int32_t>(points.size()) - 1 : 0;
    return OrbTween::start();
}

void LinearPath::update() {
    Motion::update();
    const auto count = static_cast<int32_t>(points.size());
    // Points added after setMotion are not in the table until the next one.
    const auto reached = std::min(count, static_cast<int32_t>(_pointT.size()));
    // Before setMotion the share table has a single entry, so there is no segment to place the
    // object on.
    if (reached < 2) return;
    const auto& T = _pointT;
    auto at = [](int32_t i) { return static_cast<size_t>(i); };
    int32_t next;
    if (!backward) {
        _index = std::clamp(_index, 0, reached - 2);
        while (_index < reached - 1 && scale > T[at(_index + 1)]) {
            ++_index;
            if (_index == reached - 1) {
                // Stepping back keeps the last segment current, so that next still names a real
                // point when scale passes 1.
                _index = reached - 2;
                break;
            }
        }
        next = _index + 1;
    } else {
        // Travelling backward, a segment runs from _index down to _index - 1, so _index must stay
        // at 1 or more.
        _index = std::clamp(_index, 1, reached - 1);
        while (_index > 0 && scale < T[at(_index - 1)]) {
            --_index;
            if (_index == 0) {
                _index = 1;
                break;
            }
        }
        next = _index - 1;
    }
    const util::OrbPoint& a = *points[at(_index)];
    const util::OrbPoint& b = *points[at(next)];
    // A segment of no length (two equal points) has no inside to place.
    const double span = T[at(next)] - T[at(_index)];
    // Lengths 0, 5, 11 give shares 0, 0.455, 1. Forward at scale 0.6, the segment from point 1 to
    // 2 is current and f is about 0.27. Backward, the difference and the span are both negative,
    // so f still grows from 0 to 1.
    const double f = span != 0 ? (scale - T[at(_index)]) / span : 0;
    x = a.x + f * (b.x - a.x);
    y = a.y + f * (b.y - a.y);
    _prevPoint = points[at(_index)];
    _nextPoint = points[at(next)];
    postUpdate();
}

void LinearPath::destroy() {
    Motion::destroy();
    // A point held twice (the last one, the current segment's ends) enters
    // the pool once.
    for (const auto& point : points) util::OrbDestroyUtil::put(point);
    points.clear();
    _last = util::OrbDestroyUtil::put(_last);
    _prevPoint = util::OrbDestroyUtil::put(_prevPoint);
    _nextPoint = util::OrbDestroyUtil::put(_nextPoint);
}

CORE_DEFINE_CLASS(LinearPath, "orb.tweens.motion.LinearPath", Motion, [](core::ClassInfo& c) {
    c.field("distance", &LinearPath::distance);
    c.field("_index", &LinearPath::_index);
})

}  // namespace orb::tweens::motion
