#pragma once
// The engine's default font ("Orb Pixel Small"), compiled into the program: a
// font class that reads its own data, so that the font registry can make and
// register it by its class.

#include <string>

#include "core/ClassInfo.h"
#include "platform/text/Font.h"

namespace orb::system::_OrbAssets {

class FontDefault : public platform::text::Font {
    CORE_CLASS(FontDefault)
public:
    // The name of the embedded font data.
    static const char* const resourceName;

    // An empty file name reads the embedded data.
    explicit FontDefault(const std::string& fileName = "");
};

}  // namespace orb::system::_OrbAssets
