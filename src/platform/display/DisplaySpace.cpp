/*
 * Builds each mapping by walking from an object up through its parents, concatenating one
 * contentToParent step per level. A mapping between two objects goes up from one and back down
 * through the inverse of the other's. Bounds recurse through the virtual getBounds, with each
 * child measured directly in the target space.
 */
#include "platform/display/DisplaySpace.h"

#include <algorithm>

#include "platform/display/DisplayObjectContainer.h"

namespace platform::display::space {

geom::Matrix contentToParent(const DisplayObject& object) {
    geom::Matrix m = object.localMatrix();
    if (const auto& scroll = object.get_scrollRect()) {
        geom::Matrix shifted(1, 0, 0, 1, -scroll->x, -scroll->y);
        // The shift comes first, in unscaled content units: with scroll x 20, scaleX 2 and x 100,
        // content x 30 lands at 120.
        shifted.concat(m);
        return shifted;
    }
    return m;
}

geom::Rectangle transformedBounds(const geom::Rectangle& r, const geom::Matrix& m) {
    // Rotation or a negative scale can make any corner the extreme one: a 10 by 20 rectangle at
    // the origin turned by 90 degrees becomes {-20, 0, 20, 10}.
    const geom::Point corners[4] = {m.transformPoint({r.x, r.y}), m.transformPoint({r.x + r.width, r.y}),
                                    m.transformPoint({r.x, r.y + r.height}),
                                    m.transformPoint({r.x + r.width, r.y + r.height})};
    double left = corners[0].x, right = corners[0].x, top = corners[0].y, bottom = corners[0].y;
    for (const auto& p : corners) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        top = std::min(top, p.y);
        bottom = std::max(bottom, p.y);
    }
    return {left, top, right - left, bottom - top};
}

geom::Matrix contentToRoot(const DisplayObject& object) {
    geom::Matrix m;
    for (const DisplayObject* o = &object; o; o = o->get_parent()) m.concat(contentToParent(*o));
    return m;
}

geom::Matrix contentToTarget(const DisplayObject& object, const DisplayObject* target) {
    // Returning the identity here avoids rounding from a matrix multiplied by its own inverse.
    if (target == &object) return {};
    geom::Matrix m = contentToRoot(object);
    if (target) {
        geom::Matrix back = contentToRoot(*target);
        back.invert();
        m.concat(back);
    }
    return m;
}

void unionInto(geom::Rectangle& acc, bool& any, const geom::Rectangle& piece) {
    if (piece.isEmpty()) return;
    // The first piece replaces acc, so the position of its initial value never counts.
    acc = any ? acc.unionWith(piece) : piece;
    any = true;
}

geom::Rectangle subtreeBounds(const DisplayObject& object, const DisplayObject* target,
                              const geom::Rectangle& ownContent) {
    const geom::Matrix m = contentToTarget(object, target);
    // Children are not visited here, since the scroll rectangle clips whatever they draw.
    if (const auto& scroll = object.get_scrollRect()) return transformedBounds(*scroll, m);

    geom::Rectangle acc;
    bool any = false;
    if (!ownContent.isEmpty()) unionInto(acc, any, transformedBounds(ownContent, m));
    if (const auto* container = dynamic_cast<const DisplayObjectContainer*>(&object)) {
        for (const auto& child : container->children()) unionInto(acc, any, child->getBounds(target));
    }
    if (any) return acc;
    const geom::Point origin = m.transformPoint({0, 0});
    return {origin.x, origin.y, 0, 0};
}

}  // namespace platform::display::space
