// The stage's side of the pointer: finding the object under it and sending
// the mouse events.

#include "core/Object.h"
#include "platform/display/Bitmap.h"
#include "platform/display/DisplaySpace.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"

namespace platform::display {

namespace {

// The deepest visible object whose own content holds the point, given in the
// object's parent's content space; later children are above earlier ones, so
// they are asked first.
DisplayObject* hitObjectAt(DisplayObject& object, const geom::Point& inParent) {
    if (!object.get_visible()) return nullptr;
    const geom::Matrix toParent = space::contentToParent(object);
    // A squashed object (a scale of 0) covers no area.
    if (toParent.a * toParent.d - toParent.b * toParent.c == 0) return nullptr;
    geom::Matrix toContent = toParent;
    toContent.invert();
    const geom::Point p = toContent.transformPoint(inParent);
    if (const auto& scroll = object.get_scrollRect(); scroll && !scroll->contains(p.x, p.y)) return nullptr;

    if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object)) {
        const auto& children = container->children();
        for (size_t i = children.size(); i-- > 0;) {
            // Hold it: nothing runs here, but the list may be all that keeps it.
            core::Ref<DisplayObject> child = children[i];
            if (DisplayObject* hit = hitObjectAt(*child, p)) return hit;
        }
        if (auto* sprite = dynamic_cast<Sprite*>(&object)) {
            const geom::Rectangle own = sprite->get_graphics().bounds();
            if (!own.isEmpty() && own.contains(p.x, p.y)) return &object;
        }
        return nullptr;
    }
    // A leaf's bounds in its own content space are its picture, drawing or box.
    const geom::Rectangle own = object.getBounds(&object);
    return !own.isEmpty() && own.contains(p.x, p.y) ? &object : nullptr;
}

}  // namespace

DisplayObject* Stage::pointerTargetAt(const geom::Point& stagePoint) {
    DisplayObject* hit = nullptr;
    const auto& top = children();
    for (size_t i = top.size(); i-- > 0 && !hit;) hit = hitObjectAt(*top[i], stagePoint);
    if (!hit) return this;
    // Pictures and drawings are part of the container that shows them.
    if ((dynamic_cast<Bitmap*>(hit) || dynamic_cast<Shape*>(hit)) && hit->get_parent()) return hit->get_parent();
    return hit;
}

void Stage::sendPointerEvent(DisplayObject& target, const char* type) {
    events::MouseEvent event(type, _pointer.x, _pointer.y, _pointerButtonDown);
    const geom::Point local = target.pointerPosition();
    event.localX = local.x;
    event.localY = local.y;
    target.dispatchEvent(event);
}

DisplayObject* Stage::trackPointer(double windowX, double windowY) {
    geom::Matrix toStage = stageToWindow();
    toStage.invert();
    _pointer = toStage.transformPoint({windowX, windowY});
    core::Ref<DisplayObject> target(pointerTargetAt(_pointer));
    core::Ref<DisplayObject> previous = _pointerOver.lock();
    if (previous != target) {
        _pointerOver = target.get();
        if (previous) sendPointerEvent(*previous, events::MouseEvent::MOUSE_OUT);
        sendPointerEvent(*target, events::MouseEvent::MOUSE_OVER);
    }
    return target.get();
}

void Stage::pointerMoved(double windowX, double windowY) {
    core::Ref<DisplayObject> target(trackPointer(windowX, windowY));
    // The over and out listeners may have taken it off the stage.
    if (target->get_stage() == this) sendPointerEvent(*target, events::MouseEvent::MOUSE_MOVE);
}

void Stage::pointerButton(bool down, double windowX, double windowY) {
    core::Ref<DisplayObject> target(trackPointer(windowX, windowY));
    _pointerButtonDown = down;
    if (target->get_stage() == this)
        sendPointerEvent(*target, down ? events::MouseEvent::MOUSE_DOWN : events::MouseEvent::MOUSE_UP);
}

void Stage::pointerLeft() {
    core::Ref<DisplayObject> previous = _pointerOver.lock();
    _pointerOver = nullptr;
    if (previous) sendPointerEvent(*previous, events::MouseEvent::MOUSE_OUT);
}

}  // namespace platform::display
