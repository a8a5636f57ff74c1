/*
 * Gives both classes a Graphics of their own from construction on, and answers their bounds by
 * passing that drawing's bounds, with the object itself and the target space, to one helper the
 * two share.
 */
#include "platform/display/Sprite.h"

#include "platform/display/DisplaySpace.h"

namespace platform::display {

CORE_DEFINE_CLASS(Sprite, "platform.display.Sprite", DisplayObjectContainer)
CORE_DEFINE_CLASS(Shape, "platform.display.Shape", DisplayObject)

Sprite::Sprite() : _graphics(core::make<Graphics>()) {}

geom::Rectangle Sprite::getBounds(const DisplayObject* targetCoordinateSpace) const {
    return space::subtreeBounds(*this, targetCoordinateSpace, _graphics->bounds());
}

Shape::Shape() : _graphics(core::make<Graphics>()) {}

geom::Rectangle Shape::getBounds(const DisplayObject* targetCoordinateSpace) const {
    return space::subtreeBounds(*this, targetCoordinateSpace, _graphics->bounds());
}

}  // namespace platform::display
