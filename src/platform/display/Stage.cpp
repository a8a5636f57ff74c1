/*
 * Keeps an authored size beside a window size; the scale mode decides which of the two the stage
 * reports and how stage space maps onto window pixels. A change of mode or window compares the
 * reported size before and after, and dispatches a resize event only when it differs. The frame
 * broadcast gathers its listeners from the display tree into a kept list before dispatching, so
 * handlers can change the tree.
 */
#include "platform/display/Stage.h"

#include <algorithm>
#include <cmath>

#include "core/Number.h"
#include "core/Trace.h"

namespace platform::display {

CORE_DEFINE_CLASS(Stage, "platform.display.Stage", DisplayObjectContainer, [](core::ClassInfo& c) {
    c.accessor("stageWidth", &Stage::get_stageWidth);
    c.accessor("stageHeight", &Stage::get_stageHeight);
    c.accessor("frameRate", &Stage::get_frameRate, &Stage::set_frameRate);
})

Stage::Stage(int32_t authoredWidth, int32_t authoredHeight, uint32_t color)
    : _authoredWidth(std::max(authoredWidth, 1)),
      _authoredHeight(std::max(authoredHeight, 1)),
      _windowWidth(_authoredWidth),
      _windowHeight(_authoredHeight),
      _color(color & 0xFFFFFF) {
    if (authoredWidth < 1 || authoredHeight < 1)
        core::trace("Stage: size " + std::to_string(authoredWidth) + " x " + std::to_string(authoredHeight) +
                    " has an empty side; it is made at least one pixel");
    // The stage is on itself, so what is added to it joins the stage.
    _stage = this;
}

int32_t Stage::get_stageWidth() const noexcept {
    return _scaleMode == StageScaleMode::NO_SCALE ? _windowWidth : _authoredWidth;
}

int32_t Stage::get_stageHeight() const noexcept {
    return _scaleMode == StageScaleMode::NO_SCALE ? _windowHeight : _authoredHeight;
}

double Stage::set_frameRate(double fps) {
    // The negated test also catches NaN, which is not greater than zero; infinity needs the
    // separate check. The caller gets back the rate still in force.
    if (!(fps > 0) || !std::isfinite(fps)) {
        core::trace("Stage.frameRate: " + core::formatFloat(fps) + " refused; the frame rate stays " +
                    core::formatFloat(_frameRate));
        return _frameRate;
    }
    return _frameRate = fps;
}

StageScaleMode Stage::set_scaleMode(StageScaleMode m) {
    // Read before the mode changes, to compare afterwards. With 800 x 600 authored in a 1024 x 768
    // window, SHOW_ALL to NO_SCALE dispatches a resize, SHOW_ALL to EXACT_FIT does not.
    const int32_t oldWidth = get_stageWidth(), oldHeight = get_stageHeight();
    _scaleMode = m;
    if (get_stageWidth() != oldWidth || get_stageHeight() != oldHeight) {
        events::Event resize(events::Event::RESIZE);
        dispatchEvent(resize);
    }
    return _scaleMode;
}

StageDisplayState Stage::set_displayState(StageDisplayState s) { return _displayState = s; }

void Stage::setWindowSize(int32_t width, int32_t height) {
    // A minimised window reports an empty size; the stage keeps its last one.
    if (width <= 0 || height <= 0) return;
    const int32_t oldWidth = get_stageWidth(), oldHeight = get_stageHeight();
    _windowWidth = width;
    _windowHeight = height;
    // Only under NO_SCALE does the reported size follow the window, so the scaling modes dispatch
    // nothing here.
    if (get_stageWidth() != oldWidth || get_stageHeight() != oldHeight) {
        events::Event resize(events::Event::RESIZE);
        dispatchEvent(resize);
    }
}

// The fractions share out the spare space: 0 leaves all of it after the content, 1 puts it before.
// A spare of 199 at 0.5 gives floor(99.5 + 0.5) = 100; content larger than the window gives an
// offset of zero or less.
geom::Point Stage::alignOffset(double contentWidth, double contentHeight) const {
    const double spareX = _windowWidth - contentWidth, spareY = _windowHeight - contentHeight;
    double fx = 0.5, fy = 0.5;
    switch (_align) {
        case StageAlign::TOP_LEFT:
            fx = 0, fy = 0;
            break;
        case StageAlign::TOP:
            fy = 0;
            break;
        case StageAlign::TOP_RIGHT:
            fx = 1, fy = 0;
            break;
        case StageAlign::LEFT:
            fx = 0;
            break;
        case StageAlign::CENTER:
            break;
        case StageAlign::RIGHT:
            fx = 1;
            break;
        case StageAlign::BOTTOM_LEFT:
            fx = 0, fy = 1;
            break;
        case StageAlign::BOTTOM:
            fy = 1;
            break;
        case StageAlign::BOTTOM_RIGHT:
            fx = 1, fy = 1;
            break;
    }
    // Whole pixels keep the picture's edges on the pixel grid.
    return {std::floor(spareX * fx + 0.5), std::floor(spareY * fy + 0.5)};
}

geom::Matrix Stage::stageToWindow() const {
    const double aw = _authoredWidth, ah = _authoredHeight;
    const double sx = _windowWidth / aw, sy = _windowHeight / ah;
    switch (_scaleMode) {
        case StageScaleMode::NO_SCALE: {
            // The stage is as big as the window; the alignment places the
            // authored area in it.
            const geom::Point at = alignOffset(aw, ah);
            return {1, 0, 0, 1, at.x, at.y};
        }
        case StageScaleMode::EXACT_FIT:
            return {sx, 0, 0, sy, 0, 0};
        case StageScaleMode::SHOW_ALL:
        case StageScaleMode::NO_BORDER: {
            // Always centred: the bars (or the cropped parts) are even.
            const double s = _scaleMode == StageScaleMode::SHOW_ALL ? std::min(sx, sy) : std::max(sx, sy);
            // For 800 x 600 in a 1000 x 600 window, sx is 1.25 and sy is 1: SHOW_ALL takes 1 and
            // shifts right by 100, NO_BORDER takes 1.25 and shifts up by 75.
            const double spareX = _windowWidth - aw * s, spareY = _windowHeight - ah * s;
            return {s, 0, 0, s, std::floor(spareX / 2 + 0.5), std::floor(spareY / 2 + 0.5)};
        }
    }
    return {};
}

template <class Visit>
void Stage::eachFrameListener(Visit visit) {
    // The lambda receives itself as a parameter so it can recurse. The visitor must leave child
    // lists alone, since they are being iterated.
    auto walk = [&visit](auto& self, DisplayObject& o) -> void {
        if (o.hasEventListener(events::Event::ENTER_FRAME)) visit(o);
        if (auto* c = dynamic_cast<DisplayObjectContainer*>(&o))
            for (const auto& child : c->children()) self(self, *child);
    };
    walk(walk, *this);
}

void Stage::reserveBroadcast() {
    size_t listeners = 0;
    eachFrameListener([&listeners](DisplayObject&) { ++listeners; });
    _broadcastTargets.reserve(listeners);
}

void Stage::broadcastEnterFrame() {
    // A broadcast started from inside one would reuse the list being walked.
    if (_broadcasting) return;
    _broadcasting = true;
    _broadcastTargets.clear();
    eachFrameListener([this](DisplayObject& o) { _broadcastTargets.emplace_back(&o); });

    events::Event event(events::Event::ENTER_FRAME);
    // One event object serves all targets. A target whose stage is no longer this one by its turn
    // is skipped; an object that joins during the broadcast is not in the list and waits for the
    // next.
    for (const auto& target : _broadcastTargets)
        if (target->_stage == this) target->dispatchEvent(event);
    // Dropping the references may end objects removed during the broadcast.
    _broadcastTargets.clear();
    // Reset only after the list is emptied, so a broadcast started while objects end is still
    // turned away.
    _broadcasting = false;
}

}  // namespace platform::display
