#pragma once
// A node of the display list. Parents own their children (Ref); a child's
// `parent` and `stage` are raw back pointers, cleared by removeChild (and when
// a subtree leaves the stage).

#include <optional>
#include <string>
#include <vector>

#include "core/Record.h"
#include "platform/display/BlendMode.h"
#include "platform/events/EventDispatcher.h"
#include "platform/filters/BitmapFilter.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/geom/Transform.h"

namespace platform::display {

class BitmapData;
class DisplayObjectContainer;
class Stage;
namespace raster {
struct Clip;
}

class DisplayObject : public events::EventDispatcher {
    CORE_CLASS(DisplayObject)
public:
    DisplayObject() = default;

    double get_x() const noexcept { return _x; }
    double set_x(double v) { return _x = v; }
    double get_y() const noexcept { return _y; }
    double set_y(double v) { return _y = v; }
    double get_scaleX() const noexcept { return _scaleX; }
    double set_scaleX(double v) { return _scaleX = v; }
    double get_scaleY() const noexcept { return _scaleY; }
    double set_scaleY(double v) { return _scaleY = v; }
    // Degrees, clockwise.
    double get_rotation() const noexcept { return _rotation; }
    double set_rotation(double v) { return _rotation = v; }
    double get_alpha() const noexcept { return _alpha; }
    double set_alpha(double v) { return _alpha = v; }
    bool get_visible() const noexcept { return _visible; }
    bool set_visible(bool v) { return _visible = v; }
    BlendMode get_blendMode() const noexcept { return _blendMode; }
    BlendMode set_blendMode(BlendMode m) { return _blendMode = m; }
    const std::string& get_name() const noexcept { return _name; }
    void set_name(std::string n) { _name = std::move(n); }

    // The transform's colour transform.
    const geom::ColorTransform& get_colorTransform() const noexcept { return _colorTransform; }
    void set_colorTransform(const geom::ColorTransform& ct) { _colorTransform = ct; }
    // The object's transform for code that works by property name: a new
    // Transform on each call, which reads and sets this object's colour
    // transform.
    core::Ref<geom::Transform> get_transform() { return core::make<geom::Transform>(*this); }
    // A new list holding copies of the object's filters (empty when it has
    // none); changing it or its filters changes nothing until it is set.
    core::Ref<core::Array> get_filters() const;
    // Keeps copies of the list's filters in its order; null means none.
    // Raises core::Error, keeping the filters the object had, when an
    // element is not a filter.
    void set_filters(core::Ref<core::Array> list);
    // Clips the object to a rectangle of its own space and scrolls it so the
    // rectangle's top-left corner sits at the object's origin.
    const std::optional<geom::Rectangle>& get_scrollRect() const noexcept { return _scrollRect; }
    void set_scrollRect(std::optional<geom::Rectangle> r) { _scrollRect = r; }

    // The local transform: scale, then rotation, then translation.
    geom::Matrix localMatrix() const;

    // The pointer's last position on the stage, in this object's content
    // space (where its drawing and children are placed); 0 off the stage.
    double get_mouseX() const { return pointerPosition().x; }
    double get_mouseY() const { return pointerPosition().y; }
    geom::Point pointerPosition() const;

    // A bubbling event runs the listeners of this object, then of each
    // ancestor up to the stage; the path is fixed before the first listener
    // runs, so a listener that moves the object changes nothing for it.
    bool dispatchEvent(events::Event& event) override;

    DisplayObjectContainer* get_parent() const noexcept { return _parent; }
    // The stage this object is on, or null. Virtual so a root object can
    // answer the stage before it is added.
    virtual Stage* get_stage() const noexcept { return _stage; }

    // Draws the object's own content (not its children) for the renderer:
    // `world` maps the object's space to the target's pixels and `color` is
    // the concatenated colour transform, alpha included. Display objects the
    // renderer does not know (text fields) override it; the rest draw nothing.
    // Containers draw only their children: the renderer does not call it for
    // them.
    virtual void renderContent(BitmapData& target, const geom::Matrix& world, const geom::ColorTransform& color,
                               BlendMode blend, const raster::Clip& clip) const;

    // Sizes of the object's content in its parent's space.
    virtual geom::Rectangle getBounds(const DisplayObject* targetCoordinateSpace) const;
    double get_width() const { return getBounds(get_parent_space()).width; }
    double get_height() const { return getBounds(get_parent_space()).height; }

private:
    friend class DisplayObjectContainer;
    friend class Stage;
    const DisplayObject* get_parent_space() const;
    // Called by containers when this object's subtree joins or leaves a stage.
    virtual void setStageRecursive(Stage* stage);

    double _x = 0, _y = 0, _scaleX = 1, _scaleY = 1, _rotation = 0, _alpha = 1;
    bool _visible = true;
    BlendMode _blendMode = BlendMode::NORMAL;
    std::string _name;
    geom::ColorTransform _colorTransform;
    std::optional<geom::Rectangle> _scrollRect;
    std::vector<core::Ref<filters::BitmapFilter>> _filters;
    DisplayObjectContainer* _parent = nullptr;
    Stage* _stage = nullptr;
};

}  // namespace platform::display
