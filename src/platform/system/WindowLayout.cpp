#include "platform/system/WindowLayout.h"

#include <algorithm>
#include <cmath>

namespace platform::system {

WindowLayout WindowLayout::fit(int32_t drawableWidth, int32_t drawableHeight, int32_t authoredWidth,
                               int32_t authoredHeight) {
    WindowLayout layout;
    layout.drawableWidth = std::max(drawableWidth, 1);
    layout.drawableHeight = std::max(drawableHeight, 1);
    if (authoredWidth <= 0 || authoredHeight <= 0) {
        // Nothing to fit: the stage takes the drawable as it is.
        layout.stageWidth = layout.drawableWidth;
        layout.stageHeight = layout.drawableHeight;
        return layout;
    }
    layout.factor = std::max(1, std::min(layout.drawableWidth / authoredWidth, layout.drawableHeight / authoredHeight));
    layout.stageWidth = authoredWidth;
    layout.stageHeight = authoredHeight;
    return layout;
}

WindowRect WindowLayout::place(int32_t frameWidth, int32_t frameHeight) const {
    if (frameWidth <= 0 || frameHeight <= 0) return {};
    if (frameWidth == stageWidth && frameHeight == stageHeight) {
        // The usual case: a whole number of window pixels per stage pixel;
        // the pixels the factor leaves over are shared out as even borders
        // (or, in a window smaller than the frame, the cut-off edges).
        const int32_t w = frameWidth * factor, h = frameHeight * factor;
        return {(drawableWidth - w) / 2, (drawableHeight - h) / 2, w, h};
    }
    const double scale = std::min(double(drawableWidth) / frameWidth, double(drawableHeight) / frameHeight);
    const int32_t w = std::max(1, int32_t(std::lround(frameWidth * scale)));
    const int32_t h = std::max(1, int32_t(std::lround(frameHeight * scale)));
    return {(drawableWidth - w) / 2, (drawableHeight - h) / 2, w, h};
}

void WindowLayout::drawableToStage(double drawableX, double drawableY, double& stageX, double& stageY) const {
    const WindowRect frame = place(stageWidth, stageHeight);
    stageX = frame.width > 0 ? (drawableX - frame.x) * stageWidth / frame.width : 0;
    stageY = frame.height > 0 ? (drawableY - frame.y) * stageHeight / frame.height : 0;
}

}  // namespace platform::system
