/*
 * Registers the glyph's four fields by name in its class info, pairing each name with the member
 * it reaches.
 */
#include "orb/text/pxText/PxFontSymbol.h"

namespace orb::text::pxText {

CORE_DEFINE_CLASS(PxFontSymbol, "orb.text.pxText.PxFontSymbol", core::Object, [](core::ClassInfo& c) {
    c.field("xoffset", &PxFontSymbol::xoffset);
    c.field("yoffset", &PxFontSymbol::yoffset);
    c.field("xadvance", &PxFontSymbol::xadvance);
    c.field("tileID", &PxFontSymbol::tileID);
})

}  // namespace orb::text::pxText
