#include "orb/system/layer/TileSheetData.h"

#include <utility>

#include "core/Number.h"
#include "orb/util/OrbDestroyUtil.h"

namespace orb::system::layer {

using frames::OrbFrame;
using frames::OrbSpriteFrames;
using platform::geom::Point;
using platform::geom::Rectangle;

TileSheetData::TileSheetData(core::Ref<platform::display::BitmapData> bitmap)
    : tileSheet(core::make<TileSheetExt>(bitmap)), bitmap(std::move(bitmap)) {}

core::Ref<OrbFrame> TileSheetData::getFrame(const std::string& name) const {
    auto found = orbFrames.find(name);
    return found == orbFrames.end() ? nullptr : found->second;
}

bool TileSheetData::containsFrame(const std::string& name) const { return orbFrames.count(name) > 0; }

std::string TileSheetData::getKeyForSpriteSheetFrames(int32_t tileWidth, int32_t tileHeight, int32_t startX,
                                                      int32_t startY, int32_t endX, int32_t endY, int32_t spacingX,
                                                      int32_t spacingY, double centreX, double centreY) const {
    std::string key;
    writeKeyForSpriteSheetFrames(key, tileWidth, tileHeight, startX, startY, endX, endY, spacingX, spacingY, centreX,
                                 centreY);
    return key;
}

void TileSheetData::writeKeyForSpriteSheetFrames(std::string& key, int32_t tileWidth, int32_t tileHeight,
                                                 int32_t startX, int32_t startY, int32_t endX, int32_t endY,
                                                 int32_t spacingX, int32_t spacingY, double centreX, double centreY) {
    key.clear();
    for (int32_t part : {tileWidth, tileHeight, startX, startY, endX, endY, spacingX, spacingY}) {
        key += core::formatInt(part);
        key += '_';
    }
    key += core::formatFloat(centreX);
    key += '_';
    key += core::formatFloat(centreY);
}

bool TileSheetData::containsSpriteSheetFrames(int32_t tileWidth, int32_t tileHeight, int32_t startX, int32_t startY,
                                              int32_t endX, int32_t endY, int32_t spacingX, int32_t spacingY,
                                              double centreX, double centreY) const {
    return orbSpriteFrames.count(getKeyForSpriteSheetFrames(tileWidth, tileHeight, startX, startY, endX, endY, spacingX,
                                                            spacingY, centreX, centreY)) > 0;
}

std::string TileSheetData::getSpriteSheetFrameKey(const Rectangle& rect, const Point& point) const {
    std::string key;
    for (double part : {rect.x, rect.y, rect.width, rect.height, point.x}) {
        key += core::formatFloat(part);
        key += '_';
    }
    key += core::formatFloat(point.y);
    return key;
}

core::Ref<OrbSpriteFrames> TileSheetData::getSpriteSheetFrames(const Region& region,
                                                               const std::optional<Point>& origin) {
    const int32_t tileWidth = region.tileWidth == 0 ? region.width : region.tileWidth;
    const int32_t tileHeight = region.tileHeight == 0 ? region.height : region.tileHeight;
    const int32_t startX = region.startX;
    const int32_t startY = region.startY;
    const int32_t endX = core::wrapAdd(startX, region.width);
    const int32_t endY = core::wrapAdd(startY, region.height);
    const int32_t spacingX = region.spacingX;
    const int32_t spacingY = region.spacingY;
    const Point centre = origin ? *origin : Point(tileWidth * 0.5, tileHeight * 0.5);

    writeKeyForSpriteSheetFrames(_gridKey, tileWidth, tileHeight, startX, startY, endX, endY, spacingX, spacingY,
                                 centre.x, centre.y);
    auto found = orbSpriteFrames.find(_gridKey);
    if (found != orbSpriteFrames.end()) return found->second;
    std::string key = _gridKey;

    const int32_t rows = region.get_numRows();
    const int32_t columns = region.get_numCols();
    auto set = core::make<OrbSpriteFrames>(key);
    // Row by row, left to right: frame k is row k / columns, column
    // k mod columns.
    for (int32_t j = 0; j < rows; ++j) {
        for (int32_t i = 0; i < columns; ++i) {
            Rectangle cell(startX + i * (static_cast<double>(tileWidth) + spacingX),
                           startY + j * (static_cast<double>(tileHeight) + spacingY), tileWidth, tileHeight);
            set->addFrame(addSpriteSheetFrame(cell, centre));
        }
    }
    orbSpriteFrames.emplace(std::move(key), set);
    return set;
}

void TileSheetData::registerFrame(const std::string& key, const core::Ref<OrbFrame>& frame) {
    orbFrames[key] = frame;
    frameNames.push_back(key);
    framesArr.push_back(frame);
}

core::Ref<OrbFrame> TileSheetData::addSpriteSheetFrame(const Rectangle& rect, const Point& centre) {
    std::string key = getSpriteSheetFrameKey(rect, centre);
    if (core::Ref<OrbFrame> known = getFrame(key)) return known;

    auto frame = core::make<OrbFrame>(this);
    frame->tileID = tileSheet ? tileSheet->addTileRectID(rect, centre) : -1;
    frame->name = key;
    frame->frame = rect;
    frame->trimmed = false;
    frame->sourceSize->set(rect.width, rect.height);
    frame->offset->set(0, 0);
    frame->center->set(rect.width * 0.5, rect.height * 0.5);
    registerFrame(key, frame);
    return frame;
}

int32_t TileSheetData::addTileRect(const Rectangle& rect, const std::optional<Point>& centre) {
    return tileSheet ? tileSheet->addTileRectID(rect, centre) : -1;
}

void TileSheetData::destroyFrameBitmapDatas() {
    for (const auto& frame : framesArr) frame->destroyBitmapDatas();
}

void TileSheetData::onContext(core::Ref<platform::display::BitmapData> newBitmap) {
    bitmap = std::move(newBitmap);
    auto rebuilt = core::make<TileSheetExt>(bitmap);
    // The old sheet ends inside rebuildFromOld, once its tiles moved over.
    if (tileSheet) rebuilt->rebuildFromOld(*tileSheet);
    tileSheet = rebuilt;
}

void TileSheetData::destroy() {
    bitmap = nullptr;
    tileSheet = util::OrbDestroyUtil::destroy(tileSheet);
    for (auto& entry : orbSpriteFrames) util::OrbDestroyUtil::destroy(entry.second);
    orbSpriteFrames.clear();
    for (const auto& frame : framesArr) frame->destroy();
    orbFrames.clear();
    frameNames.clear();
    framesArr.clear();
}

CORE_DEFINE_CLASS(TileSheetData, "orb.system.layer.TileSheetData", core::Object, [](core::ClassInfo& c) {
    c.field("tileSheet", &TileSheetData::tileSheet);
    c.field("bitmap", &TileSheetData::bitmap);
    c.function("getFrame", &TileSheetData::getFrame);
    c.function("containsFrame", &TileSheetData::containsFrame);
    c.function("destroyFrameBitmapDatas", &TileSheetData::destroyFrameBitmapDatas);
    c.function("destroy", &TileSheetData::destroy);
})

}  // namespace orb::system::layer
