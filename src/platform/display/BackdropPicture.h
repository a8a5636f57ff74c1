#pragma once
// What the renderer keeps of a graphics' backdrop (Graphics::markBackdrop):
// the pixels the backdrop came to in a target and a full account of what
// they were drawn from: the commands and their values, the tile sheets with
// their tile counts and their pictures' change counts, and the transform,
// colour transform, blend mode, smoothing, clip and target they were drawn
// through. The backdrop starts with an opaque fill over its whole area, so
// nothing under it shows: drawn again from the same account it comes out the
// very same pixels, which may be put back instead.
//
// When only some tiles differ from the account (a star comes out behind a
// still arena), only the pixels those tiles cover, as they were and as they
// are, can change: the renderer puts the rest back and draws the backdrop
// again within those areas alone.
//
// The account holds the sheets it names, so that none of them can give its
// address to another sheet while it is kept. A warm picture whose backdrop
// keeps its size allocates nothing.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "core/Object.h"
#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Raster.h"
#include "platform/display/Tilesheet.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"

namespace platform::display {

class Graphics;

class BackdropPicture {
public:
    BackdropPicture();

    // How the backdrop is drawn: through `matrix` (the graphics' space to
    // target pixels), `color`, `blend`, `smoothing`, into `area` of `target`.
    struct Placing {
        const BitmapData& target;
        geom::Matrix matrix;
        geom::ColorTransform color;
        BlendMode blend;
        bool smoothing;
        raster::Clip area;
    };
    enum class Match {
        // The pixels kept are the backdrop's.
        Same,
        // They are but within changedAreas.
        Tiles,
        // It must be drawn whole.
        Other,
    };

    // Takes account of the first `end` commands of `graphics` placed so,
    // and answers how the pixels kept compare with them.
    Match compare(const Graphics& graphics, size_t end, const Placing& placing);
    // Room for an account of all the commands `graphics` holds, in both
    // accounts, and for the pixels of the whole of `target`: a graphics that
    // has drawn without a backdrop so far then takes its first account
    // without allocating.
    void makeRoom(const Graphics& graphics, const BitmapData& target);
    // Room in both accounts for `batches` tile commands holding `tiles`
    // tiles of `values` values in all, for a scene that knows its busiest
    // frame (fills and lines come on top, as makeRoom counts them).
    void reserveTiles(size_t batches, size_t tiles, size_t values);
    // After Match::Tiles: the areas of the target to draw the backdrop again
    // in, apart from each other, within the backdrop's area.
    std::span<const raster::Clip> changedAreas() const noexcept { return _changed; }
    // Keeps the area's pixels of the target, drawn from the account taken
    // last.
    void keep(const BitmapData& target);
    // Keeps the target's pixels of the changed areas only, drawn from the
    // account taken last.
    void keepChangedAreas(const BitmapData& target);
    // Puts the pixels kept back into their area of the target, which has the
    // size the account names.
    void putBack(BitmapData& target);
    // How many times the pixels kept were put back.
    int64_t timesPutBack() const noexcept { return _timesPutBack; }

private:
    // A stretch of an account's values: the placing, one command's own
    // values, or one tile record, which also counts its command's values.
    struct Piece {
        enum class Kind { Placing, Command, Tile } kind;
        size_t at, size;
        // A tile's command.
        size_t command = 0, commandSize = 0;
        const Tilesheet* sheet = nullptr;
        int32_t flags = 0;
    };
    struct Account {
        std::vector<uint64_t> values;
        std::vector<Piece> pieces;
        std::vector<core::Ref<Tilesheet>> sheets;
        raster::Clip area;
        void clear();
    };

    class AccountSink;
    class RoomCounter;
    // Walks what an account of the first `end` commands placed so holds,
    // piece by piece, telling the sink of each piece's start and end, each
    // value, each sheet named and each tile record's sheet and flags: compare
    // takes the account through it, makeRoom counts its size through it.
    template <class Sink>
    static void encode(const Graphics& graphics, size_t end, const Placing& placing, Sink& sink);
    static bool samePiece(const Account& a, const Piece& p, const Account& b, const Piece& q);
    // Adds the pixels a tile of the account may cover to the changed areas;
    // false when it cannot tell.
    bool addTileArea(const Account& account, const Piece& tile, const geom::Matrix& matrix);
    void addChangedArea(raster::Clip area);
    void copyArea(const BitmapData& target, const raster::Clip& area);
    // After the accounts traded places: the one to be filled next gets the
    // room of the one kept, so that filling it again allocates nothing.
    void matchRoom();

    Account _kept, _next;
    std::vector<raster::Clip> _changed;
    std::vector<uint32_t> _pixels;
    // Pixels are kept, drawn from _kept.
    bool _hasPixels = false;
    int64_t _timesPutBack = 0;
};

}  // namespace platform::display
