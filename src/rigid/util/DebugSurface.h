#pragma once
// The vector drawing surface a physics debug drawer draws on.
//
// The physics library sits below the platform, so a drawer never sees the
// platform's display objects: it draws through this interface, and whoever
// runs the program installs the maker of real surfaces (the engine installs
// one over the platform's vector shapes when it starts; tests install a
// recorder of the calls). `display` answers the object to place in a display
// list, as the maker made it.
//
// Colours are 0xAARRGGBB as the drawer passes them; a surface shows only the
// low 24 bits. Ownership: the drawer owns its surface for the drawer's life.

#include <cstdint>

#include "core/ClassInfo.h"
#include "core/Object.h"

namespace rigid::util {

class DebugSurface : public core::Object {
    CORE_CLASS(DebugSurface)
public:
    // Makes an empty surface whose display is clipped to (0, 0, width,
    // height); a maker made for createGraphic gets 0 x 0 and clips nothing.
    using Maker = core::Ref<DebugSurface> (*)(int32_t width, int32_t height);

    // Installs the maker of every later surface (null removes it).
    static void install(Maker maker) noexcept;
    static Maker installed() noexcept;
    // A surface from the installed maker; core::Error when none is installed.
    static core::Ref<DebugSurface> make(int32_t width, int32_t height);

    // The display object that shows the drawing.
    virtual core::Ref<core::Object> display() = 0;

    virtual void clear() = 0;
    virtual void lineStyle(double thickness, uint32_t colour, double alpha) = 0;
    virtual void beginFill(uint32_t colour, double alpha) = 0;
    virtual void endFill() = 0;
    virtual void moveTo(double x, double y) = 0;
    virtual void lineTo(double x, double y) = 0;
    virtual void curveTo(double controlX, double controlY, double anchorX, double anchorY) = 0;
    virtual void drawCircle(double x, double y, double radius) = 0;
    virtual void drawRect(double x, double y, double width, double height) = 0;

protected:
    DebugSurface() = default;
};

}  // namespace rigid::util
