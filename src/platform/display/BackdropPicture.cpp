#include "platform/display/BackdropPicture.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/Number.h"
#include "core/Reserve.h"
#include "platform/display/DisplaySpace.h"
#include "platform/display/Graphics.h"
#include "platform/display/TileRecord.h"

namespace platform::display {

namespace {

// More separate areas than this are drawn as the one area around them all.
constexpr size_t kMostChangedAreas = 8;
// How far ahead a piece that differs looks for the next pair.
constexpr size_t kLookAhead = 8;
// The values of the longest tile record: position, id, scale, rotation,
// matrix, colour and alpha.
constexpr size_t kLongestRecord = 13;
// The placing's values: matrix, colour transform, blend, smoothing, the
// target's size and transparency, and the area's edges.
constexpr size_t kPlacingValues = 6 + 8 + 2 + 3 + 4;

uint64_t addressOf(const void* p) { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p)); }

uint64_t word(int32_t value) { return static_cast<uint64_t>(static_cast<uint32_t>(value)); }

bool overlapOrTouch(const raster::Clip& a, const raster::Clip& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

raster::Clip around(const raster::Clip& a, const raster::Clip& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

int64_t pixelsOf(const raster::Clip& c) { return int64_t(c.right - c.left) * int64_t(c.bottom - c.top); }

}  // namespace

BackdropPicture::BackdropPicture() { _changed.reserve(kMostChangedAreas); }

void BackdropPicture::Account::clear() {
    values.clear();
    pieces.clear();
    sheets.clear();
    area = {};
}

void BackdropPicture::startPiece(Piece::Kind kind) { _next.pieces.push_back({kind, _next.values.size(), 0}); }

void BackdropPicture::endPiece() {
    Piece& piece = _next.pieces.back();
    piece.size = _next.values.size() - piece.at;
}

BackdropPicture::Match BackdropPicture::compare(const Graphics& graphics, size_t end, const Placing& placing) {
    _next.clear();
    _next.area = placing.area;
    _changed.clear();

    // Values are compared bit for bit: equal bits draw equal pixels.
    startPiece(Piece::Kind::Placing);
    const geom::Matrix& m = placing.matrix;
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) add(v);
    const geom::ColorTransform& c = placing.color;
    for (double v : {c.redMultiplier, c.greenMultiplier, c.blueMultiplier, c.alphaMultiplier, c.redOffset,
                     c.greenOffset, c.blueOffset, c.alphaOffset})
        add(v);
    add(static_cast<uint64_t>(placing.blend));
    add(static_cast<uint64_t>(placing.smoothing));
    add(word(placing.target.get_width()));
    add(word(placing.target.get_height()));
    add(static_cast<uint64_t>(placing.target.get_transparent()));
    for (int32_t edge : {placing.area.left, placing.area.top, placing.area.right, placing.area.bottom}) add(word(edge));
    endPiece();

    const std::vector<Graphics::Command>& commands = graphics.commands();
    end = std::min(end, commands.size());
    for (size_t i = 0; i < end; ++i) {
        const Graphics::Command& command = commands[i];
        startPiece(Piece::Kind::Command);
        add(static_cast<uint64_t>(command.kind));
        switch (command.kind) {
            case Graphics::Command::Kind::Fill: {
                const Graphics::FillCommand& f = graphics.fill(command.index);
                add(static_cast<uint64_t>(f.rgb));
                add(f.alpha);
                add(static_cast<uint64_t>(f.points.size()));
                for (const geom::Point& p : f.points) {
                    add(p.x);
                    add(p.y);
                }
                for (int32_t contourEnd : f.contourEnds) add(word(contourEnd));
                endPiece();
                break;
            }
            case Graphics::Command::Kind::Line: {
                const Graphics::LineCommand& l = graphics.line(command.index);
                add(static_cast<uint64_t>(l.rgb));
                add(l.alpha);
                add(l.thickness);
                for (const geom::Point& p : l.points) {
                    add(p.x);
                    add(p.y);
                }
                endPiece();
                break;
            }
            case Graphics::Command::Kind::Tiles: {
                const Graphics::TilesCommand& t = graphics.tiles(command.index);
                const Tilesheet* sheet = t.sheet.get();
                const BitmapData* image = sheet ? sheet->image().get() : nullptr;
                _next.sheets.push_back(t.sheet);
                add(addressOf(sheet));
                add(word(sheet ? sheet->numTiles() : 0));
                add(addressOf(image));
                add(image ? image->changes() : 0);
                add(static_cast<uint64_t>(image && image->isDisposed()));
                add(static_cast<uint64_t>(t.smooth));
                add(word(t.flags));
                endPiece();
                // Each whole record is a tile of its own; what is left over
                // draws nothing.
                const size_t commandAt = _next.pieces.back().at, commandSize = _next.pieces.back().size;
                const std::span<const double> values = graphics.tileValues(command.index);
                const size_t length = static_cast<size_t>(tiles::layoutFor(t.flags).length);
                for (size_t at = 0; at + length <= values.size(); at += length) {
                    startPiece(Piece::Kind::Tile);
                    for (size_t k = 0; k < length; ++k) add(values[at + k]);
                    endPiece();
                    Piece& tile = _next.pieces.back();
                    tile.command = commandAt;
                    tile.commandSize = commandSize;
                    tile.sheet = sheet;
                    tile.flags = t.flags;
                }
                break;
            }
        }
    }

    if (!_hasPixels) return Match::Other;
    const std::vector<Piece>& was = _kept.pieces;
    const std::vector<Piece>& is = _next.pieces;
    // The placing first: another one draws every pixel anew.
    if (!samePiece(_kept, was[0], _next, is[0])) return Match::Other;
    // The pieces both have in the same order are paired off, the first
    // pairs first; a piece left unpaired in either may change the pixels
    // it covers, and only those: wherever no such piece reaches, both
    // draw the same pieces in the same order.
    size_t i = 1, j = 1;
    while (i < was.size() || j < is.size()) {
        if (i < was.size() && j < is.size() && samePiece(_kept, was[i], _next, is[j])) {
            ++i;
            ++j;
            continue;
        }
        // The nearest pair ahead: pieces left out of one, or changed in
        // both.
        size_t skipWas = 1, skipIs = 1;
        for (size_t k = 1; k <= kLookAhead; ++k) {
            if (i < was.size() && j + k < is.size() && samePiece(_kept, was[i], _next, is[j + k])) {
                skipWas = 0;
                skipIs = k;
                break;
            }
            if (i + k < was.size() && j < is.size() && samePiece(_kept, was[i + k], _next, is[j])) {
                skipWas = k;
                skipIs = 0;
                break;
            }
            if (i + k < was.size() && j + k < is.size() && samePiece(_kept, was[i + k], _next, is[j + k])) {
                skipWas = skipIs = k;
                break;
            }
        }
        for (const size_t stop = std::min(i + skipWas, was.size()); i < stop; ++i)
            if (!addTileArea(_kept, was[i], m)) return Match::Other;
        for (const size_t stop = std::min(j + skipIs, is.size()); j < stop; ++j)
            if (!addTileArea(_next, is[j], m)) return Match::Other;
    }
    if (_changed.empty()) return Match::Same;
    int64_t changed = 0;
    for (const raster::Clip& area : _changed) changed += pixelsOf(area);
    // Drawing much of it again is no cheaper than drawing it all.
    if (changed * 4 > pixelsOf(placing.area)) return Match::Other;
    return Match::Tiles;
}

