#pragma once
// Small joint scenes for the constraint tests: round bodies, a static
// anchor, constraint-event counters and a drawer that records what it is
// asked to draw.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/Value.h"
#include "rigid/callbacks/CbEvent.h"
#include "rigid/callbacks/CbType.h"
#include "rigid/callbacks/ConstraintListener.h"
#include "rigid/callbacks/ListenerList.h"
#include "rigid/geom/Vec2.h"
#include "rigid/phys/Body.h"
#include "rigid/phys/BodyType.h"
#include "rigid/shape/Circle.h"
#include "rigid/shape/ShapeList.h"
#include "rigid/space/Space.h"
#include "rigid/util/Debug.h"

namespace testsupport::physics {

// A round body of the given type (dynamic by default) at (x, y).
inline core::Ref<rigid::phys::Body> roundBody(double x, double y, double radius = 0.5,
                                              const core::Ref<rigid::phys::BodyType>& type = nullptr) {
    auto b = core::make<rigid::phys::Body>(type ? type : rigid::phys::BodyType::get_DYNAMIC(),
                                           rigid::geom::Vec2::weak(x, y));
    b->get_shapes()->add(core::make<rigid::shape::Circle>(radius));
    return b;
}

// Counts the events of one kind that constraint listeners of ANY_CONSTRAINT
// deliver in a space.
class ConstraintEventCount {
public:
    ConstraintEventCount(const core::Ref<rigid::space::Space>& space, const core::Ref<rigid::callbacks::CbEvent>& event)
        : count(std::make_shared<int32_t>(0)) {
        auto n = count;
        space->get_listeners()->add(core::make<rigid::callbacks::ConstraintListener>(
            event, core::Value(rigid::callbacks::CbType::get_ANY_CONSTRAINT()),
            core::make<core::Function>([n](std::span<const core::Value>) {
                ++*n;
                return core::Value();
            })));
    }
    int32_t value() const { return *count; }

private:
    std::shared_ptr<int32_t> count;
};

// A drawer that writes one line per primitive ("line", "curve", "disc
// 0xff0000", "spring") and keeps the points it was given.
class RecordingDebug : public rigid::util::Debug {
public:
    std::vector<std::string> calls;
    void drawLine(const Vec2Ref&, const Vec2Ref&, int32_t colour) override { note("line", colour); }
    void drawCurve(const Vec2Ref&, const Vec2Ref&, const Vec2Ref&, int32_t colour) override { note("curve", colour); }
    void drawFilledCircle(const Vec2Ref& p, double, int32_t colour) override {
        note("disc", colour);
        points.push_back({p->get_x(), p->get_y()});
        rigid::geom::Vec2::releaseWeak(p);
    }
    void drawSpring(const Vec2Ref&, const Vec2Ref&, int32_t colour, int32_t, double) override {
        note("spring", colour);
    }
    int32_t count(const std::string& what) const {
        int32_t n = 0;
        for (const auto& c : calls) n += c.rfind(what, 0) == 0 ? 1 : 0;
        return n;
    }
    struct Point {
        double x, y;
    };
    std::vector<Point> points;

private:
    void note(const char* what, int32_t colour) {
        char buf[16];
        std::snprintf(buf, sizeof buf, " %06x", static_cast<unsigned>(colour));
        calls.push_back(std::string(what) + buf);
    }
};

}  // namespace testsupport::physics
