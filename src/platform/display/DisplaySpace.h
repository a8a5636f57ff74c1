#pragma once
// Coordinate spaces of the display list, shared by bounds queries and the
// renderer. An object's "content space" is where its graphics and children
// live: its local space shifted by its scroll rectangle's top-left corner.

#include "platform/display/DisplayObject.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace platform::display::space {

// Content space of `object` to its parent's content space.
geom::Matrix contentToParent(const DisplayObject& object);

// The axis-aligned bounds of a rectangle carried through a matrix.
geom::Rectangle transformedBounds(const geom::Rectangle& r, const geom::Matrix& m);

// Content space of `object` to the content space of its topmost ancestor.
geom::Matrix contentToRoot(const DisplayObject& object);

// Content space of `object` to the content space of `target` (null: the
// topmost ancestor's content space, as for an object's own root).
geom::Matrix contentToTarget(const DisplayObject& object, const DisplayObject* target);

// Bounds in target space of what `object` shows: its scroll rectangle when it
// has one, else `ownContent` (bounds of its own drawing in its content space)
// together with its children's bounds. Nothing to show gives a zero-sized
// rectangle at the object's content origin.
geom::Rectangle subtreeBounds(const DisplayObject& object, const DisplayObject* target,
                              const geom::Rectangle& ownContent);

// Grows `acc` by `piece`, ignoring empty pieces; `any` tells whether `acc`
// holds something yet.
void unionInto(geom::Rectangle& acc, bool& any, const geom::Rectangle& piece);

}  // namespace platform::display::space