void BackdropPicture::makeRoom(const Graphics& graphics, const BitmapData& target) {
    // As compare takes them: the placing's values, then each command's kind
    // and values, a tile command's records each a piece of its own.
    size_t values = kPlacingValues, pieces = 1, sheets = 0;
    const std::vector<Graphics::Command>& commands = graphics.commands();
    for (const Graphics::Command& command : commands) {
        switch (command.kind) {
            case Graphics::Command::Kind::Fill: {
                const Graphics::FillCommand& f = graphics.fill(command.index);
                values += 4 + 2 * f.points.size() + f.contourEnds.size();
                break;
            }
            case Graphics::Command::Kind::Line:
                values += 4 + 2 * graphics.line(command.index).points.size();
                break;
            case Graphics::Command::Kind::Tiles: {
                const size_t length = static_cast<size_t>(tiles::layoutFor(graphics.tiles(command.index).flags).length);
                const size_t records = length > 0 ? graphics.tileValues(command.index).size() / length : 0;
                values += 8 + records * length;
                pieces += records;
                ++sheets;
                break;
            }
        }
    }
    pieces += commands.size();
    // Called on every frame drawn without a backdrop: room that runs short
    // doubles, so that a scene slowly getting busier does not allocate in
    // frame after frame.
    for (Account* account : {&_kept, &_next}) {
        core::reserveDoubling(account->values, values);
        core::reserveDoubling(account->pieces, pieces);
        core::reserveDoubling(account->sheets, sheets);
    }
    _pixels.reserve(static_cast<size_t>(target.get_width()) * static_cast<size_t>(target.get_height()));
}

bool BackdropPicture::samePiece(const Account& a, const Piece& p, const Account& b, const Piece& q) {
    if (p.kind != q.kind || p.size != q.size || p.commandSize != q.commandSize) return false;
    if (std::memcmp(a.values.data() + p.at, b.values.data() + q.at, p.size * sizeof(uint64_t)) != 0) return false;
    return p.commandSize == 0 ||
           std::memcmp(a.values.data() + p.command, b.values.data() + q.command, p.commandSize * sizeof(uint64_t)) == 0;
}

