// A bitmap font's glyph description of any text over a 32 x 16 picture:
// the font is built, measured and renders a line of its glyphs and of the
// input's first characters. Glyphs or none, never a crash, whatever the
// rectangles, offsets and advances say.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "../FuzzSupport.h"
#include "orb/OrbG.h"
#include "orb/system/frontEnds/BitmapFrontEnd.h"
#include "orb/text/pxText/PxBitmapFont.h"
#include "platform/display/BitmapData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::quietTrace();
    const std::string description(reinterpret_cast<const char*>(data), size);
    auto picture = core::make<platform::display::BitmapData>(32, 16, true, 0xFFFFFFFF);
    auto font = core::make<orb::text::pxText::PxBitmapFont>();
    font->loadAngelCode(picture, description);

    // Every glyph the description gave, and characters that have none.
    const std::string line = font->_glyphString.value_or("").substr(0, 64) + description.substr(0, 16);
    std::vector<double> drawData;
    font->getTextWidth(line, 1, 2);
    font->render(drawData, line, 0xFFFFFF, 0xFF0000, 1, 0, 0, 1, 2);
    if (drawData.size() % 6 != 0) fuzzsupport::broken("draw data of whole glyphs");
    font->dispose();
    orb::OrbG::bitmap->clearCache();
    return 0;
}
