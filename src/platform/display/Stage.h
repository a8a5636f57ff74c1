#pragma once
// The root of the display list and the source of the frame, focus, resize,
// keyboard, joystick and mouse events. The backend sets its size (the window's
// drawable size in stage pixels) and feeds it events; the renderer draws it.
//
// Scale modes: NO_SCALE (stage size follows the window; content is drawn 1:1)
// and SHOW_ALL (the stage keeps its authored size; the picture is scaled to
// fit the window with its aspect kept, letterboxed or pillarboxed).

#include <cstdint>

#include "platform/display/DisplayObjectContainer.h"

namespace platform::display {

enum class StageScaleMode { NO_SCALE, SHOW_ALL, EXACT_FIT, NO_BORDER };
enum class StageAlign { TOP_LEFT, TOP, TOP_RIGHT, LEFT, CENTER, RIGHT, BOTTOM_LEFT, BOTTOM, BOTTOM_RIGHT };
enum class StageDisplayState { NORMAL, FULL_SCREEN, FULL_SCREEN_INTERACTIVE };

class Stage : public DisplayObjectContainer {
    CORE_CLASS(Stage)
public:
    // authoredWidth x authoredHeight is the window size the program asked for.
    Stage(int32_t authoredWidth, int32_t authoredHeight, uint32_t color = 0);

    // The stage's size in stage pixels: the window's size under NO_SCALE, the
    // authored size under SHOW_ALL.
    int32_t get_stageWidth() const noexcept;
    int32_t get_stageHeight() const noexcept;
    double get_frameRate() const noexcept { return _frameRate; }
    double set_frameRate(double fps);
    StageAlign get_align() const noexcept { return _align; }
    StageAlign set_align(StageAlign a) { return _align = a; }
    StageScaleMode get_scaleMode() const noexcept { return _scaleMode; }
    StageScaleMode set_scaleMode(StageScaleMode m);
    StageDisplayState get_displayState() const noexcept { return _displayState; }
    StageDisplayState set_displayState(StageDisplayState s);
    uint32_t get_color() const noexcept { return _color; }
    void set_color(uint32_t c) { _color = c; }
    Stage* get_stage() const noexcept override { return const_cast<Stage*>(this); }

    // Backend side: the window's size in pixels changed (sends "resize" when
    // the stage size changes).
    void setWindowSize(int32_t width, int32_t height);
    int32_t windowWidth() const noexcept { return _windowWidth; }
    int32_t windowHeight() const noexcept { return _windowHeight; }
    // The transform from stage pixels to window pixels for the scale mode.
    geom::Matrix stageToWindow() const;
    // The backend asks for the display state it should show (full screen or
    // not); set by set_displayState.
    bool wantsFullScreen() const noexcept { return _displayState != StageDisplayState::NORMAL; }

    // Backend side: the pointer moved, or its main button went down or up, at
    // a point of the window in stage pixels (the units of setWindowSize).
    // The event goes to the object under the pointer (pointerTargetAt) and
    // bubbles up to the stage. When that object is another than last time,
    // the last one is sent "mouseOut" and the new one "mouseOver" first.
    void pointerMoved(double windowX, double windowY);
    void pointerButton(bool down, double windowX, double windowY);
    // The pointer left the window: the object it was over is sent
    // "mouseOut". The position is kept.
    void pointerLeft();
    // The pointer's last position in stage coordinates ((0, 0) until it
    // moves); an object's own is its mouseX and mouseY.
    geom::Point pointer() const noexcept { return _pointer; }
    bool pointerButtonDown() const noexcept { return _pointerButtonDown; }
    // What a pointer event at a point of the stage goes to: the topmost
    // visible object whose picture, drawing or text box holds the point
    // (inside the scroll rectangles of its ancestors), where a bitmap or a
    // shape passes it to its parent; the stage when there is none.
    DisplayObject* pointerTargetAt(const geom::Point& stagePoint);

    // Sends "enterFrame" to every object of the display list that listens,
    // in display-list order: the stage first, then depth first, each parent
    // before its children and children first to last. The listeners are those
    // found when the broadcast starts; an object that leaves the stage before
    // its turn is skipped. Each object's own listeners run by priority, then
    // in subscription order.
    void broadcastEnterFrame();
    // Makes room for a broadcast to every listener on the display list now,
    // so that the next broadcast takes nothing from the heap: for whoever
    // has just added listening objects (a match as it sets up).
    void reserveBroadcast();

private:
    geom::Point alignOffset(double contentWidth, double contentHeight) const;
    // Calls visit(object) for each object of the display list that listens
    // to ENTER_FRAME, this stage first, then depth first in child order.
    template <class Visit>
    void eachFrameListener(Visit visit);
    // Moves the pointer, then tells the objects it leaves and reaches.
    DisplayObject* trackPointer(double windowX, double windowY);
    void sendPointerEvent(DisplayObject& target, const char* type);

    geom::Point _pointer;
    bool _pointerButtonDown = false;
    // Weak: an object the pointer was over may leave the display list and end.
    core::WeakRef<DisplayObject> _pointerOver;

    // The listening objects of the running broadcast (kept for its storage).
    std::vector<core::Ref<DisplayObject>> _broadcastTargets;
    bool _broadcasting = false;
    int32_t _authoredWidth, _authoredHeight;
    int32_t _windowWidth, _windowHeight;
    double _frameRate = 60;
    StageAlign _align = StageAlign::TOP_LEFT;
    StageScaleMode _scaleMode = StageScaleMode::SHOW_ALL;
    StageDisplayState _displayState = StageDisplayState::NORMAL;
    uint32_t _color;
};

}  // namespace platform::display
