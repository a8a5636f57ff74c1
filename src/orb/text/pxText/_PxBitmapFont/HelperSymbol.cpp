/*
 * Registers the eight fields of a described glyph by name in its class info: rectangle, offsets,
 * advance and character code. Each name is tied to the member that holds its value.
 */
#include "orb/text/pxText/_PxBitmapFont/HelperSymbol.h"

namespace orb::text::pxText::_PxBitmapFont {

CORE_DEFINE_CLASS(HelperSymbol, "orb.text.pxText._PxBitmapFont.HelperSymbol", core::Object, [](core::ClassInfo& c) {
    c.field("x", &HelperSymbol::x);
    c.field("y", &HelperSymbol::y);
    c.field("width", &HelperSymbol::width);
    c.field("height", &HelperSymbol::height);
    c.field("xoffset", &HelperSymbol::xoffset);
    c.field("yoffset", &HelperSymbol::yoffset);
    c.field("xadvance", &HelperSymbol::xadvance);
    c.field("charCode", &HelperSymbol::charCode);
})

}  // namespace orb::text::pxText::_PxBitmapFont
