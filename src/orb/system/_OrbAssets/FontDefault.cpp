/*
 * Supplies the embedded font's data name to the Font base and registers the class, so the font can
 * be made by class.
 */
#include "orb/system/_OrbAssets/FontDefault.h"

#include "platform/text/FontRegistry.h"

namespace orb::system::_OrbAssets {

const char* const FontDefault::resourceName = platform::text::FontRegistry::DEFAULT_FONT_RESOURCE;

FontDefault::FontDefault(const std::string& fileName) : Font(fileName, resourceName) {}

CORE_DEFINE_CLASS(FontDefault, "orb.system._OrbAssets.FontDefault", platform::text::Font)

}  // namespace orb::system::_OrbAssets
