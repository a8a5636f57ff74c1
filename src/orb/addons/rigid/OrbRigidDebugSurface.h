#pragma once
// The physics debug drawers' surface in a running program: a platform
// vector shape (its display), clipped to the drawer's viewport, whose
// graphics take every call. The engine installs its maker when it starts
// (OrbG::init); a program that draws physics without the engine calls
// install itself.
//
// Ownership: the drawer owns the surface, the surface its shape.

#include <cstdint>

#include "core/ClassInfo.h"
#include "platform/display/Sprite.h"
#include "rigid/util/DebugSurface.h"

namespace orb::addons::rigid {

class OrbRigidDebugSurface : public ::rigid::util::DebugSurface {
    CORE_CLASS(OrbRigidDebugSurface)
public:
    // A viewport of 0 x 0 clips nothing (an outline made by createGraphic).
    OrbRigidDebugSurface(int32_t width, int32_t height);

    static void install() noexcept;

    core::Ref<core::Object> display() override { return shape; }
    void clear() override { graphics().clear(); }
    void lineStyle(double thickness, uint32_t colour, double alpha) override {
        graphics().lineStyle(thickness, colour & 0xFFFFFF, alpha);
    }
    void beginFill(uint32_t colour, double alpha) override { graphics().beginFill(colour & 0xFFFFFF, alpha); }
    void endFill() override { graphics().endFill(); }
    void moveTo(double x, double y) override { graphics().moveTo(x, y); }
    void lineTo(double x, double y) override { graphics().lineTo(x, y); }
    void curveTo(double cx, double cy, double ax, double ay) override { graphics().curveTo(cx, cy, ax, ay); }
    void drawCircle(double x, double y, double radius) override { graphics().drawCircle(x, y, radius); }
    void drawRect(double x, double y, double w, double h) override { graphics().drawRect(x, y, w, h); }

    core::Ref<platform::display::Shape> shape;

private:
    platform::display::Graphics& graphics() { return shape->get_graphics(); }
};

}  // namespace orb::addons::rigid
