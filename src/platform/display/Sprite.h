#pragma once
// A container with its own vector graphics, drawn under its children.

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Graphics.h"

namespace platform::display {

class Sprite : public DisplayObjectContainer {
    CORE_CLASS(Sprite)
public:
    Sprite();
    Graphics& get_graphics() noexcept { return *_graphics; }
    const Graphics& get_graphics() const noexcept { return *_graphics; }
    geom::Rectangle getBounds(const DisplayObject* targetCoordinateSpace) const override;

private:
    core::Ref<Graphics> _graphics;
};

// A leaf display object with vector graphics.
class Shape : public DisplayObject {
    CORE_CLASS(Shape)
public:
    Shape();
    Graphics& get_graphics() noexcept { return *_graphics; }
    const Graphics& get_graphics() const noexcept { return *_graphics; }
    geom::Rectangle getBounds(const DisplayObject* targetCoordinateSpace) const override;

private:
    core::Ref<Graphics> _graphics;
};

}  // namespace platform::display
