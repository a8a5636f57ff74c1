#include "states/menuSubStates/KillMarks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "orb/OrbCamera.h"
#include "orb/OrbSprite.h"
#include "orb/system/layer/frames/OrbFrame.h"
#include "orb/util/OrbPoint.h"
#include "orb/util/loaders/CachedGraphics.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "states/menuSubStates/MenuSubStateItem.h"

namespace states::menuSubStates {

CORE_DEFINE_CLASS(KillMarks, "states.menuSubStates.KillMarks", orb::group::OrbGroup)

bool KillMarks::drawRestingMarksAsOne = true;

namespace {

// The fraction of a pixel of a position, in [0, 1).
double fraction(double v) { return v - std::floor(v); }

// Drawn as one untinted-by-alpha tile: no turn, scale, flip, blend or
// smoothing, fully opaque.
bool plainTile(orb::OrbSprite& mark) {
    return mark.alpha == 1 && mark.isSimpleRender() && mark._facingHorizontalMult == 1 &&
           mark._facingVerticalMult == 1 && !mark.blend && !mark.antialiasing;
}

// The picture's size along one axis: the marks' extent, one more where the
// picture's centre would otherwise fall on another fraction of a pixel than
// the marks' centres (`centreFraction` past their edges' fraction), so that
// a pixel-perfect draw rounds it down just as it rounds them; 0 when no size
// can.
int32_t pictureSize(double extent, double centreFraction) {
    auto size = static_cast<int32_t>(std::lround(extent));
    if (centreFraction == 0.5) {
        if (size % 2 == 0) ++size;
    } else if (centreFraction == 0) {
        if (size % 2 != 0) ++size;
    } else {
        return 0;
    }
    return size;
}

}  // namespace

KillMarks::KillMarks() = default;

KillMarks::~KillMarks() = default;

void KillMarks::reserve(size_t marks) {
    _items.reserve(marks);
    _placed.reserve(marks);
    members.reserve(marks);
}

void KillMarks::clearMarks() {
    if (_picture) _spare = std::move(_picture);
    _picture = nullptr;
    _cannotPicture = false;
    _madeAhead = false;
    _drewAsOne = false;
    _items.clear();
    _placed.clear();
    clear();
}

void KillMarks::addMark(const core::Ref<MenuSubStateItem>& item) {
    _items.push_back(item);
    add(item->sprite);
}

bool KillMarks::allResting() const {
    for (const core::Ref<MenuSubStateItem>& item : _items) {
        orb::OrbSprite& mark = *item->sprite;
        if (!mark.exists || !mark.visible || mark.x != item->baseX || mark.y != item->baseY || !plainTile(mark))
            return false;
    }
    return true;
}

bool KillMarks::asPictured() const {
    const orb::OrbSprite& picture = *_picture;
    for (size_t i = 0; i < _items.size(); ++i) {
        orb::OrbSprite& mark = *_items[i]->sprite;
        const Placed& placed = _placed[i];
        if (!mark.exists || !mark.visible || !plainTile(mark) || mark.x - mark.offset->x != placed.left ||
            mark.y - mark.offset->y != placed.top || mark.color != placed.color || mark.isColored != placed.colored ||
            mark.cachedGraphics.get() != placed.graphics || mark._cameras != picture._cameras ||
            mark.scrollFactor->x != picture.scrollFactor->x || mark.scrollFactor->y != picture.scrollFactor->y ||
            mark.pixelPerfectRender != picture.pixelPerfectRender)
            return false;
    }
    // The picture holds the marks' colours as their tiles would be drawn on
    // a camera that adds no tint, alpha or smoothing of its own.
    const core::Ref<orb::OrbCameraList> cameras = picture.get_cameras();
    if (!cameras) return false;
    for (const core::Ref<orb::OrbCamera>& camera : cameras->items) {
        if (!camera || !camera->visible || !camera->exists) continue;
        if (camera->alpha != 1 || (camera->color & 0xFFFFFF) != 0xFFFFFF || camera->antialiasing) return false;
    }
    return true;
}

bool KillMarks::makePicture() {
    const orb::OrbSprite& first = *_items.front()->sprite;
    _placed.clear();
    _placed.reserve(_items.size());
    double left = std::numeric_limits<double>::infinity(), top = left;
    double right = -left, bottom = -left;
    double edgeX = 0, edgeY = 0, centreX = 0, centreY = 0;
    for (size_t i = 0; i < _items.size(); ++i) {
        orb::OrbSprite& mark = *_items[i]->sprite;
        const platform::display::BitmapData* sheet = mark.cachedGraphics ? mark.cachedGraphics->bitmap.get() : nullptr;
        // A sheet of the mark's own size: the tile is the whole of it.
        if (!sheet || !mark.frame || !mark.frame->center || sheet->get_width() != mark.frameWidth ||
            sheet->get_height() != mark.frameHeight)
            return false;
        if (mark._cameras != first._cameras || mark.scrollFactor->x != first.scrollFactor->x ||
            mark.scrollFactor->y != first.scrollFactor->y || mark.pixelPerfectRender != first.pixelPerfectRender)
            return false;
        const double markLeft = _items[i]->baseX - mark.offset->x, markTop = _items[i]->baseY - mark.offset->y;
        // The tile's corner and the centre its draw rounds: each on the
        // same fraction of a pixel for every mark.
        const double markCentreX = fraction(markLeft + mark.frame->center->x);
        const double markCentreY = fraction(markTop + mark.frame->center->y);
        if (i == 0) {
            edgeX = fraction(markLeft);
            edgeY = fraction(markTop);
            centreX = markCentreX;
            centreY = markCentreY;
        } else if (fraction(markLeft) != edgeX || fraction(markTop) != edgeY || markCentreX != centreX ||
                   markCentreY != centreY) {
            return false;
        }
        _placed.push_back({markLeft, markTop, mark.color, mark.isColored, mark.cachedGraphics.get()});
        left = std::min(left, markLeft);
        top = std::min(top, markTop);
        right = std::max(right, markLeft + mark.frameWidth);
        bottom = std::max(bottom, markTop + mark.frameHeight);
    }
    const int32_t width = pictureSize(right - left, fraction(centreX - edgeX));
    const int32_t height = pictureSize(bottom - top, fraction(centreY - edgeY));
    if (width <= 0 || height <= 0) return false;

    core::Ref<orb::OrbSprite> picture = std::move(_spare);
    platform::display::BitmapData* pixels =
        picture && picture->cachedGraphics ? picture->cachedGraphics->bitmap.get() : nullptr;
    // The picture made ahead reaches as far as every mark of the row can:
    // a row that shows fewer (no victim's strip) is drawn into it too, in
    // its corner, the rest left clear.
    if (pixels && pixels->get_width() >= width && pixels->get_height() >= height) {
        pixels->fillRect(platform::geom::Rectangle(0, 0, pixels->get_width(), pixels->get_height()), 0);
    } else {
        if (picture) picture->destroy();
        picture = core::make<orb::OrbSprite>();
        picture->makeGraphic(width, height, 0, true);
        pixels = picture->cachedGraphics ? picture->cachedGraphics->bitmap.get() : nullptr;
        if (!pixels || pixels->get_width() != width || pixels->get_height() != height) return false;
    }
    for (size_t i = 0; i < _items.size(); ++i) {
        orb::OrbSprite& mark = *_items[i]->sprite;
        const Placed& placed = _placed[i];
        // Each mark's tile as the camera draws it: its colour, if any,
        // multiplied in; whole pixels apart, so the picture keeps the
        // marks' fraction of a pixel.
        const platform::geom::Matrix at(1, 0, 0, 1, placed.left - left, placed.top - top);
        platform::geom::ColorTransform tint;
        if (mark.isColored) {
            tint.redMultiplier = mark._red;
            tint.greenMultiplier = mark._green;
            tint.blueMultiplier = mark._blue;
        }
        pixels->draw(*mark.cachedGraphics->bitmap, &at, &tint, platform::display::BlendMode::NORMAL, nullptr, false);
    }
    picture->x = left;
    picture->y = top;
    picture->offset->set(0, 0);
    picture->scrollFactor->set(first.scrollFactor->x, first.scrollFactor->y);
    picture->set_cameras(first._cameras);
    picture->set_pixelPerfectRender(first.pixelPerfectRender);
    _picture = picture;
    return true;
}

void KillMarks::prepare() {
    if (!drawRestingMarksAsOne || _items.empty() || _cannotPicture || _picture) return;
    _madeAhead = makePicture();
}

void KillMarks::draw() {
    _drewAsOne = false;
    if (drawRestingMarksAsOne && !_items.empty() && !_cannotPicture) {
        if (_madeAhead && allResting()) {
            _madeAhead = false;
            if (!asPictured()) {
                _picture->destroy();
                _picture = nullptr;
            }
        }
        if (!_picture && allResting() && !makePicture()) _cannotPicture = true;
        if (_picture && asPictured()) {
            _picture->draw();
            _drewAsOne = true;
            return;
        }
    }
    OrbGroup::draw();
}

void KillMarks::destroy() {
    if (_picture) _picture->destroy();
    if (_spare) _spare->destroy();
    _picture = nullptr;
    _spare = nullptr;
    _items.clear();
    _placed.clear();
    OrbGroup::destroy();
}

}  // namespace states::menuSubStates
