/*
 * Paints a frame that was stored turned, in two steps: the stored pixels are cut into a temporary
 * bitmap, which is then drawn through a turning matrix into the result. Caching and mirroring are
 * inherited and reach this painting through the virtual call.
 */
#include "orb/system/layer/frames/OrbRotatedFrame.h"

#include "core/Number.h"
#include "orb/util/OrbAngle.h"

namespace orb::system::layer::frames {

using platform::display::BitmapData;

OrbRotatedFrame::OrbRotatedFrame(TileSheetData* tileSheet) : OrbFrame(tileSheet) { type = FrameType::ROTATED; }

core::Ref<BitmapData> OrbRotatedFrame::paintOnBitmap(BitmapData* target) {
    BitmapData* source = sheetBitmap();
    if (!source) return nullptr;
    if (target && (target->get_width() != sourceSize->x || target->get_height() != sourceSize->y)) target->dispose();

    const double frameWidth = frame->width;
    const double frameHeight = frame->height;
    auto upright =
        core::make<BitmapData>(core::floatToInt(frameWidth), core::floatToInt(frameHeight), true, 0x00000000);
    // The draw below takes its whole source, so the frame is first cut out alone, without its
    // neighbours in the atlas.
    POINT.setTo(0, 0);
    upright->copyPixels(*source, *frame, POINT, nullptr, nullptr, false);

    // Turned a quarter turn back about the stored frame's centre, whose
    // width and height swap places in the upright picture.
    MATRIX.identity();
    // A stored 40 by 24 frame at offset 0, 0 has its centre 20, 12 moved to the origin, is turned,
    // and is moved to 12, 20, filling 24 by 40.
    MATRIX.translate(-0.5 * frameWidth, -0.5 * frameHeight);
    MATRIX.rotate(util::OrbAngle::PI / 180 * -90);
    MATRIX.translate(0.5 * frameHeight + offset->x, 0.5 * frameWidth + offset->y);

    auto result =
        core::make<BitmapData>(core::floatToInt(sourceSize->x), core::floatToInt(sourceSize->y), true, 0x00000000);
    result->draw(*upright, &MATRIX, nullptr, platform::display::BlendMode::NORMAL, nullptr, false);
    upright->dispose();
    return result;
}

CORE_DEFINE_CLASS(OrbRotatedFrame, "orb.system.layer.frames.OrbRotatedFrame", OrbFrame)

}  // namespace orb::system::layer::frames
