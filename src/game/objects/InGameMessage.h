#pragma once
// One large announcement in the middle of the screen during a match ("DOUBLE
// KILL", "GAME POINT"): the text shows at once in its colour, stays opaque
// for 0.3 seconds, fades out over 1 second of game time (the alpha fade
// plugin) and is hidden; on request the camera flashes in the same colour.
// A new message takes over at once.
//
// A match state makes one, passing itself as the state that holds the
// message's two sprites, and adds it to itself. The message holds its text
// and its white screen sprite; once the state has destroyed them (a state
// switch), messages are ignored.

#include <cstdint>
#include <span>
#include <string>

#include "core/ClassInfo.h"
#include "orb/OrbBasic.h"

namespace orb {
class OrbSprite;
class OrbState;
}  // namespace orb
namespace orb::text {
class OrbText;
}

namespace objects {

class InGameMessage : public orb::OrbBasic {
    CORE_CLASS(InGameMessage)
public:
    static constexpr int32_t DEFAULT_SIZE = 40;

    // Adds the text and the screen sprite to the state.
    explicit InGameMessage(orb::OrbState& state);

    core::Ref<orb::text::OrbText> normal;
    // A white sprite the size of the screen, kept invisible.
    core::Ref<orb::OrbSprite> fullScreenFade;

    // Shows the text in the colour (0xAARRGGBB; the text takes its red,
    // green and blue) at the point size, centred on the screen's middle line;
    // with fullscreen the camera flashes in the colour for 0.3 seconds
    // unless a flash still runs.
    virtual void DisplayMessage(const std::string& text, int32_t color, bool fullscreen = false,
                                int32_t size = DEFAULT_SIZE);
    // Lays out and draws each text once at the point size in the shown
    // text, then puts back what it showed: the font measures and draws their
    // letters, the text's lines take room for the longest and its picture
    // of that size is made now, at the match's set-up, instead of at their
    // first showing. The text keeps the picture of its last other size for
    // when it goes back to it, so a match prepares the countdown's size and
    // the announcements'.
    void PrepareTexts(std::span<const char* const> texts, int32_t size);
    virtual void HideNormal();
    virtual void HideFullscreen();
};

}  // namespace objects
