/*
 * Connects the engine to the platform's font registry and asset library and to the sound front
 * end. The functions keep no state of their own: ids go on to the library, and the logo comes from
 * a constant table of polygons. init has to run before text asks for the default font, and
 * cacheSounds needs OrbG::sound to be in place.
 */
#include "orb/system/OrbAssets.h"

#include <array>

#include "orb/OrbG.h"
#include "orb/system/_OrbAssets/FontDefault.h"
#include "orb/system/frontEnds/SoundFrontEnd.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "platform/media/Sound.h"
#include "platform/text/FontRegistry.h"

namespace orb::system {

std::string OrbAssets::FONT_DEFAULT = "Orb Pixel Small";
std::string OrbAssets::FONT_DEBUGGER = "Arial";

namespace {

struct LogoPart {
    uint32_t color;
    // Room for the longest outline; a shorter one leaves zeros at the end, so loops must stop at
    // count or they would draw lines to (0, 0).
    std::array<std::array<double, 2>, 9> points;
    size_t count;
};

// The centre piece (a square on its corner with its tips cut by one unit),
// then the four corner pieces, each sharing one side with the centre piece.
// Every polygon repeats its first point last.
constexpr LogoPart kLogo[] = {
    {0x00B922, {{{50, 13}, {51, 13}, {87, 50}, {87, 51}, {51, 87}, {50, 87}, {13, 51}, {13, 50}, {50, 13}}}, 9},
    {0xFFC132, {{{0, 0}, {25, 0}, {50, 13}, {13, 50}, {0, 25}, {0, 0}}}, 6},
    {0xF5274E, {{{100, 0}, {75, 0}, {51, 13}, {87, 50}, {100, 25}, {100, 0}}}, 6},
    {0x3641FF, {{{0, 100}, {25, 100}, {50, 87}, {13, 51}, {0, 75}, {0, 100}}}, 6},
    {0x04CDFB, {{{100, 100}, {75, 100}, {51, 87}, {87, 51}, {100, 75}, {100, 100}}}, 6},
};

}  // namespace

void OrbAssets::init() { platform::text::FontRegistry::registerFont(_OrbAssets::FontDefault::staticClass()); }

void OrbAssets::drawLogo(platform::display::Graphics& graphics) {
    for (const LogoPart& part : kLogo) {
        graphics.beginFill(part.color);
        graphics.moveTo(part.points[0][0], part.points[0][1]);
        // Starts at 1 because moveTo took point 0; the last point repeats it and closes the
        // outline.
        for (size_t i = 1; i < part.count; ++i) graphics.lineTo(part.points[i][0], part.points[i][1]);
        graphics.endFill();
    }
}

core::Ref<platform::display::BitmapData> OrbAssets::getBitmapData(const std::string& id) {
    return platform::assets::Assets::getBitmapData(id, false);
}

core::Ref<platform::media::Sound> OrbAssets::getSound(const std::string& id) {
    // The id comes without its extension: "hit" asks for "hit.ogg".
    return platform::assets::Assets::getSound(id + ".ogg");
}

void OrbAssets::cacheSounds() {
    for (const std::string& id : platform::assets::Assets::list(platform::assets::AssetType::SOUND))
        OrbG::sound->cache(id);
}

}  // namespace orb::system