bool BackdropPicture::addTileArea(const Account& account, const Piece& tile, const geom::Matrix& matrix) {
    if (tile.kind == Piece::Kind::Command) {
        const uint64_t kind = account.values[tile.at];
        return kind == static_cast<uint64_t>(Graphics::Command::Kind::Tiles);
    }
    if (tile.kind != Piece::Kind::Tile || !tile.sheet) return false;
    double record[kLongestRecord];
    if (tile.size > kLongestRecord || tile.size < 3) return false;
    for (size_t k = 0; k < tile.size; ++k) record[k] = std::bit_cast<double>(account.values[tile.at + k]);
    // The account holds the sheet; its tiles are only ever added to.
    const Tilesheet::Tile* shown = tile.sheet->tile(core::floatToInt(record[2]));
    if (!shown) return true;
    geom::Matrix placed = tiles::recordMatrix(*shown, record, tiles::layoutFor(tile.flags));
    placed.concat(matrix);
    if (!placed.isFinite()) return false;
    // A pixel is drawn when its centre maps into the tile: one more all
    // round leaves no doubt at the edges.
    raster::Clip area = raster::pixelClip(space::transformedBounds(shown->rect, placed));
    if (area.empty()) return true;
    area = raster::intersectClips({area.left - 1, area.top - 1, area.right + 1, area.bottom + 1}, account.area);
    if (!area.empty()) addChangedArea(area);
    return true;
}

void BackdropPicture::addChangedArea(raster::Clip area) {
    // Areas that overlap or touch become one, which may reach others.
    for (size_t i = 0; i < _changed.size();) {
        if (overlapOrTouch(_changed[i], area)) {
            area = around(_changed[i], area);
            _changed[i] = _changed.back();
            _changed.pop_back();
            i = 0;
        } else {
            ++i;
        }
    }
    if (_changed.size() < kMostChangedAreas) {
        _changed.push_back(area);
        return;
    }
    // Too many: the area joins the one it grows least.
    size_t best = 0;
    int64_t leastGrowth = std::numeric_limits<int64_t>::max();
    for (size_t i = 0; i < _changed.size(); ++i) {
        const int64_t growth = pixelsOf(around(_changed[i], area)) - pixelsOf(_changed[i]);
        if (growth < leastGrowth) {
            leastGrowth = growth;
            best = i;
        }
    }
    const raster::Clip joined = around(_changed[best], area);
    _changed[best] = _changed.back();
    _changed.pop_back();
    addChangedArea(joined);
}

void BackdropPicture::matchRoom() {
    _next.clear();
    _next.values.reserve(_kept.values.capacity());
    _next.pieces.reserve(_kept.pieces.capacity());
    _next.sheets.reserve(_kept.sheets.capacity());
}

void BackdropPicture::keep(const BitmapData& target) {
    std::swap(_kept, _next);
    matchRoom();
    const raster::Clip& area = _kept.area;
    _hasPixels = target.data() && !area.empty() && area.left >= 0 && area.top >= 0 &&
                 area.right <= target.get_width() && area.bottom <= target.get_height();
    if (!_hasPixels) return;
    // The area lies within the target: room for the whole target once, so
    // an area that grows later (a shaking view) finds it.
    _pixels.reserve(static_cast<size_t>(target.get_width()) * static_cast<size_t>(target.get_height()));
    _pixels.resize(static_cast<size_t>(pixelsOf(area)));
    copyArea(target, area);
}

void BackdropPicture::keepChangedAreas(const BitmapData& target) {
    std::swap(_kept, _next);
    matchRoom();
    for (const raster::Clip& changed : _changed) copyArea(target, changed);
}

void BackdropPicture::copyArea(const BitmapData& target, const raster::Clip& part) {
    const raster::Clip& area = _kept.area;
    const uint32_t* pixels = target.data();
    const size_t width = static_cast<size_t>(part.right - part.left);
    for (int32_t y = part.top; y < part.bottom; ++y)
        std::memcpy(_pixels.data() + int64_t(y - area.top) * (area.right - area.left) + (part.left - area.left),
                    pixels + int64_t(y) * target.get_width() + part.left, width * sizeof(uint32_t));
}

void BackdropPicture::putBack(BitmapData& target) {
    if (!_hasPixels) return;
    uint32_t* pixels = target.data();
    if (!pixels) return;
    ++_timesPutBack;
    const raster::Clip& area = _kept.area;
    const size_t width = static_cast<size_t>(area.right - area.left);
    const uint32_t* in = _pixels.data();
    for (int32_t y = area.top; y < area.bottom; ++y, in += width)
        std::memcpy(pixels + int64_t(y) * target.get_width() + area.left, in, width * sizeof(uint32_t));
}

}  // namespace platform::display
