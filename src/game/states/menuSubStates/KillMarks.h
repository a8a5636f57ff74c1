#pragma once
// The kill bars and victim strips of a results row (ScoresMultiItem), as one
// member of the results layer, which updates and draws them in their place.
//
// The marks slide in and out one by one and shake where they land: while any
// of them is off its resting place, each draws itself as before. Once every
// one rests, the group draws one picture of them all instead, made the first
// time they rest: one tile instead of a hundred, and the same pixels, since
// the marks never overlap and the picture holds each one's pixels, tinted as
// its tile would be, at its own place to the pixel (it is drawn without
// smoothing, whatever the display's scale, at a place with the marks'
// fractions of a pixel). Anything that would draw the marks otherwise than
// that (a mark that moved, changed its tint or alpha, turned or scaled, a
// camera with a tint, an alpha or smoothing) has them drawn each on its own
// again.
//
// The row makes the picture ahead, with the marks (prepare), so that coming
// to rest makes nothing; should the marks have changed by then, their first
// draw at rest makes it again. A picture that clearMarks lets go is kept and
// painted over for the next marks of its extent or less (drawn into its
// corner, the rest left clear), so the row can make it with the match, long
// before it knows which marks it will show.
//
// The row makes the group and puts it into the layer in the marks' place;
// the group holds the marks as its members (the layer's destroy destroys
// them with it) and their page items for their resting places.

#include <cstdint>
#include <vector>

#include "core/ClassInfo.h"
#include "orb/group/OrbGroup.h"

namespace orb {
class OrbSprite;
}
namespace orb::util::loaders {
class CachedGraphics;
}

namespace states::menuSubStates {

class MenuSubStateItem;

class KillMarks : public orb::group::OrbGroup {
    CORE_CLASS(KillMarks)
public:
    KillMarks();
    ~KillMarks() override;

    // Off, every mark draws itself at all times (for comparing the two).
    static bool drawRestingMarksAsOne;

    // Room for this many marks: adding up to them makes nothing.
    void reserve(size_t marks);
    // A mark (the item's sprite) and its resting place (the item's base).
    void addMark(const core::Ref<MenuSubStateItem>& item);
    // Takes every mark out again (they are neither killed nor destroyed),
    // keeping the room and the picture made for them.
    void clearMarks();
    // Makes the picture of the marks at their resting places now, when
    // they can be drawn as one; otherwise their first draw at rest tries.
    void prepare();
    void draw() override;
    void destroy() override;

    // Whether the last draw drew the one picture.
    bool drewAsOne() const { return _drewAsOne; }
    // Whether the picture is made.
    bool hasPicture() const { return _picture != nullptr; }

private:
    // A mark as the picture holds it.
    struct Placed {
        double left, top;  // the tile's top-left corner in the world
        int32_t color;
        bool colored;
        const orb::util::loaders::CachedGraphics* graphics;
    };

    // Every mark exists, shows and rests in its place.
    bool allResting() const;
    // Every mark would draw just as when the picture was made.
    bool asPictured() const;
    // Makes the picture of the marks at their resting places, as they are
    // tinted and placed on cameras now; false when they cannot be
    // drawn as one (fractions of a pixel that differ, a picture that is
    // not a plain sheet of its own size).
    bool makePicture();

    std::vector<core::Ref<MenuSubStateItem>> _items;
    std::vector<Placed> _placed;
    core::Ref<orb::OrbSprite> _picture;
    // A picture let go by clearMarks, painted over when the next one has its
    // size.
    core::Ref<orb::OrbSprite> _spare;
    bool _cannotPicture = false;
    // Made by prepare and not yet compared with the marks at rest.
    bool _madeAhead = false;
    bool _drewAsOne = false;
};

}  // namespace states::menuSubStates
