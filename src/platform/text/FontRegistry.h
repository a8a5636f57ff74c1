#pragma once
// The fonts that text fields can ask for by family name.
//
// A program registers its own fonts (from bytes or from an embedded
// resource); text then finds them by name whether or not the field embeds
// fonts, since this platform has no list of installed system fonts to
// choose from. The few system families a program may name without shipping
// them are mapped to free fonts read at run time ("Arial" to DejaVu Sans).
// Anything else falls back to the embedded default font, with one trace line
// per unknown family. The registry owns the fonts it holds.

#include <cstdint>
#include <span>
#include <string>

#include "platform/text/Font.h"

namespace platform::text {

class FontRegistry {
public:
    // The embedded default font: its family name and its resource name.
    static constexpr const char* DEFAULT_FONT_NAME = "Orb Pixel Small";
    static constexpr const char* DEFAULT_FONT_RESOURCE = "__ASSET__:font_orb_system__OrbAssets_FontDefault";
    // The free sans font that stands in for "Arial" (Debian's fonts-dejavu-core).
    static constexpr const char* SANS_FONT_PATH = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

    // Registers a font under its own name; a later font of the same name
    // replaces the earlier one. A null or unusable font is ignored.
    static void registerFont(const core::Ref<Font>& font);
    // Makes an instance of a font class (a Font subclass that reads its own
    // data when made with no arguments) and registers it. Null when its data
    // could not be read (the font has traced why); core::Error for a class
    // that is not a font class or cannot be made without arguments.
    static core::Ref<Font> registerFont(const core::ClassInfo& fontClass);
    // Registers the font in `bytes` under `family`; null (and one trace line)
    // when the bytes hold no usable font.
    static core::Ref<Font> registerFont(const std::string& family, std::span<const uint8_t> bytes);
    // Registers the font of an embedded resource under its own name; null
    // (and one trace line) when there is no such resource or it is no font.
    static core::Ref<Font> registerEmbeddedFont(const std::string& resourceName);

    // The font registered under `family`, or null.
    static core::Ref<Font> find(const std::string& family);
    // The font to draw `family` with: a registered font, else a mapped
    // system font, else the default font. Null only if the default font
    // itself cannot be read.
    static core::Ref<Font> resolve(const std::string& family);
    // The embedded default font, read on first use.
    static core::Ref<Font> defaultFont();

    // Forgets every registration, the loaded system fonts and the families
    // already reported (tests start fresh).
    static void reset();
};

}  // namespace platform::text
