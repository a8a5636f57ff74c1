#pragma once
// The base of the debugger's panels: a small window with a translucent body,
// a dark title bar with its title (and an optional icon), an optional close
// button and an optional resize handle in its lower right corner. The user
// drags it by the title bar and resizes it by the handle; it can be kept
// inside a rectangle, raised above its siblings, shown and hidden.
//
// Windows that cannot be closed are numbered in the order they are made, and
// their visibility is kept under that number in the "windowSettings" list
// of the engine's save slot (OrbG::save), so a panel the user hid stays
// hidden in the next run; the slot must be bound before such a window is
// made. A window listens to the pointer on the stage once it is on one; its
// owner puts it in the display list, and destroy lets go of the pointer.

#include <cstdint>
#include <optional>
#include <string>

#include "core/ClassInfo.h"
#include "orb/system/ui/OrbSystemButton.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"
#include "platform/events/EventDispatcher.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/text/TextField.h"

namespace orb::system::debug {

class Window : public platform::display::Sprite {
    CORE_CLASS(Window)
public:
    // A window of 0 x 0 keeps that inner size until it is first resized.
    explicit Window(const std::string& title, core::Ref<platform::display::BitmapData> icon = nullptr, double width = 0,
                    double height = 0, bool resizable = true,
                    std::optional<platform::geom::Rectangle> bounds = std::nullopt, bool closable = false);

    // Ids handed out so far; never decreases, so ids are not reused in a run.
    static int32_t WINDOW_AMOUNT;

    // Smallest and largest inner size; the largest is the bounds' size, or
    // 1.79e308 both ways without bounds. Both none once destroyed.
    std::optional<platform::geom::Point> minSize;
    std::optional<platform::geom::Point> maxSize;
    // A button elsewhere that shows this window's visibility (set by the owner).
    core::Ref<ui::OrbSystemButton> toggleButton;

    int32_t _width = 0, _height = 0;
    std::optional<platform::geom::Rectangle> _bounds;
    core::Ref<platform::display::Bitmap> _background;
    core::Ref<platform::display::Bitmap> _header;
    core::Ref<platform::display::Bitmap> _shadow;
    core::Ref<platform::text::TextField> _title;
    core::Ref<platform::display::Bitmap> _handle;
    core::Ref<ui::OrbSystemButton> _closeButton;
    // The pointer is over the title bar or the handle, or a drag or resize
    // that began there is running.
    bool _overHeader = false;
    bool _overHandle = false;
    // From a press to the end of its drag or resize: the press point in the
    // window (dragging) or its distance from the lower right corner (resizing).
    std::optional<platform::geom::Point> _drag;
    bool _dragging = false;
    bool _resizing = false;
    bool _resizable;
    // The window's entry in the saved list (0, and no entry, when closable).
    int32_t _id = 0;

    virtual void destroy();
    // Sizes are taken as their absolute values, cut to whole pixels, then
    // kept within minSize and maxSize (the largest wins when they cross).
    virtual void resize(double width, double height);
    virtual void reposition(double x, double y);
    // Takes new bounds (or none); the size and place follow at the next
    // updateSize or bound.
    virtual void updateBounds(std::optional<platform::geom::Rectangle> bounds);
    // Shows or hides the window, remembers it in the save slot, tells the
    // toggle button, and raises a window that became visible.
    virtual void setVisible(bool value);
    virtual void toggleVisible();
    // Moves the window above its siblings; nothing without a parent.
    virtual void putOnTop();
    virtual void loadSaveData();
    virtual void initSaveData();
    // Does nothing; panels may add their own.
    virtual void update();
    // Frame event handler: once on a stage, starts listening to the pointer.
    virtual void init(platform::events::Event* event = nullptr);
    virtual void onMouseMove(platform::events::Event* event = nullptr);
    virtual void onMouseDown(platform::events::Event* event = nullptr);
    virtual void onMouseUp(platform::events::Event* event = nullptr);
    // Keeps the window inside its bounds; a window larger than them keeps its
    // right and bottom edges inside.
    virtual void bound();
    virtual void updateSize();
    virtual void close();

private:
    // Closable windows have no entry of their own in the saved list.
    bool _closable;
    platform::events::ListenerId _frameListener = 0, _moveListener = 0, _upListener = 0, _downListener = 0;
    core::WeakRef<platform::display::Stage> _pointerStage;
};

}  // namespace orb::system::debug
