#pragma once
// One frame: a named rectangle of a cache entry's picture, registered as one
// tile of the entry's tile sheet, with the size of the picture it stands for,
// its offset inside that picture and the centre the drawing turns it about.
//
// Frames are owned by their tile-sheet data (shared by every sprite that
// shows them) and live until it is destroyed. A frame owns its three points
// and the painted and mirrored copies it keeps for the sprites' pixel work.

#include <cstdint>
#include <optional>
#include <string>

#include "core/ClassInfo.h"
#include "orb/system/layer/frames/FrameType.h"
#include "orb/util/OrbPoint.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace orb::system::layer {
class TileSheetData;
}

namespace orb::system::layer::frames {

class OrbFrame : public core::Object {
    CORE_CLASS(OrbFrame)
public:
    explicit OrbFrame(TileSheetData* tileSheet);

    // Scratch values shared by every frame's painting (single-threaded).
    static platform::geom::Point POINT;
    static platform::geom::Matrix MATRIX;
    static platform::geom::Rectangle RECT;

    // The frame's key in its sheet's frame map.
    std::optional<std::string> name;
    // The frame's rectangle in the sheet's bitmap.
    std::optional<platform::geom::Rectangle> frame;
    bool trimmed = false;
    int32_t tileID = -1;
    // Degrees; -90 for a frame stored turned in its atlas.
    double additionalAngle = 0;
    // Size of the whole picture the frame stands for.
    core::Ref<util::OrbPoint> sourceSize;
    // Where the frame's pixels sit inside that picture.
    core::Ref<util::OrbPoint> offset;
    // The point the drawing places and turns the frame about.
    core::Ref<util::OrbPoint> center;
    FrameType type = FrameType::REGULAR;
    core::Ref<platform::display::BitmapData> _bitmapData;
    core::Ref<platform::display::BitmapData> _hReversedBitmapData;
    core::Ref<platform::display::BitmapData> _vReversedBitmapData;
    core::Ref<platform::display::BitmapData> _hvReversedBitmapData;
    // Back pointer to the owner; cleared by destroy.
    TileSheetData* _tileSheet = nullptr;

    // The frame's picture in a bitmap of sourceSize: the target itself when it
    // has that size (a target of another size is disposed), else a new one.
    // A frame that was destroyed paints nothing and answers null.
    virtual core::Ref<platform::display::BitmapData> paintOnBitmap(platform::display::BitmapData* target = nullptr);
    // Made on first call and kept until destroyBitmapDatas.
    virtual core::Ref<platform::display::BitmapData> getBitmap();
    virtual core::Ref<platform::display::BitmapData> getHReversedBitmap();
    virtual core::Ref<platform::display::BitmapData> getVReversedBitmap();
    virtual core::Ref<platform::display::BitmapData> getHVReversedBitmap();
    // type, tileID, trimmed and additionalAngle keep their values.
    virtual void destroy();
    virtual void destroyBitmapDatas();

    std::string toString() const override;

protected:
    // The plain bitmap drawn mirrored (a scale of -1) along either axis into a
    // new bitmap of the source size.
    core::Ref<platform::display::BitmapData> mirroredCopy(double scaleX, double scaleY);
    // The sheet's bitmap, or null once the frame or its sheet is gone.
    platform::display::BitmapData* sheetBitmap() const;
};

}  // namespace orb::system::layer::frames
