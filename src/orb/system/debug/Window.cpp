/*
 * Draws a debugger window from stretched bitmaps and lets the pointer drag it by its header or
 * resize it by its corner handle. Pointer moves set hover flags, a press turns the current flag
 * into a drag or a resize, and further moves feed reposition or resize until the release. Pointer
 * listeners are attached only once the window is on a stage. Windows that cannot be closed take a
 * running number and keep their visibility in the save slot under it. destroy undoes the listeners
 * and releases the parts, so layout code has to allow for missing ones.
 */
#include "orb/system/debug/Window.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "core/Record.h"
#include "core/Trace.h"
#include "orb/OrbG.h"
#include "orb/system/OrbAssets.h"
#include "orb/system/debug/_Window/GraphicCloseButton.h"
#include "orb/system/debug/_Window/GraphicWindowHandle.h"
#include "orb/util/OrbDestroyUtil.h"
#include "orb/util/OrbSave.h"
#include "platform/text/TextFormat.h"

namespace orb::system::debug {

using platform::display::Bitmap;
using platform::display::BitmapData;
using platform::events::Event;
using platform::events::MouseEvent;
using platform::geom::Point;

// Number of windows so far that cannot be closed, and so the next one's place in the saved list.
// The places match between runs only if these windows are made in the same order.
int32_t Window::WINDOW_AMOUNT = 0;

namespace {

// The largest size of a window without bounds: a number, not infinity, so
// that sizes stay finite.
constexpr double kUnboundedWindowSide = 1.79e308;
// Entries of the saved visibility list when it is first made.
constexpr int32_t kSavedWindowEntries = 10;

// A side in whole pixels: the absolute value cut to an integer, held within
// what an integer can take (a NaN is 0).
int32_t windowSide(double value) {
    const double side = std::fabs(value);
    // NaN is the only value unequal to itself. It must be caught, and large values capped, before
    // the cast, which is undefined for both. -12.7 gives 12, and 1e12 gives 2147483647.
    if (!(side == side)) return 0;
    return static_cast<int32_t>(std::min(side, static_cast<double>(std::numeric_limits<int32_t>::max())));
}

// The colour starts with its alpha byte. The window's strips are one pixel wide, so updateSize can
// use a width in pixels directly as the horizontal scale.
core::Ref<Bitmap> windowStrip(int32_t width, int32_t height, uint32_t color) {
    return core::make<Bitmap>(core::make<BitmapData>(width, height, true, color));
}

// The saved list of window visibility, when the slot holds one.
core::Ref<core::Array> savedWindowSettings() {
    // Also null when the stored value is of another type, so callers need only one test.
    if (!OrbG::save || !OrbG::save->data) return nullptr;
    return OrbG::save->data->get("windowSettings").as<core::Array>();
}

}  // namespace

Window::Window(const std::string& title, core::Ref<BitmapData> icon, double width, double height, bool resizable,
               std::optional<platform::geom::Rectangle> bounds, bool closable)
    : minSize(Point{50, 30}),
      _width(windowSide(width)),
      _height(windowSide(height)),
      _resizable(resizable),
      _closable(closable) {
    // Sets maxSize, which updateSize and bound further down depend on.
    updateBounds(bounds);
    _drag = Point{0, 0};

    _shadow = windowStrip(1, 2, 0xFF000000);
    _background = windowStrip(1, 1, 0xDD5F5F5F);
    _header = windowStrip(1, 15, 0xBB000000);
    _background->set_y(_header->get_height());

    _title = core::make<platform::text::TextField>();
    _title->set_x(2);
    _title->set_y(-1);
    _title->set_alpha(0.8);
    _title->set_height(20);
    _title->set_width(_width - 4);
    _title->set_selectable(false);
    _title->set_multiline(false);
    _title->set_embedFonts(true);
    _title->set_defaultTextFormat(core::make<platform::text::TextFormat>(OrbAssets::FONT_DEBUGGER, 12, 0xFFFFFF));
    _title->set_text(title);

    // Later children are drawn over earlier ones, so this order puts the title on the header and
    // both above the background.
    addChild(_shadow);
    addChild(_background);
    addChild(_header);
    addChild(_title);

    if (icon) {
        auto iconBitmap = core::make<Bitmap>(std::move(icon));
        iconBitmap->set_x(5);
        iconBitmap->set_y(2);
        iconBitmap->set_alpha(0.8);
        // Moves the title clear of the icon: one 16 pixels wide puts the title at 5 + 16 + 2 = 23.
        _title->set_x(iconBitmap->get_x() + iconBitmap->get_width() + 2);
        addChild(iconBitmap);
    }
    if (_resizable) {
        _handle = core::make<Bitmap>(core::make<_Window::GraphicWindowHandle>(0, 0));
        addChild(_handle);
    }
    if (_closable) {
        _closeButton = core::make<ui::OrbSystemButton>(core::make<_Window::GraphicCloseButton>(0, 0),
                                                       util::FunctionValue<void()>::method<&Window::close>(this));
        _closeButton->set_alpha(0.8);
        addChild(_closeButton);
    } else {
        // The number must be set before loadSaveData, which uses it to pick the saved entry.
        // Closable windows take no number, so they do not shift the others' entries.
        _id = WINDOW_AMOUNT;
        loadSaveData();
        ++WINDOW_AMOUNT;
    }
    // A window given no size at all stays at 0 by 0 here. If only one side is 0, updateSize raises
    // that side to its minimum.
    if (_width != 0 || _height != 0) updateSize();
    bound();

    // The window owns this listener, so a strong reference inside it would keep the window alive
    // for good.
    core::WeakRef<Window> self(this);
    _frameListener = addEventListener(Event::ENTER_FRAME, [self](Event& e) {
        if (Window* window = self.get()) window->init(&e);
    });
}

// Called each frame until the window has a stage, then takes its own listener off so the pointer
// listeners are added only once.
void Window::init(Event*) {
    platform::display::Stage* stage = get_stage();
    if (!stage) return;
    removeEventListener(Event::ENTER_FRAME, _frameListener);
    _frameListener = 0;
    // The stage's listeners hold the window weakly: the stage outlives it.
    core::WeakRef<Window> self(this);
    // Remembered so that destroy can take the listeners off this same stage, even if the window
    // has left it by then.
    _pointerStage = stage;
    // Moves and releases are heard on the stage because a fast pointer can leave the window during
    // a drag.
    _moveListener = stage->addEventListener(MouseEvent::MOUSE_MOVE, [self](Event& e) {
        if (Window* window = self.get()) window->onMouseMove(&e);
    });
    _upListener = stage->addEventListener(MouseEvent::MOUSE_UP, [self](Event& e) {
        if (Window* window = self.get()) window->onMouseUp(&e);
    });
    _downListener = addEventListener(MouseEvent::MOUSE_DOWN, [self](Event& e) {
        if (Window* window = self.get()) window->onMouseDown(&e);
    });
}

void Window::onMouseMove(Event*) {
    // Held at 0 because windowSide drops the sign: a pointer far left of the window would
    // otherwise make it grow while resizing.
    const double mx = std::max(0.0, get_mouseX()), my = std::max(0.0, get_mouseY());
    // A window without a parent is treated as one whose parent is hidden.
    platform::display::DisplayObjectContainer* parent = get_parent();
    if (!parent || !parent->get_visible()) {
        // Clears the hover state, so a later press cannot start a drag from an old position.
        _overHeader = _overHandle = false;
        return;
    }
    // An active drag or resize is handled before the hover test, so it goes on when the pointer
    // runs ahead of the window. The test of _drag covers a destroyed window.
    if (_dragging && _drag) {
        _overHeader = true;
        reposition(parent->get_mouseX() - _drag->x, parent->get_mouseY() - _drag->y);
    } else if (_resizing && _drag) {
        _overHandle = true;
        // The corner stays as far from the pointer as it was at the press.
        resize(mx + _drag->x, my + _drag->y);
    } else if (mx <= _width && my <= _height) {
        _overHeader = _header && mx <= _header->get_width() && my <= _header->get_height();
        if (_resizable && _handle)
            _overHandle = mx >= _width - _handle->get_width() && my >= _height - _handle->get_height();
    } else {
        _overHeader = _overHandle = false;
    }
}

// Relies on the flags from the last pointer move. The header is tested first, so it wins where
// both apply.
void Window::onMouseDown(Event*) {
    if (_overHeader) {
        putOnTop();
        _dragging = true;
        // The grab point in the window's own coordinates. Grabbed at x 30 with the pointer at 130
        // in the parent, the window is placed at 100.
        _drag = Point{get_mouseX(), get_mouseY()};
    } else if (_overHandle) {
        putOnTop();
        _resizing = true;
        // Here _drag holds the distance from the pointer to the lower right corner. At width 200,
        // a press at x 195 stores 5, and moving to 245 makes the width 250.
        _drag = Point{_width - get_mouseX(), _height - get_mouseY()};
    }
}

// Ends both actions, whichever was running.
void Window::onMouseUp(Event*) { _dragging = _resizing = false; }

// Takes the wanted size; updateSize then brings it within the limits. The position is not checked
// against the bounds here.
void Window::resize(double width, double height) {
    _width = windowSide(width);
    _height = windowSide(height);
    updateSize();
}

void Window::updateSize() {
    // A destroyed window has no limits and no parts left.
    if (!minSize || !maxSize) return;
    // The upper limit is applied last, so it wins if the bounds are smaller than minSize.
    _width = windowSide(std::min(maxSize->x, std::max(minSize->x, static_cast<double>(_width))));
    _height = windowSide(std::min(maxSize->y, std::max(minSize->y, static_cast<double>(_height))));

    if (_header) {
        _header->set_scaleX(_width);
        if (_background) {
            _background->set_scaleX(_width);
            // The background starts below the header and fills the rest: a height of 100 with the
            // 15 pixel header leaves 85.
            _background->set_scaleY(_height - _header->get_height());
        }
    }
    if (_shadow) {
        _shadow->set_scaleX(_width);
        // Puts the shadow strip directly under the window's lower edge, outside its height.
        _shadow->set_y(_height);
    }
    if (_title) _title->set_width(_width - 4);
    if (_resizable && _handle) {
        _handle->set_x(_width - _handle->get_width());
        _handle->set_y(_height - _handle->get_height());
    }
    if (_closeButton) {
        _closeButton->set_x(_width - _closeButton->get_width() - 3);
        _closeButton->set_y(3);
    }
}

// The single way a drag moves the window, so every step of it is held within the bounds.
void Window::reposition(double x, double y) {
    set_x(x);
    set_y(y);
    bound();
}

void Window::bound() {
    if (!_bounds) return;
    // The right and bottom limits are applied last. With a right edge at 640 and a width of 200, x
    // can be at most 440.
    set_x(std::min(_bounds->get_right() - _width, std::max(_bounds->x, get_x())));
    set_y(std::min(_bounds->get_bottom() - _height, std::max(_bounds->y, get_y())));
}

// Changes the limits only. Size and position follow at the next updateSize and bound.
void Window::updateBounds(std::optional<platform::geom::Rectangle> bounds) {
    _bounds = bounds;
    maxSize = bounds ? Point{bounds->width, bounds->height} : Point{kUnboundedWindowSide, kUnboundedWindowSide};
}

void Window::setVisible(bool value) {
    set_visible(value);
    // Only windows with a number of their own in the saved list are stored; closable ones have
    // none.
    if (!_closable && OrbG::save && OrbG::save->data) {
        core::Ref<core::Array> settings = savedWindowSettings();
        // The slot may have been emptied or never filled, so the list is made again before the
        // entry is written.
        if (!settings) {
            settings = core::make<core::Array>();
            OrbG::save->data->set("windowSettings", core::Value(settings));
        }
        settings->set(_id, core::Value(get_visible()));
        OrbG::save->flush();
    }
    // The button shows the opposite state: it is toggled while the window is hidden.
    if (toggleButton) toggleButton->set_toggled(!get_visible());
    if (get_visible()) putOnTop();
}

void Window::toggleVisible() { setVisible(!get_visible()); }

void Window::putOnTop() {
    // Adding the window again to the parent it already has moves it above its siblings. Without a
    // parent nothing happens.
    if (auto* parent = get_parent()) parent->addChild(core::Ref<platform::display::DisplayObject>(this));
}

void Window::loadSaveData() {
    if (!OrbG::save || !OrbG::save->data) return;
    const core::Value saved = OrbG::save->data->get("windowSettings");
    if (!saved.isNull()) {
        if (core::Ref<core::Array> settings = saved.as<core::Array>()) {
            const core::Value entry = settings->get(_id);
            // Only a stored true shows the window; an entry that is not a boolean hides it.
            set_visible(entry.isBool() && entry.asBool());
            return;
        }
        core::trace("Window: the saved \"windowSettings\" is not a list (" + saved.toString() +
                    "); every window is shown again");
    }
    // Reached when the list is missing or of the wrong type. initSaveData stores a proper list, so
    // the second pass finds it and the recursion ends there.
    initSaveData();
    loadSaveData();
}

void Window::initSaveData() {
    if (!OrbG::save || !OrbG::save->data) return;
    auto settings = core::make<core::Array>();
    for (int32_t i = 0; i < kSavedWindowEntries; ++i) settings->push(core::Value(true));
    OrbG::save->data->set("windowSettings", core::Value(settings));
    // Written out at once, so the fresh list is kept even if no window's visibility changes later.
    OrbG::save->flush();
}

void Window::update() {}

void Window::destroy() {
    // Empty limits mark the window as destroyed: updateSize returns early without them, and bound
    // does nothing without _bounds.
    minSize.reset();
    maxSize.reset();
    _bounds.reset();
    for (core::Ref<platform::display::DisplayObject> part :
         {core::Ref<platform::display::DisplayObject>(_shadow),
          core::Ref<platform::display::DisplayObject>(_background),
          core::Ref<platform::display::DisplayObject>(_header), core::Ref<platform::display::DisplayObject>(_title),
          core::Ref<platform::display::DisplayObject>(_handle)}) {
        // A part may be missing, as the handle is in a window of fixed size, or may have been
        // moved to another parent; only the window's own children are removed.
        if (part && part->get_parent() == this) removeChild(part.get());
    }
    _shadow = _background = _header = _handle = nullptr;
    _title = nullptr;
    _drag.reset();
    _closeButton = util::OrbDestroyUtil::destroy(_closeButton);
    // Null if init never found a stage or the stage is gone, and then there are no stage listeners
    // to remove.
    if (platform::display::Stage* stage = _pointerStage.get()) {
        stage->removeEventListener(MouseEvent::MOUSE_MOVE, _moveListener);
        stage->removeEventListener(MouseEvent::MOUSE_UP, _upListener);
    }
    removeEventListener(MouseEvent::MOUSE_DOWN, _downListener);
    _moveListener = _upListener = _downListener = 0;
    _pointerStage = nullptr;
}

// Handler of the close button: closing destroys the window for good, while toggleVisible only
// hides it.
void Window::close() { destroy(); }

CORE_DEFINE_CLASS(Window, "orb.system.debug.Window", platform::display::Sprite, [](core::ClassInfo& c) {
    // Plain access to the stored numbers: writing a side by name moves no part until updateSize
    // runs.
    c.field("_width", &Window::_width);
    c.field("_height", &Window::_height);
    c.field("_id", &Window::_id);
    c.function("toggleVisible", &Window::toggleVisible);
    c.function("putOnTop", &Window::putOnTop);
    c.function("destroy", &Window::destroy);
})

}  // namespace orb::system::debug
