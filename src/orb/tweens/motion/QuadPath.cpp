/*
 * Points are grouped into curves that share their joining points, and updatePath measures each
 * curve to learn at which share of the whole it begins. setMotion needs those tables before it can
 * set a duration and start; each update then picks the curve for the eased scale and evaluates it.
 * Adding a point only marks the tables as outdated, and the next setMotion rebuilds them.
 */
#include "orb/tweens/motion/QuadPath.h"

#include <algorithm>

#include "orb/tweens/motion/QuadMotion.h"
#include "orb/util/OrbDestroyUtil.h"

namespace orb::tweens::motion {

QuadPath::QuadPath(const core::Ref<TweenOptions>& options) : Motion(options) {}

QuadPath& QuadPath::addPoint(double px, double py) {
    _updateCurve = true;
    _points.push_back(util::OrbPoint::get(px, py));
    return *this;
}

core::Ref<util::OrbPoint> QuadPath::getPoint(int32_t index) {
    if (_points.empty()) throw core::Error("No points have been added to the path yet.");
    const int32_t position = index % static_cast<int32_t>(_points.size());
    if (position < 0) return nullptr;
    return _points[static_cast<size_t>(position)];
}

double QuadPath::getCurveLength(const util::OrbPoint& start, const util::OrbPoint& control,
                                const util::OrbPoint& end) const {
    return QuadMotion::curveLength(start.x, start.y, control.x, control.y, end.x, end.y);
}

void QuadPath::updatePath() {
    const size_t count = _points.size();
    // One start point plus two for each curve makes the count odd: 5 points form the curves 0-1-2
    // and 2-3-4.
    if (count % 2 == 0 || count < 3) {
        throw core::Error("A QuadPath must have at least 3 points to operate and number of points must be a odd.");
    }
    if (!_updateCurve) return;
    _updateCurve = false;
    _distance = 0;
    _numSegs = static_cast<int32_t>((count - 1) / 2);
    const auto segments = static_cast<size_t>(_numSegs);
    _curveD.assign(segments, 0);
    for (size_t k = 0; k < segments; ++k) {
        _curveD[k] = getCurveLength(*_points[2 * k], *_points[2 * k + 1], *_points[2 * k + 2]);
        _distance += _curveD[k];
    }
    _curveT.assign(segments, 0);
    double travelled = 0;
    for (size_t k = 0; k < segments; ++k) {
        travelled += _curveD[k];
        // A path of no length keeps every curve at 0 but the last.
        _curveT[k] = _distance > 0 ? travelled / _distance : 0;
    }
    // Setting the last share outright removes any rounding error and gives a path of no length its
    // end. Curves of length 30 and 10 give 0.75 and 1, and with the leading 0 the table is 0,
    // 0.75, 1.
    _curveT[segments - 1] = 1;
    _curveT.insert(_curveT.begin(), 0.0);
}

QuadPath& QuadPath::setMotion(double durationOrSpeed, bool useDuration) {
    updatePath();
    duration = useDuration ? durationOrSpeed : _distance / durationOrSpeed;
    start();
    return *this;
}

OrbTween& QuadPath::start() {
    // Before the tables are built _numSegs is 0 and a backward start gives -1; update returns
    // before using it.
    _index = backward ? _numSegs - 1 : 0;
    return OrbTween::start();
}

void QuadPath::update() {
    Motion::update();
    // Points added after setMotion are not in the tables until the next one.
    if (_numSegs < 1 || _curveT.size() < static_cast<size_t>(_numSegs) + 1) return;
    const auto& T = _curveT;
    auto at = [](int32_t i) { return static_cast<size_t>(i); };
    // The index is a curve number in both directions, unlike LinearPath, where it is a point
    // number.
    _index = std::clamp(_index, 0, _numSegs - 1);
    double t0, t1;
    if (!backward) {
        while (_index < _numSegs - 1 && scale > T[at(_index + 1)]) ++_index;
        t0 = T[at(_index)];
        t1 = T[at(_index + 1)];
        _a = _points[at(2 * _index)];
        _b = _points[at(2 * _index + 1)];
        _c = _points[at(2 * _index + 2)];
    } else {
        while (_index > 0 && scale < T[at(_index)]) --_index;
        // Backward travel enters a curve at its far end, so the shares and the end points swap
        // places while the control point stays the same.
        t0 = T[at(_index + 1)];
        t1 = T[at(_index)];
        _a = _points[at(2 * _index + 2)];
        _b = _points[at(2 * _index + 1)];
        _c = _points[at(2 * _index)];
    }
    // With shares 0, 0.75, 1 and scale 0.9, the second curve is current: f is 0.6 going forward
    // and 0.4 going backward. A curve of no length has equal shares and stays at f = 0, which
    // avoids a division by zero.
    const double f = t1 != t0 ? (scale - t0) / (t1 - t0) : 0;
    const double g = 1 - f;
    // f is the curve parameter itself, so the measured lengths decide only when a curve is entered
    // and left.
    x = _a->x * g * g + 2 * _b->x * g * f + _c->x * f * f;
    y = _a->y * g * g + 2 * _b->y * g * f + _c->y * f * f;
    postUpdate();
}

void QuadPath::destroy() {
    Motion::destroy();
    for (const auto& point : _points) util::OrbDestroyUtil::put(point);
    _points.clear();
    _a = util::OrbDestroyUtil::put(_a);
    _b = util::OrbDestroyUtil::put(_b);
    _c = util::OrbDestroyUtil::put(_c);
}

CORE_DEFINE_CLASS(QuadPath, "orb.tweens.motion.QuadPath", Motion, [](core::ClassInfo& c) {
    c.field("_distance", &QuadPath::_distance);
    c.field("_index", &QuadPath::_index);
    c.field("_numSegs", &QuadPath::_numSegs);
})

}  // namespace orb::tweens::motion
