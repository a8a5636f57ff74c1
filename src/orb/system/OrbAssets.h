#pragma once
// The engine's own assets, so that it works before the game adds any: the
// default font embedded in the program (registered with the platform's font
// registry at start-up), the name of a system font for debugging texts, the
// engine's logo as a vector drawing (and, as a picture, GraphicLogo), and
// small helpers that load pictures and sounds from the platform's asset
// library. Static only.

#include <string>

namespace platform::display {
class BitmapData;
class Graphics;
}  // namespace platform::display
namespace platform::media {
class Sound;
}

namespace core {
template <class T>
class Ref;
}

namespace orb::system {

class OrbAssets {
public:
    OrbAssets() = delete;

    // The family name of the embedded default font.
    static std::string FONT_DEFAULT;
    // A font the program does not embed (the platform maps it to a free one).
    static std::string FONT_DEBUGGER;

    // Registers the embedded default font, so that text can ask for
    // FONT_DEFAULT by name. Run once, at the end of the registry's init.
    static void init();
    // The engine's logo, five filled polygons in the square (0, 0) to
    // (100, 100), drawn over what the graphics already hold.
    static void drawLogo(platform::display::Graphics& graphics);
    // The asset library's picture, read afresh (its cache is not used).
    static core::Ref<platform::display::BitmapData> getBitmapData(const std::string& id);
    // The asset library's sound for the id with ".ogg" appended.
    static core::Ref<platform::media::Sound> getSound(const std::string& id);
    // Loads every sound asset into the sound front end's cache.
    static void cacheSounds();
};

}  // namespace orb::system
