#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>

#include "core/Error.h"
#include "platform/display/DisplaySpace.h"
#include "platform/display/Stage.h"

namespace platform::display {

CORE_DEFINE_CLASS(DisplayObjectContainer, "platform.display.DisplayObjectContainer", DisplayObject,
                  [](core::ClassInfo& c) { c.accessor("numChildren", &DisplayObjectContainer::get_numChildren); })

namespace {

std::string childIndexText(int32_t index, int32_t last) {
    return "index " + std::to_string(index) + " is outside 0.." + std::to_string(last);
}

}  // namespace

DisplayObjectContainer::~DisplayObjectContainer() {
    // Children that live on through other references must not point back at
    // a dead parent or stage (a dying stage takes the whole tree off itself).
    auto leaveStage = [](auto& self, DisplayObject& o) -> void {
        if (!o._stage) return;
        o._stage = nullptr;
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o))
            for (auto& child : c->_children) self(self, *child);
    };
    for (auto& child : _children) {
        child->_parent = nullptr;
        leaveStage(leaveStage, *child);
    }
}

DisplayObject* DisplayObjectContainer::addChild(const core::Ref<DisplayObject>& child) {
    return addChildAt(child, get_numChildren());
}

DisplayObject* DisplayObjectContainer::addChildAt(const core::Ref<DisplayObject>& child, int32_t index) {
    if (!child) throw core::Error("addChildAt: the child is null");
    if (index < 0 || index > get_numChildren())
        throw core::Error("addChildAt: " + childIndexText(index, get_numChildren()));
    if (dynamic_cast<Stage*>(child.get())) throw core::Error("addChildAt: the stage cannot be a child");
    for (const DisplayObject* o = this; o; o = o->get_parent()) {
        if (o == child.get())
            throw core::Error("addChildAt: an object cannot be added to itself or to one of its children");
    }

    core::Ref<DisplayObject> keep = child;
    if (child->_parent == this) {
        // Already ours: only its place changes, with no events.
        _children.erase(_children.begin() + getChildIndex(child.get()));
        _children.insert(_children.begin() + std::min<size_t>(index, _children.size()), keep);
        return child.get();
    }
    if (child->_parent) {
        child->_parent->removeChild(child.get());
        // Its "removed" listeners may have put it somewhere else again; one
        // object is never in two child lists.
        if (child->_parent)
            throw core::Error("addChildAt: a listener placed the child elsewhere while it was being moved here");
    }
    // The old parent's listeners may have changed this list meanwhile.
    _children.insert(_children.begin() + std::min<size_t>(index, _children.size()), keep);
    child->_parent = this;

    events::Event added(events::Event::ADDED);
    child->dispatchEvent(added);
    Stage* stage = _stage;
    if (stage && child->_parent == this && child->_stage != stage) child->setStageRecursive(stage);
    return child.get();
}

core::Ref<DisplayObject> DisplayObjectContainer::removeChild(DisplayObject* child) {
    if (!child || child->_parent != this) throw core::Error("removeChild: the object is not a child of this container");
    core::Ref<DisplayObject> keep(child);

    // The child is told while it is still in place (parent and stage set).
    events::Event removed(events::Event::REMOVED);
    child->dispatchEvent(removed);
    if (child->_parent == this && child->_stage) child->setStageRecursive(nullptr);

    // A listener may already have moved it elsewhere.
    int32_t index = getChildIndex(child);
    if (index >= 0) {
        _children.erase(_children.begin() + index);
        child->_parent = nullptr;
        child->_stage = nullptr;
    }
    return keep;
}

core::Ref<DisplayObject> DisplayObjectContainer::removeChildAt(int32_t index) {
    if (index < 0 || index >= get_numChildren())
        throw core::Error("removeChildAt: " + childIndexText(index, get_numChildren() - 1));
    return removeChild(_children[static_cast<size_t>(index)].get());
}

void DisplayObjectContainer::removeChildren() {
    while (!_children.empty()) removeChild(_children.back().get());
}

int32_t DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < _children.size(); ++i)
        if (_children[i].get() == child) return static_cast<int32_t>(i);
    return -1;
}

DisplayObject* DisplayObjectContainer::getChildAt(int32_t index) const {
    if (index < 0 || index >= get_numChildren()) return nullptr;
    return _children[static_cast<size_t>(index)].get();
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    for (const DisplayObject* o = object; o; o = o->get_parent())
        if (o == this) return true;
    return false;
}

void DisplayObjectContainer::setChildIndex(DisplayObject* child, int32_t index) {
    int32_t from = getChildIndex(child);
    if (from < 0) throw core::Error("setChildIndex: the object is not a child of this container");
    if (index < 0 || index >= get_numChildren())
        throw core::Error("setChildIndex: " + childIndexText(index, get_numChildren() - 1));
    core::Ref<DisplayObject> keep = _children[static_cast<size_t>(from)];
    _children.erase(_children.begin() + from);
    _children.insert(_children.begin() + index, std::move(keep));
}

geom::Rectangle DisplayObjectContainer::getBounds(const DisplayObject* targetCoordinateSpace) const {
    return space::subtreeBounds(*this, targetCoordinateSpace, {});
}

void DisplayObjectContainer::setStageRecursive(Stage* stage) {
    // Parents hear of it before their children. Listeners may rearrange the
    // tree, so the children are walked from a copy and each is checked again.
    std::vector<core::Ref<DisplayObject>> snapshot = _children;
    if (stage) {
        DisplayObject::setStageRecursive(stage);
        for (auto& child : snapshot) {
            if (_stage != stage) break;
            if (child->_parent == this && child->_stage != stage) child->setStageRecursive(stage);
        }
    } else {
        events::Event event(events::Event::REMOVED_FROM_STAGE);
        dispatchEvent(event);
        for (auto& child : snapshot)
            if (child->_parent == this && child->_stage) child->setStageRecursive(nullptr);
        _stage = nullptr;
    }
}

}  // namespace platform::display
