// The atlas operations of the tile-sheet data: frames cut from a texture
// atlas description rather than from a grid.

#include "orb/system/layer/TileSheetData.h"
#include "orb/system/layer/frames/OrbRotatedFrame.h"
#include "orb/util/loaders/TexturePackerData.h"

namespace orb::system::layer {

using frames::OrbFrame;
using frames::OrbSpriteFrames;

core::Ref<OrbSpriteFrames> TileSheetData::getTexturePackerFrames(util::loaders::TexturePackerData& data, int32_t startX,
                                                                 int32_t startY) {
    // An atlas is known by its picture: a second description of the same
    // picture gets the first one's set.
    const std::string key = data.assetName.value_or("null");
    auto found = orbSpriteFrames.find(key);
    if (found != orbSpriteFrames.end()) return found->second;

    data.parseData();
    auto set = core::make<OrbSpriteFrames>(key);
    const size_t count = data.frames.size();
    for (size_t i = 0; i < count && i < data.frames.size(); ++i)
        set->addFrame(addTexturePackerFrame(*data.frames[i], startX, startY));
    orbSpriteFrames.emplace(key, set);
    return set;
}

core::Ref<OrbFrame> TileSheetData::addTexturePackerFrame(const util::loaders::TextureAtlasFrame& atlasFrame, int32_t,
                                                         int32_t) {
    const std::string key = atlasFrame.name.value_or("null");
    if (core::Ref<OrbFrame> known = getFrame(key)) return known;

    core::Ref<OrbFrame> frame = atlasFrame.rotated ? core::Ref<OrbFrame>(core::make<frames::OrbRotatedFrame>(this))
                                                   : core::make<OrbFrame>(this);
    frame->trimmed = atlasFrame.trimmed;
    frame->name = key;
    if (atlasFrame.sourceSize) frame->sourceSize->set(atlasFrame.sourceSize->x, atlasFrame.sourceSize->y);
    if (atlasFrame.offset) frame->offset->set(atlasFrame.offset->x, atlasFrame.offset->y);
    const platform::geom::Rectangle rect = atlasFrame.frame.value_or(platform::geom::Rectangle());
    frame->frame = rect;

    // The centre of the upright picture: a rotated frame's stored width and
    // height swap places.
    if (atlasFrame.rotated) {
        frame->center->set(rect.height * 0.5 + frame->offset->x, rect.width * 0.5 + frame->offset->y);
    } else {
        frame->center->set(rect.width * 0.5 + frame->offset->x, rect.height * 0.5 + frame->offset->y);
    }
    frame->additionalAngle = atlasFrame.additionalAngle;
    frame->tileID = addTileRect(rect, platform::geom::Point(rect.width * 0.5, rect.height * 0.5));
    registerFrame(key, frame);
    return frame;
}

}  // namespace orb::system::layer
