#pragma once
// A display object with an ordered list of children (drawn first to last).
// Adding a child that has a parent moves it. When a subtree joins the stage,
// every object in it receives "addedToStage" (parents before children); when
// it leaves, "removedFromStage".

#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform::display {

class DisplayObjectContainer : public DisplayObject {
    CORE_CLASS(DisplayObjectContainer)
public:
    DisplayObjectContainer() = default;
    ~DisplayObjectContainer() override;

    DisplayObject* addChild(const core::Ref<DisplayObject>& child);
    // Raises core::Error for an index outside 0..numChildren.
    DisplayObject* addChildAt(const core::Ref<DisplayObject>& child, int32_t index);
    // Raises core::Error when the object is not a child.
    core::Ref<DisplayObject> removeChild(DisplayObject* child);
    core::Ref<DisplayObject> removeChildAt(int32_t index);
    void removeChildren();
    int32_t getChildIndex(const DisplayObject* child) const;  // -1 when not a child
    DisplayObject* getChildAt(int32_t index) const;           // null outside
    int32_t get_numChildren() const noexcept { return static_cast<int32_t>(_children.size()); }
    bool contains(const DisplayObject* object) const;
    void setChildIndex(DisplayObject* child, int32_t index);

    const std::vector<core::Ref<DisplayObject>>& children() const noexcept { return _children; }

    geom::Rectangle getBounds(const DisplayObject* targetCoordinateSpace) const override;

private:
    void setStageRecursive(Stage* stage) override;
    std::vector<core::Ref<DisplayObject>> _children;
};

}  // namespace platform::display
