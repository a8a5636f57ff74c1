/*
 * Cuts a frame's pixels from the sheet's bitmap, places them at the frame's offset in a picture of
 * sourceSize, and keeps the result. The mirrored copies are drawn from that kept picture, not from
 * the sheet. All of them start at the virtual paintOnBitmap, so a subclass that paints differently
 * changes each copy. The static scratch values are overwritten during painting, so nothing may
 * rely on them between calls.
 */
#include "orb/system/layer/frames/OrbFrame.h"

#include "core/Number.h"
#include "orb/system/layer/TileSheetData.h"
#include "orb/util/OrbDestroyUtil.h"

namespace orb::system::layer::frames {

using platform::display::BitmapData;

platform::geom::Point OrbFrame::POINT;
platform::geom::Matrix OrbFrame::MATRIX;
platform::geom::Rectangle OrbFrame::RECT;

// The three points come from the point pool, and destroy puts them back.
OrbFrame::OrbFrame(TileSheetData* tileSheet)
    : sourceSize(util::OrbPoint::get()),
      offset(util::OrbPoint::get()),
      center(util::OrbPoint::get()),
      _tileSheet(tileSheet) {}

BitmapData* OrbFrame::sheetBitmap() const {
    // Testing all of these here lets the painting code dereference frame, sourceSize and offset
    // after a single null check on the bitmap.
    if (!_tileSheet || !frame || !sourceSize || !offset) return nullptr;
    return _tileSheet->bitmap.get();
}

// A 20 by 24 frame at offset 6, 4 in a 32 by 32 picture covers x 6 to 26 and y 4 to 28; the rest
// stays transparent. The caller must go on with the returned bitmap, as the target may have been
// disposed.
core::Ref<BitmapData> OrbFrame::paintOnBitmap(BitmapData* target) {
    BitmapData* source = sheetBitmap();
    if (!source) return nullptr;
    core::Ref<BitmapData> result;
    if (target) {
        if (target->get_width() == sourceSize->x && target->get_height() == sourceSize->y) {
            result = core::Ref<BitmapData>(target);
            // Only a frame smaller than its picture leaves pixels of the
            // target's last use uncovered.
            if (result->get_width() > frame->width || result->get_height() > frame->height) {
                RECT.setTo(0, 0, result->get_width(), result->get_height());
                result->fillRect(RECT, 0x00000000);
            }
        } else {
            target->dispose();
        }
    }
    if (!result) {
        result =
            core::make<BitmapData>(core::floatToInt(sourceSize->x), core::floatToInt(sourceSize->y), true, 0x00000000);
    }
    POINT.setTo(offset->x, offset->y);
    // The final false turns alpha merging off: transparent source pixels replace what the target
    // held, which is why a frame of full size needs no clearing first.
    result->copyPixels(*source, *frame, POINT, nullptr, nullptr, false);
    return result;
}

core::Ref<BitmapData> OrbFrame::getBitmap() {
    // A failed paint leaves the field null, so the next call tries again.
    if (!_bitmapData) _bitmapData = paintOnBitmap(nullptr);
    return _bitmapData;
}

core::Ref<BitmapData> OrbFrame::mirroredCopy(double scaleX, double scaleY) {
    core::Ref<BitmapData> plain = getBitmap();
    if (!plain) return nullptr;
    const int32_t width = core::floatToInt(sourceSize->x);
    const int32_t height = core::floatToInt(sourceSize->y);
    // A mirrored axis is moved back by the whole picture size.
    MATRIX.identity();
    // Scaling has to come before the move, or the move would be mirrored too. With a width of 32,
    // a scale of -1 sends x 0 to 32 onto 0 to -32, and adding 32 brings it back to 32 to 0.
    MATRIX.scale(scaleX, scaleY);
    MATRIX.translate(scaleX < 0 ? width : 0, scaleY < 0 ? height : 0);
    auto copy = core::make<BitmapData>(width, height, true, 0x00000000);
    copy->draw(*plain, &MATRIX, nullptr, platform::display::BlendMode::NORMAL, nullptr, false);
    return copy;
}

core::Ref<BitmapData> OrbFrame::getHReversedBitmap() {
    if (!_hReversedBitmapData) _hReversedBitmapData = mirroredCopy(-1, 1);
    return _hReversedBitmapData;
}

core::Ref<BitmapData> OrbFrame::getVReversedBitmap() {
    if (!_vReversedBitmapData) _vReversedBitmapData = mirroredCopy(1, -1);
    return _vReversedBitmapData;
}

core::Ref<BitmapData> OrbFrame::getHVReversedBitmap() {
    if (!_hvReversedBitmapData) _hvReversedBitmapData = mirroredCopy(-1, -1);
    return _hvReversedBitmapData;
}

// The getters hand out the kept bitmaps themselves, so a bitmap fetched earlier is disposed here
// as well.
void OrbFrame::destroyBitmapDatas() {
    _bitmapData = util::OrbDestroyUtil::dispose(_bitmapData.get());
    _hReversedBitmapData = util::OrbDestroyUtil::dispose(_hReversedBitmapData.get());
    _vReversedBitmapData = util::OrbDestroyUtil::dispose(_vReversedBitmapData.get());
    _hvReversedBitmapData = util::OrbDestroyUtil::dispose(_hvReversedBitmapData.get());
}

void OrbFrame::destroy() {
    name.reset();
    frame.reset();
    // With the back pointer gone sheetBitmap answers null, so a getter called after destroy
    // returns null instead of painting.
    _tileSheet = nullptr;
    sourceSize = util::OrbDestroyUtil::put(sourceSize);
    offset = util::OrbDestroyUtil::put(offset);
    center = util::OrbDestroyUtil::put(center);
    destroyBitmapDatas();
}

std::string OrbFrame::toString() const { return name.value_or("null"); }

CORE_DEFINE_CLASS(OrbFrame, "orb.system.layer.frames.OrbFrame", core::Object, [](core::ClassInfo& c) {
    c.field("tileID", &OrbFrame::tileID);
    c.field("trimmed", &OrbFrame::trimmed);
    c.field("additionalAngle", &OrbFrame::additionalAngle);
    c.field("sourceSize", &OrbFrame::sourceSize);
    c.field("offset", &OrbFrame::offset);
    c.field("center", &OrbFrame::center);
    // A property rather than a field, so that a missing name reads as an empty value.
    c.property("name", [](core::Object& o) {
        const auto& name = static_cast<OrbFrame&>(o).name;
        return name ? core::Value(*name) : core::Value();
    });
    c.function("getBitmap", &OrbFrame::getBitmap);
    c.function("getHReversedBitmap", &OrbFrame::getHReversedBitmap);
    c.function("getVReversedBitmap", &OrbFrame::getVReversedBitmap);
    c.function("getHVReversedBitmap", &OrbFrame::getHVReversedBitmap);
    c.function("destroy", &OrbFrame::destroy);
    c.function("destroyBitmapDatas", &OrbFrame::destroyBitmapDatas);
})

}  // namespace orb::system::layer::frames
