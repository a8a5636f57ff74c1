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
// The values encode takes of the placing (matrix, colour transform, blend,
// smoothing, the target's size and transparency, the area's edges) and of a
// tile command (kind, sheet, its tiles, its picture and the picture's
// changes and disposal, smoothing, flags).
constexpr size_t kPlacingValues = 6 + 8 + 5 + 4;
constexpr size_t kTilesCommandValues = 8;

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

// Takes an account into `_next`, as compare does.
class BackdropPicture::AccountSink {
public:
    explicit AccountSink(Account& account) : _account(account) {}
    void startPiece(Piece::Kind kind) { _account.pieces.push_back({kind, _account.values.size(), 0}); }
    void add(uint64_t value) { _account.values.push_back(value); }
    void endPiece() {
        Piece& piece = _account.pieces.back();
        piece.size = _account.values.size() - piece.at;
        if (piece.kind == Piece::Kind::Command) {
            _commandAt = piece.at;
            _commandSize = piece.size;
        }
    }
    void sheet(const core::Ref<Tilesheet>& sheet) { _account.sheets.push_back(sheet); }
    // The tile piece just ended draws from the sheet with the flags of the
    // command before it.
    void endTile(const Tilesheet* sheet, int32_t flags) {
        Piece& tile = _account.pieces.back();
        tile.command = _commandAt;
        tile.commandSize = _commandSize;
        tile.sheet = sheet;
        tile.flags = flags;
    }

private:
    Account& _account;
    size_t _commandAt = 0, _commandSize = 0;
};

// Counts what an account takes, for makeRoom.
class BackdropPicture::RoomCounter {
public:
    void startPiece(Piece::Kind) { ++pieces; }
    void add(uint64_t) { ++values; }
    void endPiece() {}
    void sheet(const core::Ref<Tilesheet>&) { ++sheets; }
    void endTile(const Tilesheet*, int32_t) {}

    size_t values = 0, pieces = 0, sheets = 0;
};

template <class Sink>
void BackdropPicture::encode(const Graphics& graphics, size_t end, const Placing& placing, Sink& sink) {
    const auto add = [&sink](double v) { sink.add(std::bit_cast<uint64_t>(v)); };
    // Values are compared bit for bit: equal bits draw equal pixels.
    sink.startPiece(Piece::Kind::Placing);
    const geom::Matrix& m = placing.matrix;
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) add(v);
    const geom::ColorTransform& c = placing.color;
    for (double v : {c.redMultiplier, c.greenMultiplier, c.blueMultiplier, c.alphaMultiplier, c.redOffset,
                     c.greenOffset, c.blueOffset, c.alphaOffset})
        add(v);
    sink.add(static_cast<uint64_t>(placing.blend));
    sink.add(static_cast<uint64_t>(placing.smoothing));
    sink.add(word(placing.target.get_width()));
    sink.add(word(placing.target.get_height()));
    sink.add(static_cast<uint64_t>(placing.target.get_transparent()));
    for (int32_t edge : {placing.area.left, placing.area.top, placing.area.right, placing.area.bottom})
        sink.add(word(edge));
    sink.endPiece();

    const std::vector<Graphics::Command>& commands = graphics.commands();
    end = std::min(end, commands.size());
    for (size_t i = 0; i < end; ++i) {
        const Graphics::Command& command = commands[i];
        sink.startPiece(Piece::Kind::Command);
        sink.add(static_cast<uint64_t>(command.kind));
        switch (command.kind) {
            case Graphics::Command::Kind::Fill: {
                const Graphics::FillCommand& f = graphics.fill(command.index);
                sink.add(static_cast<uint64_t>(f.rgb));
                add(f.alpha);
                sink.add(static_cast<uint64_t>(f.points.size()));
                for (const geom::Point& p : f.points) {
                    add(p.x);
                    add(p.y);
                }
                for (int32_t contourEnd : f.contourEnds) sink.add(word(contourEnd));
                sink.endPiece();
                break;
            }
            case Graphics::Command::Kind::Line: {
                const Graphics::LineCommand& l = graphics.line(command.index);
                sink.add(static_cast<uint64_t>(l.rgb));
                add(l.alpha);
                add(l.thickness);
                for (const geom::Point& p : l.points) {
                    add(p.x);
                    add(p.y);
                }
                sink.endPiece();
                break;
            }
            case Graphics::Command::Kind::Tiles: {
                const Graphics::TilesCommand& t = graphics.tiles(command.index);
                const Tilesheet* sheet = t.sheet.get();
                const BitmapData* image = sheet ? sheet->image().get() : nullptr;
                sink.sheet(t.sheet);
                sink.add(addressOf(sheet));
                sink.add(word(sheet ? sheet->numTiles() : 0));
                sink.add(addressOf(image));
                sink.add(image ? image->changes() : 0);
                sink.add(static_cast<uint64_t>(image && image->isDisposed()));
                sink.add(static_cast<uint64_t>(t.smooth));
                sink.add(word(t.flags));
                sink.endPiece();
                // Each whole record is a tile of its own; what is left over
                // draws nothing.
                const std::span<const double> values = graphics.tileValues(command.index);
                const size_t length = static_cast<size_t>(tiles::layoutFor(t.flags).length);
                for (size_t at = 0; at + length <= values.size(); at += length) {
                    sink.startPiece(Piece::Kind::Tile);
                    for (size_t k = 0; k < length; ++k) add(values[at + k]);
                    sink.endPiece();
                    sink.endTile(sheet, t.flags);
                }
                break;
            }
        }
    }
}

BackdropPicture::Match BackdropPicture::compare(const Graphics& graphics, size_t end, const Placing& placing) {
    _next.clear();
    _next.area = placing.area;
    _changed.clear();
    AccountSink sink(_next);
    encode(graphics, end, placing, sink);

    if (!_hasPixels) return Match::Other;
    const geom::Matrix& m = placing.matrix;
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
    // As compare takes them, counted by the same walk.
    RoomCounter room;
    const Placing placing{target, {}, {}, BlendMode::NORMAL, false, {}};
    encode(graphics, graphics.commands().size(), placing, room);
    // Called on every frame drawn without a backdrop: room that runs short
    // doubles, so that a scene slowly getting busier does not allocate in
    // frame after frame.
    for (Account* account : {&_kept, &_next}) {
        core::reserveDoubling(account->values, room.values);
        core::reserveDoubling(account->pieces, room.pieces);
        core::reserveDoubling(account->sheets, room.sheets);
    }
    _pixels.reserve(static_cast<size_t>(target.get_width()) * static_cast<size_t>(target.get_height()));
}

void BackdropPicture::reserveTiles(size_t batches, size_t tiles, size_t values) {
    // As encode takes them: the placing's piece, then a piece of its own
    // values for each command and one for each tile record.
    const size_t room = kPlacingValues + batches * kTilesCommandValues + values;
    for (Account* account : {&_kept, &_next}) {
        account->values.reserve(room);
        account->pieces.reserve(1 + batches + tiles);
        account->sheets.reserve(batches);
    }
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
