#pragma once
// The sprites of a tree as a frame's draw reaches them when every one of
// them shows, for the tests of the room the cameras' draw records are given:
// counted (spritesIn), or shown on screen, each in a batch of its own
// (ShowEverything). Hit boxes never show and are left out.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_set>

#include "orb/OrbSprite.h"
#include "orb/group/OrbGroup.h"
#include "orb/group/OrbTypedGroup.h"
#include "platform/display/BlendMode.h"
#include "states/MatchPeaks.h"
#include "utilities/Globals.h"
#include "utilities/extensionClasses/Collider.h"

namespace testsupport {

inline bool neverShows(const orb::OrbSprite& sprite) {
    return dynamic_cast<const utilities::extensionClasses::Collider*>(&sprite) != nullptr;
}

// Each sprite once for every group of the tree that holds it.
inline size_t spritesIn(const orb::group::OrbTypedGroup<>& group) {
    size_t sprites = 0;
    for (const core::Ref<orb::OrbBasic>& member : group.members) {
        if (const auto* inner = dynamic_cast<const orb::group::OrbTypedGroup<>*>(member.get()))
            sprites += spritesIn(*inner);
        else if (const auto* sprite = dynamic_cast<const orb::OrbSprite*>(member.get()); sprite && !neverShows(*sprite))
            ++sprites;
    }
    return sprites;
}

// A results page at its fullest: the sprites of its layers are as many as
// it counts tiles for.
inline void expectPageSpritesCounted(const states::ShownAtMost& shown) {
    using utilities::Globals;
    ASSERT_TRUE(Globals::scoreScreenLayer && Globals::scoreScreenFrontLayer);
    EXPECT_EQ(spritesIn(*Globals::scoreScreenLayer) + spritesIn(*Globals::scoreScreenFrontLayer),
              states::MatchPeaks::ofResultsPage(shown).drawnTiles);
}

// Shows every sprite of a tree at one place on screen, each drawn in a
// batch of its own: a sprite blends otherwise than the one drawn before it,
// and one drawn a second time (a drop of blood, by its burst's emitter)
// that would blend as the one before it smooths otherwise.
class ShowEverything {
public:
    void tree(orb::group::OrbTypedGroup<>& group) {
        group.exists = true;
        group.visible = true;
        for (const core::Ref<orb::OrbBasic>& member : group.members) {
            if (auto* inner = dynamic_cast<orb::group::OrbTypedGroup<>*>(member.get())) {
                tree(*inner);
                continue;
            }
            auto* sprite = dynamic_cast<orb::OrbSprite*>(member.get());
            if (sprite && !neverShows(*sprite)) show(*sprite);
        }
    }

private:
    void show(orb::OrbSprite& sprite) {
        sprite.exists = true;
        sprite.set_visible(true);
        sprite.set_alpha(1);
        sprite.set_x(100);
        sprite.set_y(100);
        if (_seen.insert(&sprite).second) {
            if (_lastBlend == 0)
                sprite.set_blend(platform::display::BlendMode::ADD);
            else
                sprite.set_blend(std::nullopt);
        } else if (sprite._blendInt == _lastBlend) {
            sprite.antialiasing = !_lastSmoothed;
        }
        _lastBlend = sprite._blendInt;
        _lastSmoothed = sprite.antialiasing;
    }

    std::unordered_set<const orb::OrbSprite*> _seen;
    int32_t _lastBlend = 0;
    bool _lastSmoothed = false;
};

}  // namespace testsupport
