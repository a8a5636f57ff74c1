/*
 * Computes an object's place from its position, scale, rotation and scroll rectangle on demand, so
 * setters only store numbers and no cached matrix can go stale. Bounds and pointer queries go
 * through the helpers in `space`, which walk the parent chain and call back into localMatrix.
 * Bubbling events climb the same chain. Containers set the parent pointer and call
 * setStageRecursive when a subtree joins or leaves a stage.
 */
#include "platform/display/DisplayObject.h"

#include <cmath>
#include <numbers>

#include "core/Error.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/DisplaySpace.h"
#include "platform/display/Stage.h"

namespace platform::display {

CORE_DEFINE_CLASS(DisplayObject, "platform.display.DisplayObject", events::EventDispatcher, [](core::ClassInfo& c) {
    c.accessor("x", &DisplayObject::get_x, &DisplayObject::set_x);
    c.accessor("y", &DisplayObject::get_y, &DisplayObject::set_y);
    c.accessor("scaleX", &DisplayObject::get_scaleX, &DisplayObject::set_scaleX);
    c.accessor("scaleY", &DisplayObject::get_scaleY, &DisplayObject::set_scaleY);
    c.accessor("rotation", &DisplayObject::get_rotation, &DisplayObject::set_rotation);
    c.accessor("alpha", &DisplayObject::get_alpha, &DisplayObject::set_alpha);
    c.accessor("visible", &DisplayObject::get_visible, &DisplayObject::set_visible);
    c.accessor("name", &DisplayObject::get_name, &DisplayObject::set_name);
    c.accessor("width", &DisplayObject::get_width);
    c.accessor("mouseX", &DisplayObject::get_mouseX);
    c.accessor("mouseY", &DisplayObject::get_mouseY);
    c.accessor("height", &DisplayObject::get_height);
    c.property("transform",
               [](core::Object& o) { return core::Value(static_cast<DisplayObject&>(o).get_transform()); });
    c.accessor("filters", &DisplayObject::get_filters, &DisplayObject::set_filters);
})

void DisplayObject::renderContent(BitmapData&, const geom::Matrix&, const geom::ColorTransform&, BlendMode,
                                  const raster::Clip&) const {}

// Position is written straight into tx and ty after the rotation is concatenated, so neither scale
// nor rotation moves the object's origin away from (x, y).
geom::Matrix DisplayObject::localMatrix() const {
    geom::Matrix m(_scaleX, 0, 0, _scaleY, 0, 0);
    if (_rotation != 0) {
        // Quarter turns are exact, so a sprite turned by 90 degrees keeps its
        // pixels on the grid instead of drifting by a rounding error.
        double co, si;
        const double quarters = _rotation / 90;
        // Infinity equals its own floor, so without the finite test it would reach the integer
        // cast below as NaN.
        if (std::isfinite(quarters) && quarters == std::floor(quarters)) {
            static constexpr double kCos[4] = {1, 0, -1, 0}, kSin[4] = {0, 1, 0, -1};
            // The inner fmod keeps large angles within int range, and adding 4 lifts negative
            // ones: -90 degrees gives -1, then 3, so cosine 0 and sine -1.
            const int q = static_cast<int>(std::fmod(std::fmod(quarters, 4) + 4, 4));
            co = kCos[q];
            si = kSin[q];
        } else {
            const double radians = _rotation * std::numbers::pi / 180;
            co = std::cos(radians);
            si = std::sin(radians);
        }
        m.concat(geom::Matrix(co, si, -si, co, 0, 0));
    }
    m.tx = _x;
    m.ty = _y;
    return m;
}

core::Ref<core::Array> DisplayObject::get_filters() const {
    auto list = core::make<core::Array>();
    for (const auto& filter : _filters) list->push(core::Value(filter->clone()));
    return list;
}

void DisplayObject::set_filters(core::Ref<core::Array> list) {
    // Copies gather in a local list that replaces _filters only after the last element passes, so
    // a throw midway leaves the old list whole.
    std::vector<core::Ref<filters::BitmapFilter>> copies;
    if (list) {
        for (const core::Value& item : list->items) {
            auto filter = item.as<filters::BitmapFilter>();
            if (!filter)
                throw core::Error("DisplayObject.filters: every element must be a filter (a BitmapFilter), not " +
                                  item.toString());
            copies.push_back(filter->clone());
        }
    }
    _filters = std::move(copies);
}

// Defined here because turning the container pointer into a DisplayObject pointer needs the
// container's full type, which the header only declares.
const DisplayObject* DisplayObject::get_parent_space() const { return _parent; }

geom::Point DisplayObject::pointerPosition() const {
    const Stage* stage = get_stage();
    if (!stage) return {0, 0};
    // Includes this object's own scroll shift. With x = 100 and a scroll rectangle at x = 20
    // directly under an untransformed stage, a pointer at 150 reads as 70.
    geom::Matrix toContent = space::contentToRoot(*this);
    toContent.invert();
    return toContent.transformPoint(stage->pointer());
}

bool DisplayObject::dispatchEvent(events::Event& event) {
    if (!event.bubbles) return EventDispatcher::dispatchEvent(event);
    // The references keep every object on the path alive even if a listener drops it from the
    // tree.
    std::vector<core::Ref<DisplayObject>> path;
    for (DisplayObject* o = this; o; o = o->_parent) path.emplace_back(o);
    event.target = this;
    bool ran = false;
    // runListeners stands left of the || so that it still runs once an earlier object has reported
    // true.
    for (const auto& object : path) ran = object->runListeners(event) || ran;
    return ran;
}

geom::Rectangle DisplayObject::getBounds(const DisplayObject* targetCoordinateSpace) const {
    return space::subtreeBounds(*this, targetCoordinateSpace, {});
}

void DisplayObject::setStageRecursive(Stage* stage) {
    if (stage) {
        // Set before the event goes out, so that listeners can already reach the stage.
        _stage = stage;
        events::Event event(events::Event::ADDED_TO_STAGE);
        dispatchEvent(event);
    } else {
        // Listeners still see the stage while they are told they leave it.
        events::Event event(events::Event::REMOVED_FROM_STAGE);
        dispatchEvent(event);
        _stage = nullptr;
    }
}

}  // namespace platform::display
